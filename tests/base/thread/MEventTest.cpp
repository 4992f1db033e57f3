/*
 * Checks that an event holds at most one unclaimed set, wakes another thread and gives up after
 * its time-out. Results start at a value the test must not end with, so a wait that never wrote
 * one fails.
 */
#include "base/thread/MEvent.h"

#include "platform/kernel/detail/Clock.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(MEvent, ASetNobodyWaitsForIsKeptOnceForTheNextWait)
{
    zentlib::MEvent event;
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    event.Set();
    event.Set();
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
}

TEST(MEvent, SetReleasesAWaiterOnAnotherThread)
{
    zentlib::MEvent event;
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] { result = event.Wait(tovix::test::kWaitLimitMs); });
    event.Set();
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
}

TEST(MEvent, AWaitWithATimeOutEndsWhenTheTimeHasPassed)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    zentlib::MEvent event;
    DWORD result = WAIT_OBJECT_0;
    std::thread waiter([&] { result = event.Wait(4000); });
    // The waiter must have begun its wait before the clock moves; an earlier advance would not
    // count towards its 4000 ms.
    ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    clock.Advance(4000);
    waiter.join();
    EXPECT_NE(result, WAIT_OBJECT_0);
}

} // namespace
