#pragma once

// The program's timer table: ten slots, searched in index order, each a plain timer (a number delivered to
// the default callback) or a listener timer (whose identity is the listener's address, delivered to the
// listener). Ids and parameters are pointer-sized because listener ids are addresses. Every timer repeats
// until it is stopped. The table belongs to the UI thread.

#include "platform/win/WinTypes.h"

class ITimerListener
{
public:
    virtual ~ITimerListener();
    virtual int OnTimer(UINT interval, INT_PTR parameter) = 0;
};

// The default callback: (id, interval, parameter) -> the handler's answer.
using TimerCallback = int (*)(INT_PTR id, UINT interval, INT_PTR parameter);

class ITimer
{
public:
    static constexpr int kSlotCount = 10;

    // Resets the ten slots and makes this table the process-wide timer manager.
    ITimer();
    // Stops being the manager if it still is.
    virtual ~ITimer();
    ITimer(const ITimer&) = delete;
    ITimer& operator=(const ITimer&) = delete;

    virtual void SetDefaultCallback(TimerCallback callback);
    // The same as SetTimer with the listener's address as id; the slot delivers to the listener.
    virtual bool SetListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter);
    // An active slot with this id takes the new interval and parameter; otherwise the first free slot becomes
    // active (interval 0 is stored as 1, no listener). false, and nothing changes, when all ten are active.
    virtual bool SetTimer(INT_PTR id, UINT interval, INT_PTR parameter);
    // KillTimer, through the virtual call.
    virtual void Stop(INT_PTR id);
    // Frees the active slot with this id; an id without one is ignored.
    virtual void KillTimer(INT_PTR id);

    // Delivers an expiry: a plain slot to the default callback with (id, interval, parameter), a listener
    // slot to the listener's OnTimer(interval, parameter). 0 when no active slot has the id (or no callback
    // is set).
    int OnTimer(INT_PTR id);

    // The process-wide manager: the last table made that still exists; null before.
    static ITimer* GetManager();

protected:
    struct Slot
    {
        INT_PTR id = -1;
        UINT interval = 1;
        INT_PTR parameter = 0;
        bool active = false;
        ITimerListener* listener = nullptr;
    };

    // The active slot with the id, or null.
    Slot* FindActive(INT_PTR id);
    // Arms (or re-arms) a slot with the id; null when the table is full.
    Slot* Arm(INT_PTR id, UINT interval, INT_PTR parameter);
    static INT_PTR ListenerId(const ITimerListener* listener);

private:
    Slot m_slots[kSlotCount];
    TimerCallback m_callback = nullptr;
};

// SetListenerTimer on the process-wide manager; false without one.
bool StartListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter);
// Stop on the process-wide manager with the listener as id; nothing without one.
void StopListenerTimer(ITimerListener* listener);
