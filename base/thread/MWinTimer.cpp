/*
 * Keeps the inherited timer table and the owner window's timers in step. Both arming calls meet in
 * ArmWithWindow, which changes the table first and reaches the window only if that succeeded.
 * SetOwner just stores the window and moves no timers.
 */
#include "base/thread/MWinTimer.h"

#include "platform/window/Messages.h"

MWinTimer::MWinTimer() = default;

MWinTimer::~MWinTimer()
{
    m_owner = nullptr;
}

void MWinTimer::SetOwner(HWND owner)
{
    m_owner = owner;
}

HWND MWinTimer::GetOwner() const
{
    return m_owner;
}

bool MWinTimer::SetListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter)
{
    return ArmWithWindow(ListenerId(listener), interval, parameter, listener);
}

bool MWinTimer::SetTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    return ArmWithWindow(id, interval, parameter, nullptr);
}

void MWinTimer::KillTimer(INT_PTR id)
{
    ITimer::KillTimer(id);
    if (m_owner)
        ::KillTimer(m_owner, static_cast<UINT_PTR>(id));
}

bool MWinTimer::ArmWithWindow(INT_PTR id, UINT interval, INT_PTR parameter, ITimerListener* listener)
{
    // An interval of 0 is compared and armed as 1, while the table call still gets the 0.
    const UINT stored = interval == 0 ? 1 : interval;
    const Slot* running = FindActive(id);
    if (running && running->interval == stored && running->parameter == parameter &&
        running->listener == listener)
        return true;
    const bool armed = listener ? ITimer::SetListenerTimer(listener, interval, parameter)
                                : ITimer::SetTimer(id, interval, parameter);
    if (!armed)
        return false;
    // Arming an id the window already uses replaces that timer, so no kill is needed first.
    if (m_owner)
        ::SetTimer(m_owner, static_cast<UINT_PTR>(id), stored, nullptr);
    return true;
}
