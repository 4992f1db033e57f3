#pragma once

// Inside the file system: phone paths to host paths, names without case, attribute bits.

#include "platform/win/WinTypes.h"

#include <string>
#include <string_view>

namespace tovix::fs
{

// UTF-8 and UTF-16 through the phone's code-page conversion; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Host names that are not valid UTF-8 give false (the phone could not name them); out then holds the name
// with U+FFFD in place of the ill-formed bytes.
bool ToUtf16(std::string_view text, std::u16string& out);

// The phone compares names without case: Latin, Latin-1 and Cyrillic letters fold to lower case.
bool SameName(std::u16string_view left, std::u16string_view right);
// Orders names without case (the order searches list them in).
bool NameLess(std::u16string_view left, std::u16string_view right);
// "*" any run, "?" one character, without case; "*.*" matches every name, as on the phone.
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

// A phone path resolved on the host.
struct HostPath
{
    std::string path;        // the host path ("/.../root/My Documents/a.txt")
    bool isRoot = false;     // the path names "\" itself
    bool parentFound = true; // every folder before the last name exists
};

// Maps a phone path; false with the error set (SetLastError) when it is refused.
bool Resolve(LPCWSTR phonePath, HostPath& out);
// The same for a path whose last name may hold wildcards: folder resolved, pattern kept apart.
bool ResolveFolderAndPattern(LPCWSTR phonePath, HostPath& folder, std::u16string& pattern);
// true when a host path lies inside root/ once every symlink on the way is followed, one that leads nowhere
// (yet) included.
bool InsideRoot(const std::string& hostPath);

// The Win32 error for an errno value of a call on path.
DWORD ErrorFromErrno(int error, const HostPath& path);
// Sets the error and answers FALSE, for the common failure path; the second form maps errno first.
BOOL FailWith(DWORD error);
BOOL FailWithErrno(int error, const HostPath& path);

// The attribute bits of an existing host entry (see GetFileAttributesW); INVALID_FILE_ATTRIBUTES when
// missing.
DWORD AttributesOf(const std::string& hostPath);
// Stores the bits the phone keeps; false with errno set when it cannot.
bool StoreAttributes(const std::string& hostPath, DWORD attributes);

// 100-ns intervals since 1601 of a time in seconds and nanoseconds since 1970.
FILETIME FileTimeFromUnix(long long seconds, long nanoseconds);

} // namespace tovix::fs
