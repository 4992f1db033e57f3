/*
 * Creates and releases named mutexes that keep out both the other threads of this process and
 * other processes. CreateMutexW checks the name, finds or opens the object for it through a map of
 * weak pointers, and returns a handle that keeps the object alive; waits on that handle try for a
 * file lock, and ReleaseMutex gives it back. Owner and count are guarded by the kernel's state
 * lock, the map by its own lock, which is taken first where both are needed.
 */
#include "platform/kernel/Kernel.h"

#include "platform/kernel/detail/KernelObject.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <chrono>
#include <map>
#include <memory>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A mutex shared by the processes of one device: its lock is a flock on the file locks/<name> of the device
// folder, held while a thread of this process owns the mutex. Threads of the process wait for each other
// under the kernel's state lock; another process's release is seen within a poll.
class NamedMutex : public tovix::kernel::WaitableObject
{
public:
    explicit NamedMutex(int descriptor) : m_descriptor(descriptor) {}
    ~NamedMutex() override { ::close(m_descriptor); }

    // Replaces the base class's wait because an unlock in another process notifies nobody here:
    // TryAcquire is repeated at least about every 10 ms. The time-out runs on the steady clock,
    // not on CurrentClock.
    DWORD Wait(DWORD milliseconds) override
    {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        auto lock = LockState();
        while (!TryAcquire())
        {
            const auto waited = duration_cast<milliseconds_type>(steady_clock::now() - start).count();
            // Tested after an attempt, so a time-out of 0 still tries once.
            if (milliseconds != INFINITE && waited >= static_cast<long long>(milliseconds))
                return WAIT_TIMEOUT;
            // Gives up the state lock while it sleeps; otherwise the owning thread could not get
            // into Release.
            m_released.wait_for(lock, kPoll);
        }
        return WAIT_OBJECT_0;
    }

    bool Release()
    {
        auto lock = LockState();
        if (m_owner != GetCurrentThreadId())
            return false;
        // An owner that waited twice must release twice: the count goes 2, 1, 0, and the file is
        // unlocked only at 0.
        if (--m_count == 0)
        {
            m_owner = 0;
            ::flock(m_descriptor, LOCK_UN);
            m_released.notify_all();
        }
        return true;
    }

protected:
    bool TryAcquire() override
    {
        const DWORD self = GetCurrentThreadId();
        if (m_owner == self)
            return ++m_count, true;
        // The owner test has to come first. The threads share one descriptor, and flock succeeds
        // again on a descriptor that already holds the lock, so flock alone would let a second
        // thread in.
        if (m_owner != 0 || ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0)
            return false;
        m_owner = self;
        m_count = 1;
        return true;
    }

private:
    using milliseconds_type = std::chrono::milliseconds;
    static constexpr std::chrono::milliseconds kPoll{10};

    const int m_descriptor;
    // 0 means unowned, which works because GetCurrentThreadId never answers 0.
    DWORD m_owner = 0;
    int m_count = 0;
    std::condition_variable m_released;
};

bool IsPlainName(const std::string& name)
{
    // The name becomes a file name, so a slash or a dot, which could lead out of the locks folder,
    // is refused.
    if (name.empty() || name.size() > 64)
        return false;
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_'))
            return false;
    return true;
}

// The mutexes this process opened, by name: a second CreateMutexW of a name gives the same one.
std::map<std::string, std::weak_ptr<NamedMutex>>& OpenMutexes()
{
    static auto* mutexes = new std::map<std::string, std::weak_ptr<NamedMutex>>;
    return *mutexes;
}

std::mutex& OpenMutexesLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// Whether another process holds the lock of the file right now.
bool HeldElsewhere(int descriptor)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return true;
    ::flock(descriptor, LOCK_UN);
    return false;
}

std::shared_ptr<NamedMutex> OpenNamedMutex(const std::string& name, bool& existed)
{
    const std::string folder = tovix::profile::DeviceFolder();
    if (folder.empty())
        return nullptr;
    const std::string locks = folder + "/locks";
    ::mkdir(locks.c_str(), 0700);
    const std::string path = locks + "/" + name;
    // Asked before the open, because O_CREAT would make the file exist in any case.
    existed = ::access(path.c_str(), F_OK) == 0;
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return nullptr;
    existed = existed && HeldElsewhere(descriptor);
    return std::make_shared<NamedMutex>(descriptor);
}

} // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name)
{
    std::string narrow;
    if (!name)
    {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    if (!tovix::kernel::Utf16ToUtf8(name, narrow) || !IsPlainName(narrow))
    {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    try
    {
        // Held from the lookup to the store, so that two threads creating one name cannot each
        // open the file and end up with separate objects.
        std::lock_guard<std::mutex> guard(OpenMutexesLock());
        auto& slot = OpenMutexes()[narrow];
        std::shared_ptr<NamedMutex> mutex = slot.lock();
        bool existed = mutex != nullptr;
        if (!mutex && !(mutex = OpenNamedMutex(narrow, existed)))
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        slot = mutex;
        if (initialOwner)
            mutex->Wait(0);
        // The map holds only a weak pointer, so once the handles and running calls let go, the
        // descriptor is closed and the next create opens the file anew.
        HANDLE handle = tovix::kernel::AllocateHandle(mutex);
        if (handle)
            SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto object = tovix::kernel::LookupHandleAs<NamedMutex>(mutex);
    if (!object)
        return FALSE;
    if (!object->Release())
    {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
