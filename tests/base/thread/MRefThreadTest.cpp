#include "base/thread/MRefThread.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/KernelObject.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>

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

// A thread that runs until it is cancelled (one never cancelled fails the test at the wait limit), then does
// its last deed: it starts another such thread, or sends to the waiting thread's window.
class Blocker : public zentlib::MRefThread
{
public:
    enum class Last
    {
        Nothing,
        StartsAnother,
        SendsToWindow,
    };

    static inline std::atomic<int> s_alive{0};
    static inline std::atomic<int> s_uncancelled{0};
    static inline HWND s_window = nullptr;

    explicit Blocker(Last last) : m_last(last) { ++s_alive; }
    ~Blocker() override
    {
        CloseHandle(m_cancelled);
        --s_alive;
    }

    static void StartOne(Last last)
    {
        auto* thread = new Blocker(last);
        EXPECT_NE(thread->Start(), nullptr);
        thread->Release();
    }

    int Run() override
    {
        if (WaitForSingleObject(m_cancelled, tovix::test::kWaitLimitMs) != WAIT_OBJECT_0)
            ++s_uncancelled;
        if (m_last == Last::StartsAnother)
            StartOne(Last::Nothing);
        if (m_last == Last::SendsToWindow)
            SendMessageW(s_window, WM_USER, 0, 0);
        return 0;
    }
    void Cancel() override { SetEvent(m_cancelled); }

private:
    const Last m_last;
    HANDLE m_cancelled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

LRESULT CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static_cast<void>(window);
    if (message == WM_USER)
        return 1;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The exit's wait: every thread that runs is cancelled, one a cancelled thread starts as it ends too, a send
// to the waiting thread is served meanwhile, and it returns only once each is gone.
TEST(MRefThread, TheWaitForAllCancelsEveryRunningThreadAndReturnsOnceEachIsGone)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountingProcedure;
    windowClass.lpszClassName = u"WaitingOwner";
    RegisterClassW(&windowClass);
    Blocker::s_window =
        CreateWindowExW(0, u"WaitingOwner", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(Blocker::s_window, nullptr);
    for (const Blocker::Last last :
         {Blocker::Last::Nothing, Blocker::Last::StartsAnother, Blocker::Last::SendsToWindow})
        Blocker::StartOne(last);
    EXPECT_GE(zentlib::MRefThread::RunningCount(), 3);

    zentlib::MRefThread::CancelAndWaitForAll();

    EXPECT_EQ(zentlib::MRefThread::RunningCount(), 0);
    EXPECT_EQ(Blocker::s_alive.load(), 0) << "each was released by its thread";
    EXPECT_EQ(Blocker::s_uncancelled.load(), 0);
    DestroyWindow(Blocker::s_window);
}

} // namespace
