#pragma once

#include "base/thread/MLock.h"
#include "base/thread/MWinTimer.h"

#include <vector>

// The program-wide timer table, driven by the view's window timers (the view's WM_TIMER handler hands the
// id to OnTimer). It belongs to the view's thread, where arms are made at once; from another thread, or
// before there is a view, an arm waits (a later arm of the same timer replaces it) and is made when the view
// handles MUIBridge::kTimerMessage or is set.
class MAppTimerTable : public MWinTimer
{
public:
    // Made on first use (it becomes the process-wide timer manager then); never destroyed.
    static MAppTimerTable& GetInstance();

    // The view whose window timers drive the table (MUIApp::SetView sets it with the bridge's); null: none.
    // Set on the view's thread, it makes the waiting arms.
    void SetView(HWND view);

    // From any thread.
    void PostListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter);
    void PostTimer(INT_PTR id, UINT interval, INT_PTR parameter);
    // For the view's handler of kTimerMessage: makes the waiting arms in the order they came.
    void ArmPostedTimers();
    // On the view's thread, for a listener about to go: forgets its waiting arm and ends its timer.
    void EndListenerTimer(ITimerListener* listener);

private:
    struct TimerArm
    {
        INT_PTR id;
        ITimerListener* listener; // null for a numbered timer
        UINT interval;
        INT_PTR parameter;
    };

    MAppTimerTable() = default;
    void ArmOrWait(const TimerArm& arm);
    void Arm(const TimerArm& arm);

    zentlib::MLock m_armLock;
    std::vector<TimerArm> m_waitingArms;
    bool m_timerMessagePosted = false;
};
