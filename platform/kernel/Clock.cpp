/*
 * Supplies time, sleeping and timed waits through one Clock interface, in a real form and in one
 * moved by hand. CurrentClock returns the clock that a ScopedClock has put in g_current, or else
 * the real one. TestClock's Advance moves the time and wakes the waits that Register has listed,
 * and each then compares the new ticks with its deadline. The list's lock is taken before a
 * waiter's own, never after it.
 */
#include "platform/kernel/Clock.h"

#include <cassert>
#include <thread>

namespace kernel
{
namespace
{

class RealClock : public Clock
{
public:
    ULONGLONG Ticks() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    void Sleep(DWORD milliseconds) override
    {
        if (milliseconds == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }

    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, DWORD milliseconds,
                 const std::function<bool()>& ready) override
    {
        // INFINITE is a marker, not a length: taken as milliseconds it would end after about 49.7
        // days.
        if (milliseconds == INFINITE)
        {
            condition.wait(lock, ready);
            return true;
        }
        return condition.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    }
};

Clock& DefaultClock()
{
    static Clock* clock = new RealClock; // never destroyed: threads that outlive main still sleep and wait
    return *clock;
}

// Null stands for the real clock.
std::atomic<Clock*> g_current{nullptr};

} // namespace

Clock::~Clock() = default;

Clock& CurrentClock()
{
    Clock* clock = g_current.load(std::memory_order_acquire);
    return clock ? *clock : DefaultClock();
}

TestClock::TestClock(ULONGLONG startTicks, std::chrono::system_clock::time_point startTime)
    : m_ticks(startTicks), m_startTicks(startTicks), m_startTime(startTime)
{
}

ULONGLONG TestClock::Ticks()
{
    return m_ticks.load();
}

// Moves the shared time instead of blocking, so it can also end timed waits in other threads.
void TestClock::Sleep(DWORD milliseconds)
{
    Advance(milliseconds);
    std::this_thread::yield();
}

std::chrono::system_clock::time_point TestClock::Now()
{
    return m_startTime + std::chrono::milliseconds(m_ticks.load() - m_startTicks);
}

bool TestClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, DWORD milliseconds,
                        const std::function<bool()>& ready)
{
    if (milliseconds == INFINITE) // time cannot end it, so the clock need not know of it
    {
        condition.wait(lock, ready);
        return true;
    }
    // Registered without holding `lock`: Advance takes the waiters' locks while it holds the list's.
    lock.unlock();
    const ULONGLONG deadline = Register(lock.mutex(), &condition) + milliseconds;
    lock.lock();
    // ready is tested before the time, so a condition met right at the deadline still counts.
    // Starting at tick 1000 with 50 ms, the deadline is 1050: Advance(30) wakes the wait, which
    // goes on, and Advance(20) ends it.
    while (!ready())
    {
        // Advance moves the time before it takes this lock to wake us, so a change is never missed.
        if (m_ticks.load() >= deadline)
            return false;
        condition.wait(lock);
    }
    return true;
}

// The caller must not hold the mutex of a listed waiter, as it is locked here and would deadlock.
void TestClock::Advance(DWORD milliseconds)
{
    std::lock_guard<std::mutex> guard(m_waitersLock);
    m_ticks.fetch_add(milliseconds);
    for (std::size_t index = 0; index < m_waiterCount; ++index)
    {
        std::lock_guard<std::mutex> waiterGuard(*m_waiters[index].first);
        m_waiters[index].second->notify_all();
    }
}

// Blocks until that many finite waits have registered, counted as a running total. Their deadlines
// are fixed by then, so an Advance that follows counts towards them; INFINITE waits are not
// included.
void TestClock::AwaitTimedWaits(int count)
{
    std::unique_lock<std::mutex> guard(m_waitersLock);
    m_changed.wait(guard, [&] { return m_timedWaitsBegun >= count; });
}

int TestClock::TimedWaitsBegun()
{
    std::lock_guard<std::mutex> guard(m_waitersLock);
    return m_timedWaitsBegun;
}

// A pair stays listed after its wait ends, so its mutex and condition must outlive later Advance
// calls. Repeated waits on the same pair reuse the entry.
ULONGLONG TestClock::Register(std::mutex* mutex, std::condition_variable* condition)
{
    std::lock_guard<std::mutex> guard(m_waitersLock);
    const auto pair = std::make_pair(mutex, condition);
    bool known = false;
    for (std::size_t index = 0; index < m_waiterCount && !known; ++index)
        known = m_waiters[index] == pair;
    assert(known || m_waiterCount < m_waiters.size()); // a handful of kernel-wide locks, never more
    if (!known && m_waiterCount < m_waiters.size())
        m_waiters[m_waiterCount++] = pair;
    ++m_timedWaitsBegun;
    m_changed.notify_all();
    // Read under the list's lock, so an Advance falls either wholly before this start time or
    // after the waiter is listed.
    return m_ticks.load();
}

// Keeps the pointer it replaces, null included, for the destructor to put back. Nested scopes must
// therefore end in reverse order, and clock must outlive its use through CurrentClock.
ScopedClock::ScopedClock(Clock& clock) : m_previous(g_current.exchange(&clock))
{
}

ScopedClock::~ScopedClock()
{
    g_current.store(m_previous);
}

} // namespace kernel
