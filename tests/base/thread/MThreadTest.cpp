#include "base/thread/MThread.h"

#include "base/thread/MRefData.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/KernelObject.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// Run and OnExit write into the object, so a destructor that freed it under them shows up under
// AddressSanitizer.
class Recorder : public zentlib::MThread
{
public:
    explicit Recorder(std::atomic<int>& finished) : m_finished(finished) {}
    ~Recorder() override { WaitForExit(); }

    void Run() override
    {
        for (int i = 0; i < 100; ++i)
            m_steps[i % 8] += i;
    }
    void OnExit() override
    {
        Sleep(0);
        m_steps[0] = 0;
        ++m_finished;
    }

private:
    std::atomic<int>& m_finished;
    int m_steps[8] = {};
};

TEST(MThread, DestroyedRightAfterStartItWaitsForRunAndOnExit)
{
    const std::size_t before = tovix::kernel::OpenHandleCount();
    std::atomic<int> finished{0};
    for (int round = 0; round < 20; ++round)
    {
        auto thread = std::make_unique<Recorder>(finished);
        EXPECT_TRUE(thread->Start());
        EXPECT_FALSE(thread->Start()); // one thread per object
        thread.reset();
        EXPECT_EQ(finished.load(), round + 1);
    }
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before);

    {
        Recorder neverStarted(finished);
        EXPECT_EQ(neverStarted.RunState(), 0);
    }
    EXPECT_EQ(finished.load(), 20);
}

// A Run that ignores every request to stop until the test lets it go.
class Stubborn : public zentlib::MThread
{
public:
    explicit Stubborn(HANDLE release) : m_release(release) {}
    ~Stubborn() override { WaitForExit(); }

    void Run() override
    {
        // NOTE: no timed wait, which the test's clock would count and end: the test releases it.
        WaitForSingleObject(m_release, INFINITE);
        m_afterRelease = 1; // still the object's own memory
    }

private:
    HANDLE m_release;
    int m_afterRelease = 0;
};

TEST(MThread, AThreadThatDoesNotEndIsPolledFor5000MsThenWaitedFor)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const std::size_t before = tovix::kernel::OpenHandleCount();

    auto* thread = new Stubborn(release);
    ASSERT_TRUE(thread->Start());
    const DWORD start = GetTickCount();
    std::atomic<bool> destroyed{false};
    std::thread owner(
        [&]
        {
            delete thread;
            destroyed = true;
        });
    for (int poll = 1; poll <= 50; ++poll) // let each 100 ms poll of the destructor time out
    {
        ASSERT_TRUE(clock.AwaitTimedWaits(poll, tovix::test::kWaitLimit));
        clock.Advance(100);
    }
    EXPECT_FALSE(destroyed.load()); // not freed while its thread runs

    SetEvent(release);
    owner.join();
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(GetTickCount() - start, 5000u);
    EXPECT_EQ(clock.TimedWaitsBegun(), 50); // then an unbounded wait, no 51st poll
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before);
    CloseHandle(release);
}

// Sets its event when the thread that touched it ends, after everything the thread did on its way out.
struct ThreadEndSignal
{
    HANDLE event = nullptr;
    ~ThreadEndSignal()
    {
        if (event)
            SetEvent(event);
    }
};
thread_local ThreadEndSignal t_threadEnd;

// Reference counted too: its Run lets go of the thread's reference, the last one once the creator has let go
// of its own, so it is destroyed on its own thread.
class SelfReleasing : public zentlib::MRefData, public zentlib::MThread
{
public:
    SelfReleasing(HANDLE go, HANDLE threadEnded) : m_go(go), m_threadEnded(threadEnded) {}
    ~SelfReleasing() override { WaitForExit(); }

    void Run() override
    {
        t_threadEnd.event = m_threadEnded;
        EXPECT_EQ(WaitForSingleObject(m_go, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
        Release();
    }
    void OnExit() override { m_exits = 1; }

private:
    HANDLE m_go;
    HANDLE m_threadEnded;
    int m_exits = 0;
};

TEST(MThread, DestroyedByItsOwnRunItIsNotTouchedAfterwards)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE threadEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const std::size_t before = tovix::kernel::OpenHandleCount();
    auto* thread = new SelfReleasing(go, threadEnded);
    thread->AddRef(); // the thread's
    ASSERT_TRUE(thread->Start());
    thread->Release();
    SetEvent(go);
    ASSERT_EQ(WaitForSingleObject(threadEnded, tovix::test::kWaitLimitMs),
              WAIT_OBJECT_0); // AddressSanitizer saw any late touch
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before);
    CloseHandle(go);
    CloseHandle(threadEnded);
}

} // namespace
