/*
 * Keeps timers in a fixed array of slots and routes each expiry to a listener or to the default
 * callback. Nothing here measures time: whoever drives the table calls OnTimer with the expired
 * id. The constructor publishes the table in a global pointer, through which the free functions at
 * the end reach it.
 */
#include "base/thread/ITimer.h"

#include <atomic>

namespace
{

// Only this pointer is atomic; the slots have no lock.
std::atomic<ITimer*> g_manager{nullptr};

} // namespace

ITimerListener::~ITimerListener() = default;

ITimer::ITimer()
{
    g_manager.store(this);
}

ITimer::~ITimer()
{
    // The exchange needs a variable it can write to. It succeeds only while this table is still
    // the manager, so a newer one stays in place.
    ITimer* self = this;
    g_manager.compare_exchange_strong(self, nullptr); // NOTE: a manager that is gone is never handed out
}

ITimer* ITimer::GetManager()
{
    return g_manager.load();
}

void ITimer::SetDefaultCallback(TimerCallback callback)
{
    m_callback = callback;
}

bool ITimer::SetListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter)
{
    // Arm leaves a newly taken slot without a listener, so the listener is set after it.
    Slot* slot = Arm(ListenerId(listener), interval, parameter);
    if (slot)
        slot->listener = listener;
    return slot != nullptr;
}

bool ITimer::SetTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    return Arm(id, interval, parameter) != nullptr;
}

void ITimer::Stop(INT_PTR id)
{
    KillTimer(id);
}

void ITimer::KillTimer(INT_PTR id)
{
    // The other fields stay as they were; Arm overwrites them all when it takes the slot again.
    if (Slot* slot = FindActive(id))
        slot->active = false;
}

int ITimer::OnTimer(INT_PTR id)
{
    // An expiry that arrives after its timer was stopped finds no slot and is dropped.
    const Slot* slot = FindActive(id);
    if (!slot)
        return 0;
    // The arguments are read before the call and the slot is not touched afterwards, so a handler
    // may stop or re-arm its own timer.
    if (slot->listener)
        return slot->listener->OnTimer(slot->interval, slot->parameter);
    return m_callback ? m_callback(slot->id, slot->interval, slot->parameter) : 0;
}

ITimer::Slot* ITimer::FindActive(INT_PTR id)
{
    for (Slot& slot : m_slots)
    {
        if (slot.active && slot.id == id)
            return &slot;
    }
    return nullptr;
}

ITimer::Slot* ITimer::Arm(INT_PTR id, UINT interval, INT_PTR parameter)
{
    const UINT stored = interval == 0 ? 1 : interval;
    // Looking for the id first keeps it from being active in two slots.
    if (Slot* slot = FindActive(id))
    {
        slot->interval = stored;
        slot->parameter = parameter;
        return slot;
    }
    for (Slot& slot : m_slots)
    {
        if (!slot.active)
        {
            slot = Slot{id, stored, parameter, true, nullptr};
            return &slot;
        }
    }
    return nullptr;
}

INT_PTR ITimer::ListenerId(const ITimerListener* listener)
{
    return reinterpret_cast<INT_PTR>(listener);
}

bool StartListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter)
{
    ITimer* manager = ITimer::GetManager();
    return manager && manager->SetListenerTimer(listener, interval, parameter);
}

void StopListenerTimer(ITimerListener* listener)
{
    // This must be the same cast as in ListenerId, or the id would not match the armed slot.
    if (ITimer* manager = ITimer::GetManager())
        manager->Stop(reinterpret_cast<INT_PTR>(listener));
}
