/*
 * Checks events, waits, sleeping and the tick count, partly with real threads and partly on a
 * virtual clock. With a TestClock in use, time moves through Advance and Sleep, so long time-outs
 * finish at once and end at exact ticks. Results written by a thread are read after join or
 * through atomics. Waits for a thread's reply have a limit, while INFINITE is used where the test
 * itself sets the event.
 */
#include "platform/kernel/Kernel.h"

#include "platform/kernel/detail/Clock.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

TEST(Events, AutoResetKeepsOnePendingSignalAndManualResetStaysSet)
{
    struct Row
    {
        const char* name;
        BOOL manualReset;
        std::vector<DWORD> afterTwoSets; // results of successive waits with no time-out
    };
    const Row rows[] = {
        {"auto-reset", FALSE, {WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_TIMEOUT}},
        {"manual-reset", TRUE, {WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HANDLE event = CreateEventW(nullptr, row.manualReset, FALSE, nullptr);
        ASSERT_NE(event, nullptr);
        // A time-out of 0 polls the event without blocking.
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        // Two sets come before the first wait. An auto-reset event merges them into one signal,
        // which the first wait uses up; a manual-reset event stays set until EVENT_RESET.
        EXPECT_EQ(EventModify(event, EVENT_SET), TRUE);
        EXPECT_EQ(SetEvent(event), TRUE);
        for (DWORD expected : row.afterTwoSets)
            EXPECT_EQ(WaitForSingleObject(event, 0), expected);
        EXPECT_EQ(EventModify(event, EVENT_RESET), TRUE);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        // 7 is neither of the two actions used above, so the call must be refused.
        EXPECT_EQ(EventModify(event, 7), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        CloseHandle(event);
    }

    HANDLE initiallySet = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_TIMEOUT);
    CloseHandle(initiallySet);

    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"named"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
}

TEST(Events, OneSetOfAnAutoResetEventReleasesExactlyOneWaiter)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Each waiter reports through this event after raising the count, so the count is current once
    // the wait for it returns.
    HANDLE woke = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back(
            [&]
            {
                WaitForSingleObject(event, INFINITE); // the wait without an end is tested: the test sets it
                ++released;
                SetEvent(woke);
            });
    }
    for (int expected = 1; expected <= 3; ++expected)
    {
        // The next set has to wait for the last waiter's report. Two sets in a row could merge
        // into one signal and leave a thread waiting forever. A set that comes before a thread
        // waits is kept for it.
        SetEvent(event);
        EXPECT_EQ(WaitForSingleObject(woke, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
        EXPECT_EQ(released.load(), expected); // nobody else can pass before the next set
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    CloseHandle(event);
    CloseHandle(woke);
}

TEST(Events, ManualResetReleasesEveryWaiter)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<std::thread> waiters;
    std::atomic<int> released{0};
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back(
            [&]
            {
                if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) // set by the test below
                    ++released;
            });
    // No thread needs to be waiting yet: the event is never reset, so late ones pass as well.
    SetEvent(event);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 4);
    CloseHandle(event);
}

class TestClockWaits : public ::testing::Test
{
protected:
    // The clock stands above its user, so it is built first and destroyed last.
    tovix::kernel::TestClock clock{1000};
    tovix::kernel::ScopedClock use{clock};
};

TEST_F(TestClockWaits, AWaitTimesOutOnlyWhenVirtualTimeHasPassedIt)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD result = 0;
    DWORD endedAt = 0;
    std::thread waiter(
        [&]
        {
            result = WaitForSingleObject(event, 5000);
            endedAt = GetTickCount();
        });
    // The wait has to begin at tick 1000 before time moves, or its end would lie later than 6000.
    ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    // This reaches 5999, one short of the end at 1000 + 5000. The Sleep below supplies the last
    // millisecond.
    clock.Advance(4999);
    Sleep(1); // Sleep moves virtual time too
    waiter.join();
    EXPECT_EQ(result, WAIT_TIMEOUT);
    EXPECT_EQ(endedAt, 6000u);
    CloseHandle(event);
}

TEST_F(TestClockWaits, ASetBeforeTheTimeOutEndsTheWaitWithoutTimePassing)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(event, 5000); });
    // It does not matter whether the thread is waiting yet: an early set stays pending and ends
    // the wait just the same.
    SetEvent(event);
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount(), 1000u);
    CloseHandle(event);
}

TEST_F(TestClockWaits, SleepAdvancesTicksAndTheTimeOfDay)
{
    SYSTEMTIME before{};
    GetSystemTime(&before);
    EXPECT_EQ(before.wYear, 2026);
    EXPECT_EQ(before.wMonth, 1);
    EXPECT_EQ(before.wDay, 1);
    EXPECT_EQ(before.wDayOfWeek, 4); // a Thursday
    EXPECT_EQ(before.wHour, 0);

    // 61500 ms is 1 minute, 1 second and 500 ms. Ticks go from 1000 to 62500, while the time of
    // day counts from midnight without the initial 1000.
    Sleep(61500);
    EXPECT_EQ(GetTickCount(), 62500u);
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wMinute, 1);
    EXPECT_EQ(utc.wSecond, 1);
    EXPECT_EQ(utc.wMilliseconds, 500);

    SYSTEMTIME local{};
    GetLocalTime(&local); // zones differ from UTC by whole quarter hours
    EXPECT_EQ(local.wSecond, utc.wSecond);
    EXPECT_EQ(local.wMilliseconds, utc.wMilliseconds);
}

TEST(Ticks, WrapAfterAbout49DaysAndUnsignedDifferencesStillHold)
{
    // 0xFFFFFF00 + 0x200 passes 32 bits and leaves 0x100 as the tick count. Subtracting the start
    // from that modulo 2^32 still gives 0x200.
    tovix::kernel::TestClock clock{0xFFFFFF00ull};
    tovix::kernel::ScopedClock use{clock};
    const DWORD start = GetTickCount();
    Sleep(0x200);
    const DWORD now = GetTickCount();
    EXPECT_LT(now, start);
    EXPECT_EQ(static_cast<DWORD>(now - start), 0x200u);
}

} // namespace
