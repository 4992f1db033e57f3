/*
 * Carries out the Windows file calls on the host's POSIX descriptors. CreateFileW resolves the
 * phone path, refuses what the phone would refuse, opens the file and puts the descriptor in an
 * object behind a kernel handle; the other calls look that object up and work on its descriptor.
 * The file position is the descriptor's own, so reads, writes, seeks and SetEndOfFile on one
 * handle all share it. A simulated amount of free space, common to all files, limits what
 * WriteFile stores.
 */
#include "platform/fs/FileSystem.h"

#include "platform/fs/detail/FileSystemTestHook.h"
#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/detail/DeviceTable.h"
#include "platform/kernel/detail/KernelObject.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using tovix::fs::HostPath;
using tovix::profile::Descriptor;

// Owns the descriptor and remembers the rights asked for, which the calls check themselves because
// the host's open mode does not tell a file opened with no rights from one opened for reading.
class FileObject : public tovix::kernel::KernelObject
{
public:
    FileObject(int descriptor, bool canRead, bool canWrite)
        : m_descriptor(descriptor), m_canRead(canRead), m_canWrite(canWrite)
    {
    }
    // Runs when the last shared pointer goes, so a call still using the object keeps the
    // descriptor open.
    ~FileObject() override { ::close(m_descriptor); }

    int Descriptor() const { return m_descriptor; }
    bool CanRead() const { return m_canRead; }
    bool CanWrite() const { return m_canWrite; }

private:
    int m_descriptor;
    bool m_canRead;
    bool m_canWrite;
};

// Bytes the simulated volume still takes; negative: no limit.
std::atomic<long long> g_diskRoom{-1};

// How much of a write of `wanted` bytes the simulated volume takes, taken off its room.
DWORD TakeDiskRoom(DWORD wanted)
{
    // With room for 10 bytes, a write of 4 takes 4 and leaves 6, and then a write of 8 takes 6 and
    // leaves 0. If another thread changes the room in between, the exchange fails, reloads the
    // value and the loop works out the share again, so the room cannot fall below 0.
    long long room = g_diskRoom.load();
    while (room >= 0)
    {
        const long long take = std::min<long long>(room, wanted);
        if (g_diskRoom.compare_exchange_weak(room, room - take))
            return static_cast<DWORD>(take);
    }
    return wanted;
}

DWORD WriteErrorOf(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return ERROR_DISK_FULL;
    return error == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_WRITE_FAULT;
}

// Callers return at once on null and set no error themselves; the last error is whatever the
// lookup left.
std::shared_ptr<FileObject> LookupFile(HANDLE file)
{
    return tovix::kernel::LookupHandleAs<FileObject>(file);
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
        // Truncating needs write access; without it the case drops to the invalid parameter error
        // below.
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
    // Device names are not paths on the volume, so they must be picked out before the path is
    // resolved.
    if (tovix::kernel::IsDeviceName(fileName))
        return tovix::kernel::OpenDevice(fileName, access);
    HostPath path;
    if (!tovix::fs::Resolve(fileName, path))
        return INVALID_HANDLE_VALUE;
    const bool canRead = (access & GENERIC_READ) != 0;
    const bool canWrite = (access & GENERIC_WRITE) != 0;
    int flags = 0;
    if (!FlagsOf(disposition, canWrite, flags))
        return INVALID_HANDLE_VALUE;
    if (path.isRoot || (path.exists && S_ISDIR(path.info.st_mode)))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (!path.parentFound)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Kept from before the open, which may create the file; the attributes and the final error
    // code depend on it.
    const bool existed = path.exists;
    // The phone refuses to write a read-only file whoever asks; the host would let its superuser.
    if (existed && disposition != CREATE_NEW && (path.info.st_mode & S_IWUSR) == 0 &&
        (canWrite || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING))
    {
        // CREATE_NEW is exempt from this check so that O_EXCL can report the existing file as
        // ERROR_FILE_EXISTS.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // With neither right the file is opened read-only: its size can be asked for, while ReadFile
    // still refuses it.
    flags |= (canRead && canWrite) ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY;
    // NOTE: opened from the folder found, never through a symlink swapped in since, and never waiting on a
    // FIFO or a device, which are refused.
    Descriptor descriptor =
        tovix::profile::OpenRegularFile(path.folder.Get(), path.name, flags | O_NOFOLLOW, 0644);
    if (!descriptor.IsOpen())
    {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : tovix::fs::ErrorFromErrno(errno, path));
        return INVALID_HANDLE_VALUE;
    }
    // Attributes apply to a file this call created; an existing one keeps its own. They are stored
    // once the descriptor is open, so a new read-only file can still be written through this
    // handle.
    if (!existed && (flagsAndAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                           FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_TEMPORARY)))
        tovix::fs::StoreAttributes(descriptor.Get(), flagsAndAttributes);
    std::shared_ptr<FileObject> object;
    try
    {
        // If this throws, the local descriptor still owns the file and closes it on return.
        // Releasing it earlier would leak it, and not releasing it would close it twice.
        object = std::make_shared<FileObject>(descriptor.Get(), canRead, canWrite);
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    descriptor.Release(); // the object closes it now
    HANDLE handle = tovix::kernel::AllocateHandle(std::move(object));
    // A null handle is turned into INVALID_HANDLE_VALUE, the value by which callers of CreateFileW
    // recognise failure.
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
    // Cleared before any check, so the caller finds 0 after each failure, a read error part way
    // included.
    if (read)
        *read = 0;
    const auto object = LookupFile(file);
    if (!object)
        return FALSE;
    // A missing read right is reported ahead of bad arguments. Overlapped calls are not supported
    // and count as a bad argument.
    if (!object->CanRead() || overlapped || (!buffer && toRead > 0))
        return tovix::fs::FailWith(object->CanRead() ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    const tovix::profile::Transfer done = tovix::profile::ReadFully(object->Descriptor(), buffer, toRead);
    if (done.error != 0)
        return tovix::fs::FailWith(ERROR_READ_FAULT);
    // Fewer bytes than asked for is still success, as at the end of the file.
    if (read)
        *read = static_cast<DWORD>(done.bytes);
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
    // With room for 60 of 100 bytes, 60 are written and reported, and the call then fails with
    // ERROR_DISK_FULL. Unlike in ReadFile, the count is set on failure too.
    const DWORD room = TakeDiskRoom(toWrite);
    tovix::profile::Transfer done = tovix::profile::WriteFully(object->Descriptor(), buffer, room);
    if (done.error == 0 && room < toWrite)
        done.error = ENOSPC;
    if (written)
        *written = static_cast<DWORD>(done.bytes);
    if (done.error == 0)
        return TRUE;
    return tovix::fs::FailWith(WriteErrorOf(done.error));
}

void tovix::fs::SetDiskFullAfter(long long bytes)
{
    // 0 makes the next non-empty write fail; any negative number lifts the limit.
    g_diskRoom = bytes < 0 ? -1 : bytes;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    const auto object = LookupFile(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    // With a high part, the two halves form one signed 64-bit distance: high 1 and low 0 move by
    // 4294967296. The low half passes through DWORD so that its sign does not spill into the high
    // bits. Without a high part, distance is itself signed.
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
    // The starting point is found first so that a target before the start gets its own error: 120
    // back from the end of a 100-byte file gives -20 and ERROR_NEGATIVE_SEEK.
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
    // The low half of a valid position can equal INVALID_SET_FILE_POINTER; a cleared last error
    // lets the caller tell the two apart.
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
    // Without sizeHigh the caller gets just the low 32 bits. These can equal INVALID_FILE_SIZE, so
    // the last error is cleared here as well.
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
    // The current position becomes the size: after a seek to 10, a longer file is cut to 10 bytes
    // and a shorter one grows with zeros. Growth this way does not count against the simulated
    // room.
    const off_t position = ::lseek(object->Descriptor(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(object->Descriptor(), position) != 0)
        return tovix::fs::FailWith(WriteErrorOf(errno));
    return TRUE;
}
