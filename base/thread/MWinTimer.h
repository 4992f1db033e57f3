#pragma once

// The timer table driven by window timers of an owner window (the view): each slot is backed by SetTimer on
// the owner with the slot's id and interval, and the owner's WM_TIMER handler hands the id to OnTimer. Until
// the owner is set, only the table changes.

#include "base/thread/ITimer.h"

class MWinTimer : public ITimer
{
public:
    MWinTimer();
    // Clears the owner (its window timers go with the window).
    ~MWinTimer() override;

    // The window whose timers drive the table; NULL detaches it (running window timers are left to it).
    void SetOwner(HWND owner);
    HWND GetOwner() const;

    // Re-arming with the same id, interval and parameter changes nothing, so the running window timer is not
    // restarted; otherwise the table changes and the owner's timer is (re)armed with the id and interval.
    // false when the table is full (no window timer is armed then).
    bool SetListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter) override;
    bool SetTimer(INT_PTR id, UINT interval, INT_PTR parameter) override;
    // Frees the slot and kills the owner's timer of that id.
    void KillTimer(INT_PTR id) override;

private:
    // Arms the slot and its window timer unless the slot already runs with these values.
    bool ArmWithWindow(INT_PTR id, UINT interval, INT_PTR parameter, ITimerListener* listener);

    HWND m_owner = nullptr;
};
