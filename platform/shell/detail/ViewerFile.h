#pragma once

// The files the shell's open action may hand to the desktop's opener: viewer types only (pictures, sound,
// video, PDF, plain text and HTML). The extension names the type and the file's first bytes must be of that
// type, so that neither a renamed program nor a script under a viewer's name gets through; everything else
// (programs, scripts, installer packages, plug-ins, unknown names) is refused.

#include <string_view>

namespace tovix::shell
{

// How many first bytes of a file IsViewerFile looks at (fewer when the file is shorter).
constexpr int kViewerHeadSize = 512;

// name is the file's name (a path may come before it); head holds its first bytes.
bool IsViewerFile(std::u16string_view name, std::string_view head);

} // namespace tovix::shell
