#include "base/thread/MRefThread.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/KernelObject.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

namespace
{

// Events the test owns, so that they outlive the thread object.
struct Signals
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE destroyed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE threadLetGo = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD runThread = 0;
    DWORD destroyThread = 0;
    bool ran = false;
    ~Signals()
    {
        CloseHandle(go);
        CloseHandle(destroyed);
        CloseHandle(threadLetGo);
    }
};

class Job : public zentlib::MRefThread
{
public:
    explicit Job(Signals& signals, bool waitForGo) : m_signals(signals), m_waitForGo(waitForGo) {}
    ~Job() override
    {
        m_signals.destroyThread = GetCurrentThreadId();
        SetEvent(m_signals.destroyed);
    }

    int Run() override
    {
        if (m_waitForGo)
        {
            EXPECT_EQ(WaitForSingleObject(m_signals.go, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
        }
        m_signals.runThread = GetCurrentThreadId();
        m_signals.ran = true;
        return 0;
    }

    LONG Release() override
    {
        const LONG count = MRefThread::Release();
        if (count == 1) // the thread has given its reference back; the creator's keeps the object
            SetEvent(m_signals.threadLetGo);
        return count;
    }

private:
    Signals& m_signals;
    const bool m_waitForGo;
};

TEST(MRefThread, ReleasedRightAfterStartItRunsToTheEndAndDiesOnItsThread)
{
    Signals signals;
    const std::size_t before = tovix::kernel::OpenHandleCount();
    auto* job = new Job(signals, true);
    ASSERT_NE(job->Start(), nullptr);
    job->Release();
    SetEvent(signals.go);
    ASSERT_EQ(WaitForSingleObject(signals.destroyed, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(signals.ran);
    EXPECT_EQ(signals.destroyThread, signals.runThread);
    EXPECT_NE(signals.destroyThread, GetCurrentThreadId());
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before);
}

TEST(MRefThread, NoHandleStaysOpenOnceTheThreadHasEnded)
{
    // A Run that returns at once ends before or after Start stores the handle; either way it is closed.
    Signals signals;
    const std::size_t before = tovix::kernel::OpenHandleCount();
    for (int round = 0; round < 50; ++round)
    {
        auto* job = new Job(signals, false);
        ASSERT_NE(job->Start(), nullptr);
        ASSERT_EQ(WaitForSingleObject(signals.threadLetGo, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
        EXPECT_EQ(tovix::kernel::OpenHandleCount(), before); // while the creator still holds the object
        EXPECT_EQ(job->Release(), 0);
    }
}

TEST(MRefThread, StartedAgainItKeepsTheNewThreadsHandleWhileThatThreadRuns)
{
    Signals signals;
    const std::size_t before = tovix::kernel::OpenHandleCount();
    auto* job = new Job(signals, true);
    SetEvent(signals.go);
    ASSERT_NE(job->Start(), nullptr);
    ASSERT_EQ(WaitForSingleObject(signals.threadLetGo, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);

    ResetEvent(signals.go);
    HANDLE second = job->Start();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT); // open, and its thread waits for go
    SetEvent(signals.go);
    ASSERT_EQ(WaitForSingleObject(signals.threadLetGo, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before);
    EXPECT_EQ(job->Release(), 0);
}

} // namespace
