/*
 * Turns phone paths into places on the host and keeps the phone's file attributes there. Resolve
 * splits a path into names with SplitNames, and Walk then follows them from an open root/ one
 * folder at a time, using FindEntry to match names without case and LinkTarget to expand symlinks.
 * The result is a HostPath: an open folder plus an entry name, which callers pass to the *at
 * functions. Attributes are split between the host's write permission and an extended attribute.
 * Functions that refuse a path set the last error before they return false.
 */
#include "platform/fs/detail/PhonePath.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/detail/FileSystemTestHook.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/kernel/LastError.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <deque>
#include <filesystem>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tovix::fs
{
namespace
{

namespace stdfs = std::filesystem;
using tovix::profile::Descriptor;

// The bits a file keeps beyond what the host itself says (folder, write permission).
constexpr DWORD kStoredBits =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;
// Linux lets ordinary processes set extended attributes on their files in the "user." namespace.
constexpr const char* kAttributeName = "user.tovix.attributes";
// Tells a file without stored bits from one whose bits were set to none, which is stored as 0.
// Masking with kStoredBits keeps a stored value from ever equalling it.
constexpr DWORD kNeverSet = 0xFFFFFFFF;
constexpr int kMaxLinks = 40; // as the host's own limit on symlinks in a path

std::atomic<ResolveHook> resolveHook = nullptr;

// Lower-cases ASCII, Latin-1 and basic Cyrillic letters by fixed offsets: "A" 0x41 becomes 0x61,
// and 0x401 becomes 0x451. 0xD7 is the multiplication sign; shifting it would make it equal to the
// division sign 0xF7. Letters outside these ranges match only themselves.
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
    // The bound includes path.size(), so a trailing separator yields one more, empty name, which
    // is dropped. "\a\..\b.txt" adds "a", removes it at ".." and ends with just "b.txt". This
    // works on the text alone, before any symlink is followed: "\link\..\x" is "\x" wherever the
    // link leads.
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

bool Refuse(DWORD error)
{
    SetLastError(error);
    return false;
}

// The entry of the folder named name, exactly or else without case, and its own status; false when there is
// none.
bool FindEntry(int folder, const std::string& name, std::string& entry, struct stat& info)
{
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
    {
        entry = name;
        return true;
    }
    std::u16string wanted;
    // Only a plain "not there" leads to the search without case; with any other error the entry
    // counts as not found.
    if (errno != ENOENT || !ToUtf16(name, wanted))
        return false;
    // Opening "." anew gives the listing a reading position of its own, apart from the folder
    // descriptor's.
    Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* entries = listing.IsOpen() ? ::fdopendir(listing.Get()) : nullptr;
    if (!entries)
        return false;
    listing.Release(); // the listing closes it now
    bool found = false;
    while (const dirent* item = ::readdir(entries))
    {
        std::u16string candidate;
        // If two host names differ only in case and neither is the exact name asked for, the first
        // one that readdir returns wins. The second fstatat fills info for the name actually
        // found.
        if (ToUtf16(item->d_name, candidate) && SameName(candidate, wanted) &&
            ::fstatat(folder, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        {
            entry = item->d_name;
            found = true;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

// An absolute symlink target inside root/ made relative to it; false when it lies elsewhere.
bool StripRoot(std::string& target)
{
    const std::string root = tovix::profile::RootFolder();
    std::error_code error;
    const std::string canonical = stdfs::canonical(root, error).string();
    // The root's path may itself run through symlinks, so a target can spell it in either form. If
    // canonical fails, its string is empty and is skipped.
    for (const std::string& prefix : {root, canonical})
    {
        // The prefix must end at a name boundary: for the root "/d/root", "/d/root/a" is cut to
        // "/a", but "/d/root2/a" does not match.
        if (!prefix.empty() && target.compare(0, prefix.size(), prefix) == 0 &&
            (target.size() == prefix.size() || target[prefix.size()] == '/'))
        {
            target.erase(0, prefix.size());
            return true;
        }
    }
    return false;
}

// The names of a symlink's target, and whether they start from root/ (an absolute target); false when the
// target lies outside root/ or cannot be read.
bool LinkTarget(int folder, const std::string& entry, std::vector<std::string>& names, bool& fromRoot)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, entry.c_str(), buffer, sizeof(buffer));
    // A target that fills the whole buffer may have been cut short, so it is refused instead of
    // being followed to the wrong place.
    if (length <= 0 || static_cast<size_t>(length) == sizeof(buffer))
        return false;
    std::string target(buffer, static_cast<size_t>(length));
    fromRoot = target[0] == '/';
    if (fromRoot && !StripRoot(target))
        return false;
    names.clear();
    size_t start = 0;
    while (start <= target.size())
    {
        size_t end = target.find('/', start);
        if (end == std::string::npos)
            end = target.size();
        if (end > start)
            names.push_back(target.substr(start, end - start));
        start = end + 1;
    }
    if (names.empty())
        names.push_back("."); // a link to root/ itself
    return true;
}

// One name to walk: a name of the phone path itself (part of the host path shown), or one of a symlink's
// target.
struct Step
{
    std::string name;
    bool own = true;
};

// Walks the names from root/ (see HostPath); false with the error set when the path is refused.
bool Walk(const std::vector<std::u16string>& names, LastLink last, HostPath& out)
{
    out = HostPath{};
    // The open folders from root/ down to the current one. The front is always root/, and ".." in
    // a link goes up by closing the last, so no parent is looked up on the host.
    std::vector<Descriptor> folders;
    folders.push_back(tovix::profile::OpenRootFolder());
    if (!folders.back().IsOpen())
        return Refuse(ERROR_PATH_NOT_FOUND);
    out.path = tovix::profile::RootFolder();
    out.isRoot = names.empty();
    out.name = ".";
    // Until a name is walked the result is root/ itself, which is the final answer for "\".
    out.exists = ::fstat(folders.back().Get(), &out.info) == 0;
    std::deque<Step> steps;
    for (const std::u16string& name : names)
        steps.push_back(Step{ToUtf8(name), true});
    HostPath kept; // the last name's own symlink, for LastLink::Keep
    int links = 0;
    // Example: "\My Documents\link" with the link leading to "../Temp/a.txt". After the link the
    // steps are "..", "Temp" and "a.txt", so the walk returns to root/, opens Temp and stops at
    // the file. The result has Temp as its folder and "a.txt" as its name, while path still ends
    // in "My Documents/link".
    while (!steps.empty())
    {
        const Step step = std::move(steps.front());
        steps.pop_front();
        // Taken before a link's target is put in front, so it is true for the last name still to
        // walk, whether that came from the phone path or from a link.
        const bool lastStep = steps.empty();
        // Only a symlink's target brings "." and "..": the phone path's own are applied already.
        if (step.name == "." || step.name == "..")
        {
            // A single open folder is root/ itself, so a link that climbs higher is refused.
            if (step.name == ".." && folders.size() == 1)
                return Refuse(ERROR_ACCESS_DENIED);
            if (step.name == "..")
                folders.pop_back();
            // "." as the name keeps folder and name a valid pair when a link ends at a folder
            // already open.
            out.name = ".";
            out.exists = ::fstat(folders.back().Get(), &out.info) == 0;
            continue;
        }
        std::string entry;
        const bool found = FindEntry(folders.back().Get(), step.name, entry, out.info);
        if (step.own)
            out.path += "/" + (found ? entry : step.name);
        out.name = found ? entry : step.name;
        out.exists = found;
        if (found && S_ISLNK(out.info.st_mode))
        {
            // Counted over the whole path, which also ends links that lead to each other.
            if (++links > kMaxLinks)
                return Refuse(ERROR_ACCESS_DENIED);
            if (lastStep && step.own && last == LastLink::Keep)
            {
                // A duplicate is needed because the walk goes on through the link and may close
                // this folder. Following it even for LastLink::Keep means that a link leading out
                // of root/ is refused for moves and deletions too.
                kept.folder = Descriptor(::fcntl(folders.back().Get(), F_DUPFD_CLOEXEC, 0));
                kept.name = entry;
                kept.info = out.info;
            }
            std::vector<std::string> target;
            bool fromRoot = false;
            if (!LinkTarget(folders.back().Get(), entry, target, fromRoot))
                return Refuse(ERROR_ACCESS_DENIED);
            if (fromRoot)
                folders.resize(1);
            // Pushed in reverse so that the target's first name comes out first, ahead of what
            // remains of the phone path.
            for (auto name = target.rbegin(); name != target.rend(); ++name)
                steps.push_front(Step{*name, false});
            continue;
        }
        // The last entry is not opened: the result is its folder and its name, whether or not it
        // exists or is a folder.
        if (lastStep)
            continue;
        if (!found || !S_ISDIR(out.info.st_mode))
        {
            // A folder on the way is missing (or is a file): the rest of the path is only named.
            out.parentFound = false;
            out.exists = false;
            for (const Step& rest : steps)
                if (rest.own)
                    out.path += "/" + rest.name;
            break;
        }
        Descriptor next = tovix::profile::OpenFolder(folders.back().Get(), entry);
        if (!next.IsOpen())
            return Refuse(ERROR_ACCESS_DENIED); // it changed since it was looked at
        folders.push_back(std::move(next));
    }
    out.folder = std::move(folders.back());
    // Puts the link itself back as the result; it exists even when the walk found its target
    // missing.
    if (kept.folder.IsOpen())
    {
        out.folder = std::move(kept.folder);
        out.name = kept.name;
        out.info = kept.info;
        out.exists = true;
        out.parentFound = true;
    }
    return true;
}

bool AfterResolving(LPCWSTR phonePath)
{
    // The hook is read once into a local, so removing it from another thread cannot make it null
    // between the test and the call.
    if (ResolveHook hook = resolveHook)
        hook(phonePath);
    return true;
}

// Reads the decimal text that StoreAttributes writes. It goes through a path because OpenEntry's
// descriptors are opened with O_PATH, which fgetxattr does not accept. A missing, overlong or
// unreadable value counts as never set.
DWORD ReadStoredBits(int descriptor)
{
    char text[16];
    const ssize_t length =
        ::getxattr(tovix::profile::DescriptorPath(descriptor).c_str(), kAttributeName, text, sizeof(text));
    DWORD bits = 0;
    if (length <= 0 || std::from_chars(text, text + length, bits).ec != std::errc())
        return kNeverSet;
    return bits & kStoredBits;
}

Descriptor OpenEntry(int folder, const std::string& name)
{
    // O_PATH needs no read permission on the file and does not wait on a FIFO. Together with
    // O_NOFOLLOW it opens a symlink itself instead of failing, so the status has to be checked to
    // turn links away.
    Descriptor entry(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (entry.IsOpen() && (::fstat(entry.Get(), &info) != 0 || S_ISLNK(info.st_mode)))
    {
        errno = ELOOP;
        return Descriptor();
    }
    return entry;
}

} // namespace

void SetResolveHook(ResolveHook hook)
{
    resolveHook = hook;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    tovix::kernel::Utf16ToUtf8(text, out);
    return out;
}

bool ToUtf16(std::string_view text, std::u16string& out)
{
    // With this flag ill-formed text converts to nothing, so an empty result from text that is not
    // empty marks the failure.
    out = tovix::kernel::Utf8ToUtf16(text, MB_ERR_INVALID_CHARS);
    if (!out.empty() || text.empty())
        return true;
    out = tovix::kernel::Utf8ToUtf16(
        text); // U+FFFD in place of the ill-formed bytes, for callers that show the name anyway
    return false;
}

bool SameName(std::u16string_view left, std::u16string_view right)
{
    // Fold maps one unit to one unit, so names of different lengths cannot match.
    if (left.size() != right.size())
        return false;
    for (size_t index = 0; index < left.size(); index++)
        if (Fold(left[index]) != Fold(right[index]))
            return false;
    return true;
}

bool NameLess(std::u16string_view left, std::u16string_view right)
{
    // Uses the same Fold as SameName, so names that differ only in case rank as equal. The order
    // is by character code: "_" (0x5F) comes before "B", which is compared as "b" (0x62).
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char16_t a, char16_t b) { return Fold(a) < Fold(b); });
}

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name)
{
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    // Greedy match with one back-track point, the usual form for "*" and "?".
    size_t p = 0, n = 0, starAt = std::u16string_view::npos, resume = 0;
    // On a mismatch the last "*" takes in one more character and matching resumes after it. For
    // "a*b" and "axbyb" the "b" first matches at index 2, but name is left over; the star grows
    // until "b" matches at index 4, where both end.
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
    // Stars left over match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == u'*')
        p++;
    return p == pattern.size();
}

bool Resolve(LPCWSTR phonePath, HostPath& out, LastLink last)
{
    if (!phonePath || !*phonePath)
        return Refuse(ERROR_PATH_NOT_FOUND);
    try
    {
        std::vector<std::u16string> names;
        // Each stage runs only if the one before succeeded, so the hook sees only paths that were
        // resolved.
        return SplitNames(phonePath, names, false) && Walk(names, last, out) && AfterResolving(phonePath);
    }
    catch (...)
    {
        return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    }
}

bool ResolveFolderAndPattern(LPCWSTR phonePath, HostPath& folder, std::u16string& pattern)
{
    if (!phonePath || !*phonePath)
        return Refuse(ERROR_PATH_NOT_FOUND);
    try
    {
        const std::u16string_view path(phonePath);
        if (IsSeparator(path.back()))
            return Refuse(ERROR_FILE_NOT_FOUND); // a folder path with no name to look for
        size_t cut = path.size();
        // For "\temp\*.txt" cut stops at 6, giving the folder "\temp\" and the pattern "*.txt".
        // Without a separator it reaches 0, and the search is in root/.
        while (cut > 0 && !IsSeparator(path[cut - 1]))
            cut--;
        pattern = path.substr(cut);
        std::vector<std::u16string> names;
        if (pattern == u".." || IsBadName(pattern, true))
            return Refuse(ERROR_INVALID_NAME);
        if (!SplitNames(path.substr(0, cut), names, false))
            return false;
        if (pattern == u".")
            pattern = u"*"; // "\dir\." searches the folder itself
        // The folder may be reached through a symlink. As with any path, the result is the
        // folder's parent and its name, so the caller still has to open the folder itself.
        return Walk(names, LastLink::Follow, folder) && AfterResolving(phonePath);
    }
    catch (...)
    {
        return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// Gives the phone's code for a host errno. The path is needed for ENOENT alone: if "\x" is
// missing, "\x\a.txt" is ERROR_PATH_NOT_FOUND, but if only the file is missing it is
// ERROR_FILE_NOT_FOUND.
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

DWORD AttributesOf(int descriptor)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    const DWORD stored = ReadStoredBits(descriptor);
    // A writable file never given bits reports ARCHIVE (0x20), one stored as 0 reports NORMAL
    // (0x80), and one stored as HIDDEN without write permission reports 0x3. A writable folder
    // without stored bits reports just DIRECTORY (0x10).
    DWORD bits = stored == kNeverSet ? 0 : stored;
    if (S_ISDIR(info.st_mode))
        bits |= FILE_ATTRIBUTE_DIRECTORY;
    else if (stored == kNeverSet)
        bits |= FILE_ATTRIBUTE_ARCHIVE;
    if ((info.st_mode & S_IWUSR) == 0)
        bits |= FILE_ATTRIBUTE_READONLY;
    return bits == 0 ? FILE_ATTRIBUTE_NORMAL : bits;
}

DWORD AttributesAt(int folder, const std::string& name)
{
    const Descriptor entry = OpenEntry(folder, name);
    return entry.IsOpen() ? AttributesOf(entry.Get()) : INVALID_FILE_ATTRIBUTES;
}

bool StoreAttributes(int descriptor, DWORD attributes)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return false;
    const std::string path = tovix::profile::DescriptorPath(descriptor);
    // READONLY takes the write permission from everyone, so 0664 becomes 0444. Clearing it gives
    // the permission back to the owner only, so 0444 becomes 0644.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY)
                            ? (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                            : (info.st_mode | S_IWUSR);
    if (::chmod(path.c_str(), mode & 07777) != 0)
        return false;
    const std::string text = std::to_string(attributes & kStoredBits);
    if (::setxattr(path.c_str(), kAttributeName, text.data(), text.size(), 0) == 0)
        return true;
    // A volume without extended attributes keeps only the write permission; a file's default bit needs no
    // keeping.
    return (attributes & kStoredBits & ~FILE_ATTRIBUTE_ARCHIVE) == 0 && errno == ENOTSUP;
}

bool StoreAttributesAt(int folder, const std::string& name, DWORD attributes)
{
    // The entry is opened once, and the status, mode and stored bits all go through that
    // descriptor, so they concern the same file even if its name is reused meanwhile.
    const Descriptor entry = OpenEntry(folder, name);
    return entry.IsOpen() && StoreAttributes(entry.Get(), attributes);
}

FILETIME FileTimeFromUnix(long long seconds, long nanoseconds)
{
    constexpr ULONGLONG kEpochDifference = 11644473600ULL; // seconds from 1601-01-01 to 1970-01-01
    // Counts units of 100 ns from 1601: Unix time 0 becomes 116444736000000000. Seconds before
    // 1970 are negative and wrap when made unsigned, but the addition wraps them back, so -1 gives
    // 11644473599 seconds.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(seconds) + kEpochDifference) * 10000000ULL +
                            static_cast<ULONGLONG>(nanoseconds) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace tovix::fs
