#include "platform/fs/detail/PhonePath.h"

#include "platform/fs/FileSystem.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/kernel/LastError.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace tovix::fs
{
namespace
{

namespace stdfs = std::filesystem;

// The bits a file keeps beyond what the host itself says (folder, write permission).
constexpr DWORD kStoredBits =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;
constexpr const char* kAttributeName = "user.tovix.attributes";
constexpr DWORD kNeverSet = 0xFFFFFFFF;

char16_t Fold(char16_t ch)
{
    if ((ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) ||
        (ch >= 0x410 && ch <= 0x42F))
        return static_cast<char16_t>(ch + 0x20);
    if (ch >= 0x400 && ch <= 0x40F)
        return static_cast<char16_t>(ch + 0x50);
    return ch;
}

bool IsSeparator(char16_t ch)
{
    return ch == u'\\' || ch == u'/';
}

// A name the phone cannot hold: control characters and the reserved marks (wildcards are allowed only where
// the caller asks for a pattern).
bool IsBadName(std::u16string_view name, bool allowWildcards)
{
    for (char16_t ch : name)
    {
        if (ch < 0x20 || ch == u':' || ch == u'<' || ch == u'>' || ch == u'"' || ch == u'|')
            return true;
        if (!allowWildcards && (ch == u'*' || ch == u'?'))
            return true;
    }
    return false;
}

// The names of a phone path with "." and ".." applied; false with the error set when it climbs above "\".
bool SplitNames(std::u16string_view path, std::vector<std::u16string>& names, bool lastMayBePattern)
{
    names.clear();
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            end++;
        const std::u16string_view name = path.substr(start, end - start);
        const bool last = end >= path.size();
        if (name == u"..")
        {
            if (names.empty())
            {
                SetLastError(ERROR_ACCESS_DENIED);
                return false;
            }
            names.pop_back();
        }
        else if (!name.empty() && name != u".")
        {
            if (IsBadName(name, lastMayBePattern && last))
            {
                SetLastError(ERROR_INVALID_NAME);
                return false;
            }
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return true;
}

// The entry of folder whose name matches name without case; the name as given when none does.
std::string FindEntry(const std::string& folder, const std::u16string& name, bool& found)
{
    const std::string exact = ToUtf8(name);
    struct stat info;
    found = ::lstat((folder + "/" + exact).c_str(), &info) == 0;
    if (found)
        return exact;
    std::error_code error;
    for (const stdfs::directory_entry& entry : stdfs::directory_iterator(folder, error))
    {
        std::u16string candidate;
        if (ToUtf16(entry.path().filename().string(), candidate) && SameName(candidate, name))
        {
            found = true;
            return entry.path().filename().string();
        }
    }
    return exact;
}

bool ResolveNames(const std::vector<std::u16string>& names, HostPath& out)
{
    const std::string root = tovix::profile::RootFolder();
    if (root.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    out = HostPath{};
    out.path = root;
    out.isRoot = names.empty();
    bool found = true;
    for (size_t index = 0; index < names.size(); index++)
    {
        if (index + 1 == names.size())
            out.parentFound = found;
        const std::string name = found ? FindEntry(out.path, names[index], found) : ToUtf8(names[index]);
        out.path += "/" + name;
    }
    if (!InsideRoot(out.path))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// true when path is folder itself or lies below it (both canonical).
bool IsWithin(const std::string& folder, const std::string& path)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

DWORD ReadStoredBits(const std::string& hostPath)
{
    char text[16];
    const ssize_t length = ::getxattr(hostPath.c_str(), kAttributeName, text, sizeof(text));
    DWORD bits = 0;
    if (length <= 0 || std::from_chars(text, text + length, bits).ec != std::errc())
        return kNeverSet;
    return bits & kStoredBits;
}

} // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    tovix::kernel::Utf16ToUtf8(text, out);
    return out;
}

bool ToUtf16(std::string_view text, std::u16string& out)
{
    out = tovix::kernel::Utf8ToUtf16(text, MB_ERR_INVALID_CHARS);
    if (!out.empty() || text.empty())
        return true;
    out = tovix::kernel::Utf8ToUtf16(
        text); // U+FFFD in place of the ill-formed bytes, for callers that show the name anyway
    return false;
}

bool SameName(std::u16string_view left, std::u16string_view right)
{
    if (left.size() != right.size())
        return false;
    for (size_t index = 0; index < left.size(); index++)
        if (Fold(left[index]) != Fold(right[index]))
            return false;
    return true;
}

bool NameLess(std::u16string_view left, std::u16string_view right)
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char16_t a, char16_t b) { return Fold(a) < Fold(b); });
}

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name)
{
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    // Greedy match with one back-track point, the usual form for "*" and "?".
    size_t p = 0, n = 0, starAt = std::u16string_view::npos, resume = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n])))
        {
            p++;
            n++;
        }
        else if (p < pattern.size() && pattern[p] == u'*')
        {
            starAt = p++;
            resume = n;
        }
        else if (starAt != std::u16string_view::npos)
        {
            p = starAt + 1;
            n = ++resume;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        p++;
    return p == pattern.size();
}

bool Resolve(LPCWSTR phonePath, HostPath& out)
{
    if (!phonePath || !*phonePath)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    try
    {
        std::vector<std::u16string> names;
        return SplitNames(phonePath, names, false) && ResolveNames(names, out);
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

bool ResolveFolderAndPattern(LPCWSTR phonePath, HostPath& folder, std::u16string& pattern)
{
    if (!phonePath || !*phonePath)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    try
    {
        const std::u16string_view path(phonePath);
        if (IsSeparator(path.back()))
        {
            SetLastError(ERROR_FILE_NOT_FOUND); // a folder path with no name to look for
            return false;
        }
        size_t cut = path.size();
        while (cut > 0 && !IsSeparator(path[cut - 1]))
            cut--;
        pattern = path.substr(cut);
        std::vector<std::u16string> names;
        if (pattern == u".." || IsBadName(pattern, true))
        {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        if (!SplitNames(path.substr(0, cut), names, false))
            return false;
        if (pattern == u".")
            pattern = u"*"; // "\dir\." searches the folder itself
        return ResolveNames(names, folder);
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

bool InsideRoot(const std::string& hostPath)
{
    std::error_code error;
    const stdfs::path root = stdfs::canonical(tovix::profile::RootFolder(), error);
    if (error)
        return false;
    constexpr int kMaxLinks = 40; // as the host's own limit on symlinks in a path
    stdfs::path path = hostPath;
    for (int links = 0; links <= kMaxLinks; links++)
    {
        const stdfs::path target = stdfs::weakly_canonical(path, error);
        if (error || !IsWithin(root.string(), target.string()))
            return false;
        // weakly_canonical stops at the first name that does not exist. When that name is a symlink leading
        // nowhere, creating a file through it would create its target, so the target is followed too.
        stdfs::path known;
        stdfs::path rest;
        bool missing = false;
        for (const stdfs::path& name : target)
        {
            if (missing)
            {
                rest /= name;
                continue;
            }
            known /= name;
            missing = !stdfs::exists(known, error);
        }
        if (!missing || !stdfs::is_symlink(stdfs::symlink_status(known, error)))
            return true;
        const stdfs::path link = stdfs::read_symlink(known, error);
        if (error)
            return false;
        path = link.is_absolute() ? link : known.parent_path() / link;
        if (!rest.empty())
            path /= rest;
    }
    return false;
}

DWORD ErrorFromErrno(int error, const HostPath& path)
{
    switch (error)
    {
    case ENOENT:
        return path.parentFound ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
    case EILSEQ:
        return ERROR_INVALID_NAME;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_ACCESS_DENIED; // EACCES, EPERM, EISDIR, EROFS, EBUSY, ELOOP ...
    }
}

BOOL FailWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL FailWithErrno(int error, const HostPath& path)
{
    return FailWith(ErrorFromErrno(error, path));
}

DWORD AttributesOf(const std::string& hostPath)
{
    struct stat info;
    if (::stat(hostPath.c_str(), &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    const DWORD stored = ReadStoredBits(hostPath);
    DWORD bits = stored == kNeverSet ? 0 : stored;
    if (S_ISDIR(info.st_mode))
        bits |= FILE_ATTRIBUTE_DIRECTORY;
    else if (stored == kNeverSet)
        bits |= FILE_ATTRIBUTE_ARCHIVE;
    if ((info.st_mode & S_IWUSR) == 0)
        bits |= FILE_ATTRIBUTE_READONLY;
    return bits == 0 ? FILE_ATTRIBUTE_NORMAL : bits;
}

bool StoreAttributes(const std::string& hostPath, DWORD attributes)
{
    struct stat info;
    if (::stat(hostPath.c_str(), &info) != 0)
        return false;
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY)
                            ? (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                            : (info.st_mode | S_IWUSR);
    if (::chmod(hostPath.c_str(), mode & 07777) != 0)
        return false;
    const std::string text = std::to_string(attributes & kStoredBits);
    if (::setxattr(hostPath.c_str(), kAttributeName, text.data(), text.size(), 0) == 0)
        return true;
    // A volume without extended attributes keeps only the write permission; a file's default bit needs no
    // keeping.
    return (attributes & kStoredBits & ~FILE_ATTRIBUTE_ARCHIVE) == 0 && errno == ENOTSUP;
}

FILETIME FileTimeFromUnix(long long seconds, long nanoseconds)
{
    constexpr ULONGLONG kEpochDifference = 11644473600ULL; // seconds from 1601-01-01 to 1970-01-01
    const ULONGLONG ticks = (static_cast<ULONGLONG>(seconds) + kEpochDifference) * 10000000ULL +
                            static_cast<ULONGLONG>(nanoseconds) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace tovix::fs
