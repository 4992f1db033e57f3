#include "platform/fs/FileSystem.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{

namespace stdfs = std::filesystem;
using tovix::fs::HostPath;

constexpr char16_t kModulePath[] = u"\\Program Files\\TOVIX\\TOVIX.exe";

bool Exists(const std::string& hostPath)
{
    struct stat info;
    return ::lstat(hostPath.c_str(), &info) == 0;
}

// The target of a move or copy with its own last name as the caller gave it (the map keeps an existing
// entry's case, which a rename that changes only the case must not).
bool ResolveTarget(LPCWSTR newName, HostPath& target)
{
    if (!tovix::fs::Resolve(newName, target))
        return false;
    const std::u16string_view given(newName);
    size_t cut = given.find_last_of(u"\\/");
    const std::u16string_view last = cut == std::u16string_view::npos ? given : given.substr(cut + 1);
    if (last.empty() || last == u"." || last == u"..")
        return true;
    target.path = stdfs::path(target.path).parent_path().string() + "/" + tovix::fs::ToUtf8(last);
    return true;
}

bool CopyBytes(const std::string& from, const std::string& to)
{
    std::error_code error;
    stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, error);
    if (error)
        errno = error.value();
    return !error;
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path))
        return INVALID_FILE_ATTRIBUTES;
    const DWORD attributes = tovix::fs::AttributesOf(path.path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        tovix::fs::FailWithErrno(ENOENT, path);
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes)
{
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path))
        return FALSE;
    if (!Exists(path.path))
        return tovix::fs::FailWithErrno(ENOENT, path);
    if (path.isRoot)
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    return tovix::fs::StoreAttributes(path.path, attributes) ? TRUE : tovix::fs::FailWithErrno(errno, path);
}

BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName)
{
    HostPath source, target;
    if (!tovix::fs::Resolve(existingName, source) || !ResolveTarget(newName, target))
        return FALSE;
    if (!Exists(source.path))
        return tovix::fs::FailWithErrno(ENOENT, source);
    if (source.isRoot || target.isRoot)
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    HostPath existingTarget;
    tovix::fs::Resolve(newName, existingTarget);
    const bool sameEntry = existingTarget.path == source.path;
    if (!sameEntry && Exists(existingTarget.path))
        return tovix::fs::FailWith(ERROR_ALREADY_EXISTS);
    const std::string sourcePrefix = source.path + "/";
    if (target.path.compare(0, sourcePrefix.size(), sourcePrefix) == 0)
    {
        SetLastError(ERROR_ACCESS_DENIED); // a folder into itself
        return FALSE;
    }
    if (std::rename(source.path.c_str(), target.path.c_str()) != 0)
        return tovix::fs::FailWithErrno(errno == EEXIST ? EEXIST : errno, target);
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists)
{
    HostPath source, target;
    if (!tovix::fs::Resolve(existingName, source) || !tovix::fs::Resolve(newName, target))
        return FALSE;
    const DWORD sourceBits = tovix::fs::AttributesOf(source.path);
    if (sourceBits == INVALID_FILE_ATTRIBUTES)
        return tovix::fs::FailWithErrno(ENOENT, source);
    const DWORD targetBits = tovix::fs::AttributesOf(target.path);
    if ((sourceBits & FILE_ATTRIBUTE_DIRECTORY) || target.isRoot ||
        (targetBits != INVALID_FILE_ATTRIBUTES &&
         (targetBits & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))))
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    if (targetBits != INVALID_FILE_ATTRIBUTES && failIfExists)
        return tovix::fs::FailWith(ERROR_FILE_EXISTS);
    if (source.path == target.path)
        return TRUE;
    if (!target.parentFound)
        return tovix::fs::FailWithErrno(ENOENT, target);
    if (!CopyBytes(source.path, target.path) || !tovix::fs::StoreAttributes(target.path, sourceBits))
        return tovix::fs::FailWithErrno(errno, target);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path))
        return FALSE;
    struct stat info;
    if (::lstat(path.path.c_str(), &info) != 0)
        return tovix::fs::FailWithErrno(errno, path);
    const DWORD attributes = tovix::fs::AttributesOf(path.path);
    if (path.isRoot || S_ISDIR(info.st_mode) ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)))
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    return ::unlink(path.path.c_str()) == 0 ? TRUE : tovix::fs::FailWithErrno(errno, path);
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security)
{
    HostPath path;
    if (!tovix::fs::Resolve(pathName, path))
        return FALSE;
    if (path.isRoot || Exists(path.path))
        return tovix::fs::FailWith(ERROR_ALREADY_EXISTS);
    if (!path.parentFound)
        return tovix::fs::FailWith(ERROR_PATH_NOT_FOUND);
    if (::mkdir(path.path.c_str(), 0755) != 0)
        return errno == ENOENT ? tovix::fs::FailWith(ERROR_PATH_NOT_FOUND)
                               : tovix::fs::FailWithErrno(errno, path);
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
    HostPath path;
    if (!tovix::fs::Resolve(pathName, path))
        return FALSE;
    struct stat info;
    if (path.isRoot)
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    if (::lstat(path.path.c_str(), &info) != 0)
        return tovix::fs::FailWithErrno(errno, path);
    if (!S_ISDIR(info.st_mode))
        return tovix::fs::FailWith(ERROR_DIRECTORY);
    return ::rmdir(path.path.c_str()) == 0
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
    std::string probe = path.path;
    while (!Exists(probe) && probe.size() > 1)
        probe = stdfs::path(probe).parent_path().string();
    struct statvfs volume;
    if (::statvfs(probe.c_str(), &volume) != 0)
        return tovix::fs::FailWithErrno(errno, path);
    ULONGLONG available = static_cast<ULONGLONG>(volume.f_bavail) * volume.f_frsize;
    ULONGLONG total = static_cast<ULONGLONG>(volume.f_blocks) * volume.f_frsize;
    const std::string fixed = tovix::profile::GetString("storage", "free_bytes");
    if (!fixed.empty())
    {
        try
        {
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
    hostPath = path.path;
    return true;
}

} // namespace tovix::fs
