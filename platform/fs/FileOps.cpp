/*
 * Carries out the file calls that work by name: attributes, moves, copies, deletion, folders, free
 * space and the program's own path. A phone path goes through Resolve first, which fills a
 * HostPath; checks on its state (exists, isRoot, parentFound) follow, and the host call then acts
 * through the open folder and entry name it holds. Refusals set the last error through FailWith or
 * FailWithErrno, so the order of the checks decides which error a caller sees. LastLink::Keep is
 * passed where a symlink itself is the thing to act on. Nothing is remembered between calls.
 */
#include "platform/fs/FileSystem.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{

using tovix::fs::HostPath;
using tovix::fs::LastLink;
using tovix::profile::Descriptor;

constexpr char16_t kModulePath[] = u"\\Program Files\\TOVIX\\TOVIX.exe";

// Compares device and inode, so two spellings of one file are recognised as the same entry. A path
// that does not exist is never the same as another, because its info describes no entry of that
// name.
bool SameEntry(const HostPath& left, const HostPath& right)
{
    return left.exists && right.exists && left.info.st_dev == right.info.st_dev &&
           left.info.st_ino == right.info.st_ino;
}

// The new name of a move as the caller gave it (the entry found may differ in case, which a rename that
// changes only the case must not keep).
std::string NewLeaf(LPCWSTR phonePath, const HostPath& target)
{
    // Renaming "\a.txt" to "\A.TXT" resolves the target to the entry "a.txt"; the text after the
    // last separator, "A.TXT", is what the rename must use. A path ending in a separator, "." or
    // ".." gives no usable name there and falls back to the resolved one.
    const std::u16string_view given(phonePath);
    const size_t cut = given.find_last_of(u"\\/");
    const std::u16string_view last = cut == std::u16string_view::npos ? given : given.substr(cut + 1);
    return last.empty() || last == u"." || last == u".." ? target.name : tovix::fs::ToUtf8(last);
}

// Opening the target empties it, so the caller must already have ruled out that both paths are one
// file. On failure the cause is left in errno for CopyFileW to translate.
bool CopyBytes(const HostPath& source, const HostPath& target)
{
    const Descriptor from =
        tovix::profile::OpenRegularFile(source.folder.Get(), source.name, O_RDONLY | O_NOFOLLOW);
    if (!from.IsOpen())
        return false;
    const Descriptor to = tovix::profile::OpenRegularFile(target.folder.Get(), target.name,
                                                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (!to.IsOpen())
        return false;
    char buffer[64 * 1024];
    while (true)
    {
        const tovix::profile::Transfer read = tovix::profile::ReadFully(from.Get(), buffer, sizeof(buffer));
        const tovix::profile::Transfer written = tovix::profile::WriteFully(to.Get(), buffer, read.bytes);
        // The helpers report errors in their results, so the error is put back into errno here. A
        // read error takes precedence over a write error.
        if (read.error != 0 || written.error != 0)
        {
            errno = read.error != 0 ? read.error : written.error;
            return false;
        }
        // A short block means the end of the file. A file of 150000 bytes takes blocks of 65536,
        // 65536 and 18928; one of exactly 131072 takes a third, empty block before the loop ends.
        if (read.bytes < sizeof(buffer))
            return true;
    }
}

// Makes the folder's entries durable (a rename in it survives a crash of the machine).
bool SyncFolder(int folder)
{
    // Opens the folder again for reading through ".", so that fsync does not depend on how the
    // given descriptor was opened.
    const Descriptor entries(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return entries.IsOpen() && ::fsync(entries.Get()) == 0;
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path))
        return INVALID_FILE_ATTRIBUTES;
    const DWORD attributes =
        path.exists ? tovix::fs::AttributesAt(path.folder.Get(), path.name) : INVALID_FILE_ATTRIBUTES;
    // An entry that disappears between Resolve and the attribute lookup is reported in the same
    // way as one that was missing from the start.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        tovix::fs::FailWithErrno(ENOENT, path);
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes)
{
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path))
        return FALSE;
    if (!path.exists)
        return tovix::fs::FailWithErrno(ENOENT, path);
    if (path.isRoot)
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    return tovix::fs::StoreAttributesAt(path.folder.Get(), path.name, attributes)
               ? TRUE
               : tovix::fs::FailWithErrno(errno, path);
}

BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName)
{
    return MoveFileExW(existingName, newName, 0);
}

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags)
{
    HostPath source, target;
    // Both names keep a final symlink, so the link is what moves, and a link at the target is what
    // gets replaced, not the file behind it.
    if (!tovix::fs::Resolve(existingName, source, LastLink::Keep) ||
        !tovix::fs::Resolve(newName, target, LastLink::Keep))
        return FALSE;
    if (!source.exists)
        return tovix::fs::FailWithErrno(ENOENT, source);
    if (source.isRoot || target.isRoot)
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    // When both names lead to the same entry nothing is replaced, which lets a change of case
    // through without MOVEFILE_REPLACE_EXISTING.
    const bool replaces = target.exists && !SameEntry(source, target);
    if (replaces && !(flags & MOVEFILE_REPLACE_EXISTING))
        return tovix::fs::FailWith(ERROR_ALREADY_EXISTS);
    if (replaces && (S_ISDIR(source.info.st_mode) || S_ISDIR(target.info.st_mode)))
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    if (!target.parentFound)
        return tovix::fs::FailWithErrno(ENOENT, target);
    // The added "/" keeps siblings apart: moving "\temp" to "\temp2" passes, while "\temp\sub" is
    // refused.
    if (target.path.compare(0, source.path.size() + 1, source.path + "/") == 0)
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED); // a folder into itself
    // The file replaced keeps its name, so that no second entry differing only in case appears.
    const std::string newLeaf = replaces ? target.name : NewLeaf(newName, target);
    if (::renameat(source.folder.Get(), source.name.c_str(), target.folder.Get(), newLeaf.c_str()) != 0)
        return tovix::fs::FailWithErrno(errno, target);
    // The rename has already taken place here, so FALSE means that the entry has moved but the
    // sync did not succeed.
    if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncFolder(target.folder.Get()))
        return tovix::fs::FailWithErrno(errno, target);
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists)
{
    HostPath source, target;
    if (!tovix::fs::Resolve(existingName, source) || !tovix::fs::Resolve(newName, target))
        return FALSE;
    const DWORD sourceBits =
        source.exists ? tovix::fs::AttributesAt(source.folder.Get(), source.name) : INVALID_FILE_ATTRIBUTES;
    if (sourceBits == INVALID_FILE_ATTRIBUTES)
        return tovix::fs::FailWithErrno(ENOENT, source);
    const DWORD targetBits =
        target.exists ? tovix::fs::AttributesAt(target.folder.Get(), target.name) : INVALID_FILE_ATTRIBUTES;
    // Checked before failIfExists, so an existing folder or read-only target answers
    // ERROR_ACCESS_DENIED whatever that flag says.
    if ((sourceBits & FILE_ATTRIBUTE_DIRECTORY) || target.isRoot ||
        (targetBits != INVALID_FILE_ATTRIBUTES &&
         (targetBits & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))))
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    if (targetBits != INVALID_FILE_ATTRIBUTES && failIfExists)
        return tovix::fs::FailWith(ERROR_FILE_EXISTS);
    // Must come before CopyBytes, whose O_TRUNC would empty the source when both names lead to one
    // file. Copying a file onto itself counts as done.
    if (SameEntry(source, target))
        return TRUE;
    if (!target.parentFound)
        return tovix::fs::FailWithErrno(ENOENT, target);
    if (!CopyBytes(source, target) ||
        !tovix::fs::StoreAttributesAt(target.folder.Get(), target.name, sourceBits))
        return tovix::fs::FailWithErrno(errno, target);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path, LastLink::Keep))
        return FALSE;
    if (!path.exists)
        return tovix::fs::FailWithErrno(ENOENT, path);
    // The write permission is looked at only for entries that are not symlinks, since a link's own
    // mode says nothing about the file it leads to.
    if (path.isRoot || S_ISDIR(path.info.st_mode) ||
        (!S_ISLNK(path.info.st_mode) && (path.info.st_mode & S_IWUSR) == 0))
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    return ::unlinkat(path.folder.Get(), path.name.c_str(), 0) == 0 ? TRUE
                                                                    : tovix::fs::FailWithErrno(errno, path);
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security)
{
    HostPath path;
    if (!tovix::fs::Resolve(pathName, path, LastLink::Keep))
        return FALSE;
    // With LastLink::Keep a symlink counts as existing even when its target is missing, so no
    // folder is created through it.
    if (path.isRoot || path.exists)
        return tovix::fs::FailWith(ERROR_ALREADY_EXISTS);
    if (!path.parentFound)
        return tovix::fs::FailWith(ERROR_PATH_NOT_FOUND);
    // The parent was found, so ENOENT now means that it went away since; FailWithErrno would call
    // that ERROR_FILE_NOT_FOUND.
    if (::mkdirat(path.folder.Get(), path.name.c_str(), 0755) != 0)
        return errno == ENOENT ? tovix::fs::FailWith(ERROR_PATH_NOT_FOUND)
                               : tovix::fs::FailWithErrno(errno, path);
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
    HostPath path;
    if (!tovix::fs::Resolve(pathName, path, LastLink::Keep))
        return FALSE;
    if (path.isRoot)
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    if (!path.exists)
        return tovix::fs::FailWithErrno(ENOENT, path);
    if (!S_ISDIR(path.info.st_mode))
        return tovix::fs::FailWith(ERROR_DIRECTORY);
    // POSIX lets a host answer either EEXIST or ENOTEMPTY for a folder with entries; both must end
    // as ERROR_DIR_NOT_EMPTY.
    return ::unlinkat(path.folder.Get(), path.name.c_str(), AT_REMOVEDIR) == 0
               ? TRUE
               : tovix::fs::FailWithErrno(errno == EEXIST ? ENOTEMPTY : errno, path);
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailable,
                         PULARGE_INTEGER totalBytes, PULARGE_INTEGER totalFreeBytes)
{
    HostPath path;
    if (!tovix::fs::Resolve(directoryName ? directoryName : u"\\", path))
        return FALSE;
    // The volume of the nearest folder that exists.
    const Descriptor folder = path.exists && S_ISDIR(path.info.st_mode)
                                  ? tovix::profile::OpenFolder(path.folder.Get(), path.name)
                                  : Descriptor();
    struct statvfs volume;
    // For a file or a missing path, path.folder is the deepest folder that the walk reached, and
    // its volume is measured.
    if (::fstatvfs(folder.IsOpen() ? folder.Get() : path.folder.Get(), &volume) != 0)
        return tovix::fs::FailWithErrno(errno, path);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Widening before the
    // multiplication keeps large volumes from overflowing.
    ULONGLONG available = static_cast<ULONGLONG>(volume.f_bavail) * volume.f_frsize;
    ULONGLONG total = static_cast<ULONGLONG>(volume.f_blocks) * volume.f_frsize;
    const std::string fixed = tovix::profile::GetString("storage", "free_bytes");
    if (!fixed.empty())
    {
        try
        {
            // The total is raised when needed so that free space never exceeds it: a host total of
            // 100 with free_bytes 250 reports 250 for both. Text that stoull cannot convert throws
            // before the assignment, which leaves the host's figures.
            available = std::stoull(fixed);
            total = std::max(total, available);
        }
        catch (...)
        {
        }
    }
    if (freeBytesAvailable)
        freeBytesAvailable->QuadPart = available;
    if (totalBytes)
        totalBytes->QuadPart = total;
    if (totalFreeBytes)
        totalFreeBytes->QuadPart = available;
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    const DWORD length = static_cast<DWORD>(std::char_traits<char16_t>::length(kModulePath));
    if (!fileName || size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // One place is kept for the final zero; size is at least 1 here, so the subtraction cannot
    // wrap. The path has 30 characters: size 31 takes it whole and answers 30, while size 10 takes
    // 9 characters and a zero and answers 10.
    const DWORD copied = std::min(length, size - 1);
    std::copy(kModulePath, kModulePath + copied, fileName);
    fileName[copied] = 0;
    if (copied < length)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return length;
}

namespace tovix::fs
{

bool MapPhonePath(const std::u16string& phonePath, std::string& hostPath)
{
    HostPath path;
    if (!Resolve(phonePath.c_str(), path))
        return false;
    // Hands out only the text of the path. A symlink on the way appears under its own name, not
    // its target's, and the folder held open by the walk is closed on return.
    hostPath = path.path;
    return true;
}

} // namespace tovix::fs
