/*
 * Supplies the real clock, a virtual one for tests, and the pointer that selects between them.
 * RealClock passes calls on to the standard library. TestClock keeps a tick count that only
 * Advance moves, and a linked list of timed waits that Advance wakes so that each compares its
 * deadline with the new time. The lock order is the list's lock first, then a waiter's.
 */
#include "platform/kernel/detail/Clock.h"

#include <thread>

namespace tovix::kernel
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
        // INFINITE is a marker, not a length of time; taken as a number it would end the wait
        // after some 49.7 days.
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

// Null stands for the default clock, so nothing has to be installed before the first call.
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

void TestClock::Sleep(DWORD milliseconds)
{
    Advance(milliseconds);
    std::this_thread::yield();
}

std::chrono::system_clock::time_point TestClock::Now()
{
    return m_startTime + std::chrono::milliseconds(m_ticks.load() - m_startTicks);
}

bool TestClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                        DWORD milliseconds, const std::function<bool()>& ready)
{
    if (milliseconds == INFINITE) // time cannot end it, so the clock need not know of it
    {
        condition.wait(lock, ready);
        return true;
    }
    // Linked in and out without holding `lock`: Advance takes the waiters' locks while it holds the list's.
    Waiter waiter{lock.mutex(), &condition, nullptr};
    lock.unlock();
    // With the ticks at 1000 and a time-out of 5000 the deadline is 6000, and an Advance of 5000
    // reaches it exactly. Register reads the ticks under the list's lock, so a later Advance is
    // sure to find this waiter.
    const ULONGLONG deadline = Register(waiter) + milliseconds;
    lock.lock();
    bool signalled = true;
    // ready() is asked before the deadline, so a signal wins over a time-out that falls together
    // with it, and a wait of 0 ms still tries once. It may take the signal, so it is not called
    // again after answering true.
    while (!ready())
    {
        // Advance moves the time before it takes this lock to wake us, so a change is never missed.
        if (m_ticks.load() >= deadline)
        {
            signalled = false;
            break;
        }
        condition.wait(lock);
    }
    // Unregister needs the list's lock; asking for it with this lock held could deadlock with
    // Advance. The caller gets its lock back held.
    lock.unlock();
    Unregister(waiter);
    lock.lock();
    return signalled;
}

void TestClock::Advance(DWORD milliseconds)
{
    // Held through the whole loop, so no waiter can unlink itself and leave its stack frame while
    // the list is walked. The caller must not hold a lock that a waiter uses, since each is taken
    // here.
    std::lock_guard<std::mutex> guard(m_waitersLock);
    m_ticks.fetch_add(milliseconds);
    for (Waiter* waiter = m_waiters; waiter; waiter = waiter->next)
    {
        std::lock_guard<std::mutex> waiterGuard(*waiter->mutex);
        waiter->condition->notify_all();
    }
}

bool TestClock::AwaitTimedWaits(int count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_waitersLock);
    // The count never goes down, so waits that have already ended are included.
    return m_waitBegun.wait_for(guard, limit, [&] { return m_timedWaitsBegun >= count; });
}

int TestClock::TimedWaitsBegun()
{
    std::lock_guard<std::mutex> guard(m_waitersLock);
    return m_timedWaitsBegun;
}

ULONGLONG TestClock::Register(Waiter& waiter)
{
    std::lock_guard<std::mutex> guard(m_waitersLock);
    waiter.next = m_waiters;
    m_waiters = &waiter;
    ++m_timedWaitsBegun;
    m_waitBegun.notify_all();
    return m_ticks.load();
}

void TestClock::Unregister(Waiter& waiter)
{
    std::lock_guard<std::mutex> guard(m_waitersLock);
    // Walks the links rather than the nodes, so removing the first waiter needs no case of its
    // own.
    for (Waiter** link = &m_waiters; *link; link = &(*link)->next)
    {
        if (*link == &waiter)
        {
            *link = waiter.next;
            return;
        }
    }
}

// Scopes that nest must end in reverse order, since each puts back the clock it found.
ScopedClock::ScopedClock(Clock& clock) : m_previous(g_current.exchange(&clock)) {}

ScopedClock::~ScopedClock()
{
    g_current.store(m_previous);
}

} // namespace tovix::kernel
