#pragma once

// The one clock behind Sleep, GetTickCount, GetLocalTime, GetSystemTime and every wait with a time-out. The
// real clock is the default; a test installs a TestClock so that "after 5000 ms" happens without waiting.

#include "platform/win/WinTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tovix::kernel
{

class Clock
{
public:
    virtual ~Clock();

    // Milliseconds since an arbitrary start, never going back.
    virtual ULONGLONG Ticks() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
    virtual std::chrono::system_clock::time_point Now() = 0;

    // Waits on `condition` (holding `lock`) until ready() or `milliseconds` (INFINITE: no limit) pass on this
    // clock. True when ready. ready() is called with `lock` held; whoever changes what it reads notifies
    // `condition`.
    virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                         DWORD milliseconds, const std::function<bool()>& ready) = 0;
};

// The clock every kernel call uses now.
Clock& CurrentClock();

// Virtual time: Sleep advances it at once, and a wait with a time-out ends when virtual time has passed it
// (through Sleep on any thread or Advance), not when real time has.
class TestClock : public Clock
{
public:
    explicit TestClock(
        ULONGLONG startTicks = 0,
        std::chrono::system_clock::time_point startTime = std::chrono::system_clock::time_point{
            std::chrono::seconds{1767225600}}); // 2026-01-01 00:00:00 UTC

    ULONGLONG Ticks() override;
    void Sleep(DWORD milliseconds) override;
    std::chrono::system_clock::time_point Now() override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, DWORD milliseconds,
                 const std::function<bool()>& ready) override;

    // Moves virtual time on and wakes the waits whose time has come.
    void Advance(DWORD milliseconds);

    // Blocks (in real time, at most `limit`) until `count` waits with a time-out have begun since the clock
    // was made, their deadlines fixed, so that a test can then move time past them; false when the limit
    // passed first.
    [[nodiscard]] bool AwaitTimedWaits(int count, std::chrono::milliseconds limit);
    int TimedWaitsBegun();

private:
    // A timed wait in progress, linked in while it lasts (it lives on the waiting thread's stack).
    struct Waiter
    {
        std::mutex* mutex;
        std::condition_variable* condition;
        Waiter* next;
    };

    // Links the wait in and answers the time it starts from.
    ULONGLONG Register(Waiter& waiter);
    void Unregister(Waiter& waiter);

    std::atomic<ULONGLONG> m_ticks;
    const ULONGLONG m_startTicks;
    const std::chrono::system_clock::time_point m_startTime;
    std::mutex m_waitersLock;
    Waiter* m_waiters = nullptr;
    int m_timedWaitsBegun = 0;
    std::condition_variable m_waitBegun;
};

// Installs a clock for the scope's lifetime, then puts the previous one back. Install it before the threads
// that use it start, and end the scope after they have stopped.
class ScopedClock
{
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

} // namespace tovix::kernel
