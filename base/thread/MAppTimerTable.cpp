/*
 * Lets any thread ask for a timer while the slots are changed on the view's thread. Calls on that
 * thread arm at once; others put the arm in a list guarded by m_armLock and post one message for
 * the whole batch. ArmPostedTimers then empties the list, from the message or from SetView.
 */
#include "base/thread/MAppTimerTable.h"

#include "base/thread/MUIBridge.h"

#include <algorithm>

MAppTimerTable& MAppTimerTable::GetInstance()
{
    static MAppTimerTable* const table = new MAppTimerTable;
    return *table;
}

void MAppTimerTable::SetView(HWND view)
{
    // The owner is set first, so the waiting arms are made with the new view in place.
    SetOwner(view);
    if (MUIBridge::GetInstance().IsViewThread())
        ArmPostedTimers();
}

void MAppTimerTable::PostListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter)
{
    ArmOrWait({ListenerId(listener), listener, interval, parameter});
}

void MAppTimerTable::PostTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    ArmOrWait({id, nullptr, interval, parameter});
}

void MAppTimerTable::ArmPostedTimers()
{
    std::vector<TimerArm> arms;
    {
        // List and flag change under one hold, so an arm that comes later sees the flag clear and
        // posts again. The arming itself runs outside the lock.
        MLockGuard guard(&m_armLock);
        arms.swap(m_waitingArms);
        m_timerMessagePosted = false;
    }
    for (const TimerArm& arm : arms)
        Arm(arm);
}

void MAppTimerTable::EndListenerTimer(ITimerListener* listener)
{
    {
        // The waiting arm goes first; left in the list, it would later start a timer for a
        // listener that is gone.
        MLockGuard guard(&m_armLock);
        std::erase_if(m_waitingArms, [listener](const TimerArm& arm) { return arm.listener == listener; });
    }
    Stop(ListenerId(listener));
}

void MAppTimerTable::ArmOrWait(const TimerArm& arm)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    if (bridge.IsViewThread())
    {
        // Made later, a waiting arm with the same id would overwrite this newer one.
        ArmPostedTimers(); // the arms that wait came first
        Arm(arm);
        return;
    }
    bool post = false;
    {
        MLockGuard guard(&m_armLock);
        const auto same = std::find_if(m_waitingArms.begin(), m_waitingArms.end(),
                                       [&arm](const TimerArm& waiting) { return waiting.id == arm.id; });
        if (same != m_waitingArms.end())
            *same = arm;
        else
            m_waitingArms.push_back(arm);
        // Only the thread that finds the flag clear posts; later arms ride on that message.
        post = !m_timerMessagePosted;
        m_timerMessagePosted = true;
    }
    if (post && !bridge.PostTimerMessage())
    {
        // With the flag cleared, the next waiting arm tries to post again.
        MLockGuard guard(&m_armLock);
        m_timerMessagePosted = false; // the arms wait for the view
    }
}

void MAppTimerTable::Arm(const TimerArm& arm)
{
    if (arm.listener)
        SetListenerTimer(arm.listener, arm.interval, arm.parameter);
    else
        SetTimer(arm.id, arm.interval, arm.parameter);
}
