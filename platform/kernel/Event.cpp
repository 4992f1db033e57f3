/*
 * Implements manual-reset and auto-reset events as one waitable object, whose flag Signal changes
 * and TryAcquire tests for a waiter. The set and reset calls both go through EventModify, which
 * finds the event by its handle.
 */
#include "platform/kernel/Kernel.h"

#include "platform/kernel/detail/KernelObject.h"

#include <new>

namespace
{

class EventObject : public tovix::kernel::WaitableObject
{
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    void Signal(bool signalled)
    {
        // The flag changes and waiters are notified under one lock, so no waiter can check between
        // the two. A reset wakes nobody, since it lets no wait succeed.
        auto lock = LockState();
        m_signalled = signalled;
        if (signalled)
            NotifyStateChanged();
    }

protected:
    bool TryAcquire() override
    {
        // Takes no lock itself, so the caller must hold the one Signal takes.
        if (!m_signalled)
            return false;
        if (!m_manualReset)
            m_signalled = false; // one waiter takes the one pending signal
        return true;
    }

private:
    const bool m_manualReset;
    bool m_signalled;
};

} // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name)
    {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    try
    {
        return tovix::kernel::AllocateHandle(
            std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL EventModify(HANDLE event, DWORD function)
{
    auto object = tovix::kernel::LookupHandleAs<EventObject>(event);
    if (!object)
        return FALSE;
    if (function != EVENT_SET && function != EVENT_RESET)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    object->Signal(function == EVENT_SET);
    return TRUE;
}

BOOL SetEvent(HANDLE event)
{
    return EventModify(event, EVENT_SET);
}

BOOL ResetEvent(HANDLE event)
{
    return EventModify(event, EVENT_RESET);
}
