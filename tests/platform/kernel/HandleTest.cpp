/*
 * Exercises the life of handles: opening, closing, the refusal of stale or wrong-kind values, and
 * a close in the middle of a wait, then the per-thread last error. Handle counts are compared with
 * one taken at the start of the test, so handles open elsewhere do not matter. The wait test runs
 * on a test clock, so its five seconds pass only when the test advances them.
 */
#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/KernelObject.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

// Adds nothing to its base, so it stands for an object that has a handle but is neither an event
// nor a thread.
class PlainObject : public tovix::kernel::KernelObject
{
};

TEST(Handles, ClosedOrUnknownHandlesFailWithInvalidHandle)
{
    const std::size_t before = tovix::kernel::OpenHandleCount();
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(event, INVALID_HANDLE_VALUE);
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before + 1);
    EXPECT_EQ(CloseHandle(event), TRUE);
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before);

    struct Row
    {
        const char* name;
        HANDLE handle;
    };
    const Row rows[] = {{"closed", event}, {"null", nullptr}, {"invalid", INVALID_HANDLE_VALUE}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Reset for each row, so the error read after CloseHandle must come from that call.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CloseHandle(row.handle), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(WaitForSingleObject(row.handle, 0), WAIT_FAILED);
        EXPECT_EQ(SetEvent(row.handle), FALSE);
    }

    // A new handle never takes the value of a closed one, so a stale handle cannot reach a new object.
    HANDLE next = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    EXPECT_NE(next, event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    CloseHandle(next);
}

TEST(Handles, ObjectsThatCannotBeWaitedOnAndWrongKindsAreRefused)
{
    HANDLE plain = tovix::kernel::AllocateHandle(std::make_shared<PlainObject>());
    ASSERT_NE(plain, nullptr);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(plain, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetEvent(plain), FALSE); // not an event
    DWORD code = 0;
    EXPECT_EQ(GetExitCodeThread(plain, &code), FALSE); // not a thread
    // The object is found when asked for by its own type, so the refusals above come from its kind
    // and not from a bad handle.
    EXPECT_EQ(tovix::kernel::LookupHandleAs<PlainObject>(plain) != nullptr, true);
    EXPECT_EQ(CloseHandle(plain), TRUE);

    EXPECT_EQ(tovix::kernel::AllocateHandle(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Handles, ClosingAnEventWhileAnotherThreadWaitsOnItIsSafe)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(event, 5000); });
    // The clock may move only after the timed wait has begun. Advanced earlier, the deadline would
    // be counted from the later time and not be reached.
    ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    EXPECT_EQ(CloseHandle(event), TRUE); // the waiter keeps the event until its wait ends
    clock.Advance(5000);
    waiter.join();
    EXPECT_EQ(result, WAIT_TIMEOUT);
}

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    // Not zero at first, so the ERROR_SUCCESS expected below must have been read by the other
    // thread.
    DWORD seenOnOther = 1;
    std::thread other(
        [&]
        {
            seenOnOther = GetLastError();
            SetLastError(ERROR_ACCESS_DENIED);
        });
    other.join();
    EXPECT_EQ(seenOnOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
