#include "platform/fs/FileSystem.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/detail/KernelObject.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using tovix::fs::HostPath;

class FileObject : public tovix::kernel::KernelObject
{
public:
    FileObject(int descriptor, bool canRead, bool canWrite)
        : m_descriptor(descriptor), m_canRead(canRead), m_canWrite(canWrite)
    {
    }
    ~FileObject() override { ::close(m_descriptor); }

    int Descriptor() const { return m_descriptor; }
    bool CanRead() const { return m_canRead; }
    bool CanWrite() const { return m_canWrite; }

private:
    int m_descriptor;
    bool m_canRead;
    bool m_canWrite;
};

std::shared_ptr<FileObject> LookupFile(HANDLE file)
{
    return tovix::kernel::LookupHandleAs<FileObject>(file);
}

bool IsFolder(const std::string& hostPath)
{
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The open(2) flags of a creation disposition; false with the error set for an unknown one.
bool FlagsOf(DWORD disposition, bool canWrite, int& flags)
{
    switch (disposition)
    {
    case CREATE_NEW:
        flags = O_CREAT | O_EXCL;
        return true;
    case CREATE_ALWAYS:
        flags = O_CREAT | O_TRUNC;
        return true;
    case OPEN_EXISTING:
        flags = 0;
        return true;
    case OPEN_ALWAYS:
        flags = O_CREAT;
        return true;
    case TRUNCATE_EXISTING:
        flags = O_TRUNC;
        if (canWrite)
            return true;
        break;
    default:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path))
        return INVALID_HANDLE_VALUE;
    const bool canRead = (access & GENERIC_READ) != 0;
    const bool canWrite = (access & GENERIC_WRITE) != 0;
    int flags = 0;
    if (!FlagsOf(disposition, canWrite, flags))
        return INVALID_HANDLE_VALUE;
    if (path.isRoot || IsFolder(path.path))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const DWORD attributes = tovix::fs::AttributesOf(path.path);
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    // The phone refuses to write a read-only file whoever asks; the host would let its superuser.
    if (existed && disposition != CREATE_NEW && (attributes & FILE_ATTRIBUTE_READONLY) &&
        (canWrite || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    flags |= (canRead && canWrite) ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY;
    const int descriptor = ::open(path.path.c_str(), flags | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : tovix::fs::ErrorFromErrno(errno, path));
        return INVALID_HANDLE_VALUE;
    }
    if (!existed && (flagsAndAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                           FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_TEMPORARY)))
        tovix::fs::StoreAttributes(path.path, flagsAndAttributes);
    std::shared_ptr<FileObject> object;
    try
    {
        object = std::make_shared<FileObject>(descriptor, canRead, canWrite);
    }
    catch (...)
    {
        ::close(descriptor);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = tovix::kernel::AllocateHandle(std::move(object));
    if (!handle)
        return INVALID_HANDLE_VALUE;
    // As on the phone, opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS says so.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    const auto object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->CanRead() || overlapped || (!buffer && toRead > 0))
        return tovix::fs::FailWith(object->CanRead() ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    DWORD done = 0;
    while (done < toRead)
    {
        const ssize_t count = ::read(object->Descriptor(), static_cast<char*>(buffer) + done, toRead - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return tovix::fs::FailWith(ERROR_READ_FAULT);
        if (count == 0)
            break;
        done += static_cast<DWORD>(count);
    }
    if (read)
        *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    const auto object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->CanWrite() || overlapped || (!buffer && toWrite > 0))
        return tovix::fs::FailWith(object->CanWrite() ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    DWORD done = 0;
    while (done < toWrite)
    {
        const ssize_t count =
            ::write(object->Descriptor(), static_cast<const char*>(buffer) + done, toWrite - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            SetLastError(errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            if (written)
                *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(count);
    }
    if (written)
        *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    const auto object = LookupFile(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    const long long offset =
        distanceHigh
            ? static_cast<long long>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                     static_cast<DWORD>(distance))
            : distance;
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t base = whence == SEEK_SET ? 0 : ::lseek(object->Descriptor(), 0, whence);
    if (base < 0 || base + offset < 0)
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t position = ::lseek(object->Descriptor(), base + offset, SEEK_SET);
    if (position < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(position) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    const auto object = LookupFile(file);
    if (!object)
        return INVALID_FILE_SIZE;
    struct stat info;
    if (::fstat(object->Descriptor(), &info) != 0)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<ULONGLONG>(info.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE file)
{
    const auto object = LookupFile(file);
    if (!object)
        return FALSE;
    if (::fsync(object->Descriptor()) != 0)
        return tovix::fs::FailWith(ERROR_WRITE_FAULT);
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    const auto object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->CanWrite())
        return tovix::fs::FailWith(ERROR_ACCESS_DENIED);
    const off_t position = ::lseek(object->Descriptor(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(object->Descriptor(), position) != 0)
        return tovix::fs::FailWith(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    return TRUE;
}
