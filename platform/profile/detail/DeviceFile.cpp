/*
 * Opens, reads and replaces files through a descriptor that closes itself. The open functions
 * examine the entry through the descriptor they already hold, so what was checked is what gets
 * used, and they report failure as a closed Descriptor with errno telling why. The whole-file
 * functions build on them and on one transfer loop that resumes where the last call stopped.
 */
#include "platform/profile/detail/DeviceFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovix::profile
{
namespace
{

// One loop for both directions: call(offset, count) moves bytes from offset on and answers as read(2) does.
template <class Call> Transfer MoveAll(size_t size, Call call)
{
    Transfer done;
    while (done.bytes < size)
    {
        // A transfer of 10 bytes that moves 4, is interrupted and then moves 6 makes its calls at
        // offsets 0, 4 and 4.
        const ssize_t count = call(done.bytes, size - done.bytes);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            done.error = errno;
            break;
        }
        if (count == 0)
            break;
        done.bytes += static_cast<size_t>(count);
    }
    return done;
}

} // namespace

Descriptor::~Descriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
    {
        // The descriptor held so far would leak if it were not closed here; on self-assignment the
        // same close would hit the very descriptor to be kept, hence the test above.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = other.Release();
    }
    return *this;
}

int Descriptor::Release()
{
    const int descriptor = m_descriptor;
    // With -1 left behind, the destructor does not close what the caller now owns.
    m_descriptor = -1;
    return descriptor;
}

Descriptor OpenRegularFile(int folder, const std::string& name, int flags, mode_t mode)
{
    // O_NOCTTY keeps a terminal found under this name from becoming the process's controlling one.
    Descriptor file(::openat(folder, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    struct stat info;
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0)
        return Descriptor();
    if (!S_ISREG(info.st_mode))
    {
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
        return Descriptor();
    }
    // Only O_NONBLOCK is cleared: starting from the current status keeps flags the caller passed,
    // such as O_APPEND.
    const int status = ::fcntl(file.Get(), F_GETFL);
    if (status < 0 || ::fcntl(file.Get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        return Descriptor();
    return file;
}

Descriptor OpenFolder(int folder, const std::string& name)
{
    // Together with O_PATH, O_NOFOLLOW opens a symlink itself instead of failing, so the type test
    // below is what turns it away.
    Descriptor opened(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!opened.IsOpen() || ::fstat(opened.Get(), &info) != 0)
        return Descriptor();
    if (!S_ISDIR(info.st_mode))
    {
        errno = S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
        return Descriptor();
    }
    return opened;
}

Descriptor MakeFolders(int folder, const std::string& path, mode_t mode)
{
    // Opening "." gives the walk a descriptor of its own, so the caller's stays open; an empty
    // path returns just this one.
    Descriptor current = OpenFolder(folder, ".");
    size_t start = 0;
    while (current.IsOpen() && start < path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        // EEXIST may stand for a folder, a file or a symlink; OpenFolder tells them apart.
        if (::mkdirat(current.Get(), name.c_str(), mode) != 0 && errno != EEXIST)
            return Descriptor();
        current = OpenFolder(current.Get(), name);
    }
    return current;
}

std::string DescriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

Transfer ReadFully(int descriptor, void* buffer, size_t size)
{
    return MoveAll(size, [&](size_t offset, size_t count)
                   { return ::read(descriptor, static_cast<char*>(buffer) + offset, count); });
}

Transfer WriteFully(int descriptor, const void* buffer, size_t size)
{
    Transfer done =
        MoveAll(size, [&](size_t offset, size_t count)
                { return ::write(descriptor, static_cast<const char*>(buffer) + offset, count); });
    if (done.bytes < size && done.error == 0)
        done.error = EIO;
    return done;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes)
{
    const Descriptor file = OpenRegularFile(AT_FDCWD, path, O_RDONLY);
    struct stat info;
    // The size is checked before memory is taken for it; a file of exactly maxBytes still passes.
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || static_cast<size_t>(info.st_size) > maxBytes)
        return false;
    try
    {
        bytes.assign(static_cast<size_t>(info.st_size), '\0');
    }
    catch (...)
    {
        return false;
    }
    const Transfer read = ReadFully(file.Get(), bytes.data(), bytes.size());
    // The file may have shrunk since fstat: zero bytes that no read replaced are cut off.
    bytes.resize(read.bytes);
    return read.error == 0;
}

bool SaveWholeFile(const std::string& path, const std::string& bytes)
{
    // The lock needs a file of its own: rename puts a new file at path, and a lock on the replaced
    // one would keep nobody out.
    const Descriptor lock = OpenRegularFile(AT_FDCWD, path + ".lock", O_RDWR | O_CREAT);
    if (!lock.IsOpen())
        return false;
    while (::flock(lock.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    // Under the lock the temporary file is this process's alone: whatever an earlier save left there goes.
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    bool saved = false;
    {
        const Descriptor file = OpenRegularFile(AT_FDCWD, temporary, O_WRONLY | O_CREAT | O_EXCL);
        // The contents are synced before the rename, so that after a crash the name does not lead
        // to data that never reached the disk.
        saved = file.IsOpen() && WriteFully(file.Get(), bytes.data(), bytes.size()).error == 0 &&
                ::fsync(file.Get()) == 0;
    }
    saved = saved && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!saved)
        ::unlink(temporary.c_str());
    return saved; // the lock goes with its descriptor
}

} // namespace tovix::profile
