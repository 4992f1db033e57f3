#pragma once

// The kernel's handle table. Every handle the phone hands out for a kernel object (thread, event, and
// whatever a platform folder adds) names a std::shared_ptr<KernelObject>: a lookup copies the pointer, so
// closing a handle while another thread still waits on or uses the object only drops the table's reference.

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace tovix::kernel
{

class KernelObject
{
public:
    virtual ~KernelObject();

    // What WaitForSingleObject does with the object: an object that cannot be waited on answers WAIT_FAILED
    // with ERROR_INVALID_HANDLE, as a file handle does on the phone.
    virtual DWORD Wait(DWORD milliseconds);
};

// An object with a signalled state. The states of all such objects are kept under one kernel-wide lock, so a
// wait never misses a change; a change wakes only the waiters of its own object.
class WaitableObject : public KernelObject
{
public:
    // Waits on the current clock until the object is signalled (WAIT_OBJECT_0) or the time passes
    // (WAIT_TIMEOUT).
    DWORD Wait(DWORD milliseconds) override;

protected:
    // Called with the state lock held: true when signalled, taking the signal if the object resets itself.
    virtual bool TryAcquire() = 0;

    // Guards the signalled state of every waitable object.
    static std::unique_lock<std::mutex> LockState();
    // Wakes this object's waiters after a change of its state; call with the state lock held.
    void NotifyStateChanged();

private:
    std::condition_variable m_stateChanged;
};

// A new handle for the object; NULL (with ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_PARAMETER) on failure.
// Handle values are never NULL or INVALID_HANDLE_VALUE and are not reused, so a stale handle stays invalid.
HANDLE AllocateHandle(std::shared_ptr<KernelObject> object);

// The object a handle names, or nullptr (with ERROR_INVALID_HANDLE) for a closed or unknown handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

// The object a handle names when it is a T, or nullptr (with ERROR_INVALID_HANDLE).
template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    auto typed = std::dynamic_pointer_cast<T>(LookupHandle(handle));
    if (!typed)
        SetLastError(ERROR_INVALID_HANDLE);
    return typed;
}

// Removes the handle from the table; false (with ERROR_INVALID_HANDLE) when it names nothing.
bool ReleaseHandle(HANDLE handle);

// How many handles are open now; tests use it to show that nothing is left open.
std::size_t OpenHandleCount();

} // namespace tovix::kernel
