#pragma once

// Inside the platform: whole UTF-8 and UTF-16 strings through the phone's code-page conversion (CodePage.h),
// for the services that keep host text in UTF-8. Neither touches the caller's last error.

#include "platform/win/WinTypes.h"

#include <string>
#include <string_view>

namespace tovix::kernel
{

// UTF-8 to UTF-16 by MultiByteToWideChar's rules for flags (MB_ERR_INVALID_CHARS refuses ill-formed bytes);
// empty for an empty or refused text.
std::u16string Utf8ToUtf16(std::string_view text, DWORD flags = 0);
// UTF-16 to UTF-8, a lone surrogate as U+FFFD; false only when the text is too long to convert.
bool Utf16ToUtf8(std::u16string_view text, std::string& out);

} // namespace tovix::kernel
