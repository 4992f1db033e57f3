#include "platform/kernel/detail/KernelObject.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/Kernel.h"

#include <cstdint>
#include <new>
#include <unordered_map>

namespace tovix::kernel
{
namespace
{

// The table and the state lock are never destroyed: threads that outlive main may still close handles and
// wait.
struct HandleTable
{
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    std::uintptr_t next = 0x100; // handle values step by 4, as on the phone, and never come back
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

std::mutex& StateMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

} // namespace

KernelObject::~KernelObject() = default;

DWORD KernelObject::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

DWORD WaitableObject::Wait(DWORD milliseconds)
{
    auto lock = LockState();
    // No clock can end a wait without a time-out, so none is asked: a thread that waits for ever (a pool
    // worker between jobs) never holds on to a test clock that ends meanwhile.
    if (milliseconds == INFINITE)
    {
        m_stateChanged.wait(lock, [this] { return TryAcquire(); });
        return WAIT_OBJECT_0;
    }
    const bool signalled =
        CurrentClock().WaitFor(lock, m_stateChanged, milliseconds, [this] { return TryAcquire(); });
    return signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

std::unique_lock<std::mutex> WaitableObject::LockState()
{
    return std::unique_lock<std::mutex>(StateMutex());
}

void WaitableObject::NotifyStateChanged()
{
    m_stateChanged.notify_all();
}

HANDLE AllocateHandle(std::shared_ptr<KernelObject> object)
{
    if (!object)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HandleTable& table = Table();
    try
    {
        std::lock_guard<std::mutex> guard(table.lock);
        const std::uintptr_t value = table.next;
        table.objects.emplace(value, std::move(object));
        table.next += 4;
        return reinterpret_cast<HANDLE>(value);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

bool ReleaseHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> released; // destroyed after the table lock is given up
    HandleTable& table = Table();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == table.objects.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        released = std::move(found->second);
        table.objects.erase(found);
    }
    return true;
}

std::size_t OpenHandleCount()
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.objects.size();
}

} // namespace tovix::kernel

BOOL CloseHandle(HANDLE handle)
{
    return tovix::kernel::ReleaseHandle(handle) ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    auto object = tovix::kernel::LookupHandle(handle);
    if (!object)
        return WAIT_FAILED;
    return object->Wait(milliseconds);
}
