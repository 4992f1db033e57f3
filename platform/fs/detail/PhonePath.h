#pragma once

// Inside the file system: phone paths to host paths, names without case, attribute bits.

#include "platform/profile/detail/DeviceFile.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <string_view>

#include <sys/stat.h>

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

// A phone path found on the host by walking from root/: each folder on the way is opened from the one before
// it without following a symlink, and a symlink in the way is followed only while it stays inside root/. What
// a call then does goes through the open folder, so nothing renamed or linked meanwhile can lead it out.
struct HostPath
{
    std::string path;        // the host path ("/.../root/My Documents/a.txt"), for callers that need a name
    bool isRoot = false;     // the path names "\" itself
    bool parentFound = true; // every folder before the last name exists
    // The folder that holds the last name (the deepest folder reached when !parentFound), and that name in
    // it: the entry found without case, else the name as given; "." where the path ends at a folder itself
    // ("\").
    tovix::profile::Descriptor folder;
    std::string name;
    bool exists = false; // the folder holds the name
    struct stat info
    {
    }; // the entry's own status (lstat), when it exists
};

// What a symlink in the last name stands for: its target (to open, read or change what it leads to), or the
// link itself (to delete or move it). Either way a link whose target leaves root/ is refused.
enum class LastLink
{
    Follow,
    Keep,
};

// Resolves a phone path; false with the error set (SetLastError) when it is refused.
bool Resolve(LPCWSTR phonePath, HostPath& out, LastLink last = LastLink::Follow);
// The same for a path whose last name may hold wildcards: folder resolved, pattern kept apart.
bool ResolveFolderAndPattern(LPCWSTR phonePath, HostPath& folder, std::u16string& pattern);

// The Win32 error for an errno value of a call on path.
DWORD ErrorFromErrno(int error, const HostPath& path);
// Sets the error and answers FALSE, for the common failure path; the second form maps errno first.
BOOL FailWith(DWORD error);
BOOL FailWithErrno(int error, const HostPath& path);

// The attribute bits of an open entry, an O_PATH descriptor included (see GetFileAttributesW);
// INVALID_FILE_ATTRIBUTES when it cannot be read.
DWORD AttributesOf(int descriptor);
// The same for the entry name in the folder, never through a symlink (INVALID_FILE_ATTRIBUTES for a link).
DWORD AttributesAt(int folder, const std::string& name);
// Stores the bits the phone keeps; false with errno set when it cannot.
bool StoreAttributes(int descriptor, DWORD attributes);
bool StoreAttributesAt(int folder, const std::string& name, DWORD attributes);

// 100-ns intervals since 1601 of a time in seconds and nanoseconds since 1970.
FILETIME FileTimeFromUnix(long long seconds, long nanoseconds);

} // namespace tovix::fs
