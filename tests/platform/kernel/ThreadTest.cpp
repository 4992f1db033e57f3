/*
 * Takes threads through their whole life: creation, exit code, ids, stack size and a process exit
 * while some still run. The procedures get their data through the void pointer, and the tests wait
 * on an event or on the thread handle before that data goes out of scope. Handle counts start
 * after the shared events exist, so only thread handles make a difference to them.
 */
#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/KernelObject.h"
#include "platform/kernel/detail/ThreadStacks.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include <pthread.h>

namespace
{

// Two events that steer WaitAtGate: the first is manual-reset and stays set once signalled, the
// second is auto-reset and satisfies one wait. The destructor closes both, so a thread must be
// past its last use of the gate before the gate goes out of scope.
struct Gate
{
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    ~Gate()
    {
        CloseHandle(release);
        CloseHandle(done);
    }
};

// Records its own id, blocks until the gate is released or the limit passes, then signals that it
// is through. The 42 is what GetExitCodeThread reports afterwards.
DWORD WaitAtGate(LPVOID parameter)
{
    auto* gate = static_cast<Gate*>(parameter);
    gate->id = GetCurrentThreadId();
    WaitForSingleObject(gate->release, tovix::test::kWaitLimitMs);
    SetEvent(gate->done);
    return 42;
}

TEST(Threads, ExitCodeIsStillActiveUntilTheProcedureReturns)
{
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    // Nothing has released the gate yet, so the procedure is still inside its wait and has no exit
    // code of its own.
    EXPECT_EQ(GetExitCodeThread(thread, &code), TRUE);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(gate.release);
    EXPECT_EQ(WaitForSingleObject(thread, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0); // an ended thread stays signalled
    EXPECT_EQ(GetExitCodeThread(thread, &code), TRUE);
    EXPECT_EQ(code, 42u);
    // Compared only after the wait on the thread handle, when the thread's write to the gate is
    // complete.
    EXPECT_EQ(gate.id, id);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(CloseHandle(thread), TRUE);
}

TEST(Threads, AHandleClosedWhileItsThreadRunsLeavesTheThreadRunning)
{
    Gate gate;
    const std::size_t before = tovix::kernel::OpenHandleCount();
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(CloseHandle(thread), TRUE);
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before); // the thread lives on without its handle
    SetEvent(gate.release);
    // With the thread's handle gone, this event is how the test learns that the procedure got past
    // the gate. Without the wait the gate could be destroyed while the thread still uses it.
    EXPECT_EQ(WaitForSingleObject(gate.done, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
}

// Its event is auto-reset, so each successful wait uses up one signal and a missing thread would
// show as a timeout.
struct Finished
{
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~Finished() { CloseHandle(done); }
};

DWORD SignalDone(LPVOID parameter)
{
    SetEvent(static_cast<Finished*>(parameter)->done);
    return 0;
}

TEST(Threads, ManyShortThreadsLeaveNoHandleBehind)
{
    Finished finished;
    const std::size_t before = tovix::kernel::OpenHandleCount();
    for (int round = 0; round < 100; ++round)
    {
        HANDLE thread = CreateThread(nullptr, 0, SignalDone, &finished, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // Even rounds wait and then close, odd rounds close at once, so a handle is closed both
        // after and possibly before its thread has ended.
        if (round % 2 == 0)
        {
            EXPECT_EQ(WaitForSingleObject(thread, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
            CloseHandle(thread);
        }
        else
        {
            CloseHandle(thread); // closed at once: the thread ends on its own
        }
        EXPECT_EQ(WaitForSingleObject(finished.done, tovix::test::kWaitLimitMs),
                  WAIT_OBJECT_0); // one signal per round
    }
    EXPECT_EQ(tovix::kernel::OpenHandleCount(), before);
}

TEST(Threads, CreationFlagsAndMissingProceduresAreRefused)
{
    Finished finished;
    // A non-zero creation flag is refused as not implemented, while a missing procedure is an
    // invalid parameter.
    EXPECT_EQ(CreateThread(nullptr, 0, SignalDone, &finished, 0x4, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Threads, ThreadIdsAreDistinctAndStable)
{
    std::vector<DWORD> ids(8, 0);
    std::vector<HANDLE> threads;
    // Each thread writes through the address of its own slot, so the vector must not grow until
    // all of them have been waited for. The push_back further down could move the storage.
    for (DWORD& id : ids)
    {
        threads.push_back(CreateThread(
            nullptr, 0,
            [](LPVOID slot) -> DWORD
            {
                *static_cast<DWORD*>(slot) = GetCurrentThreadId();
                // Asks a second time, so an exit code of 1 would mean that the id changed within
                // the thread.
                return GetCurrentThreadId() == *static_cast<DWORD*>(slot) ? 0 : 1;
            },
            &id, 0, nullptr));
    }
    for (HANDLE thread : threads)
    {
        EXPECT_EQ(WaitForSingleObject(thread, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
        // Starts at 9, so a failed query cannot pass for an exit code of 0.
        DWORD code = 9;
        GetExitCodeThread(thread, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(thread);
    }
    ids.push_back(GetCurrentThreadId());
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_NE(ids[i], 0u);
        // Starting at i + 1 compares each pair once: nine ids, the test's own included, make 36
        // pairs.
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE(ids[i], ids[j]);
    }
}

// Gives the calling thread's stack size as pthreads reports it, or 0 if the attributes cannot be
// read. It must therefore run on the thread that is being measured. The attribute object is
// destroyed once it has been filled, since it may hold memory of its own.
std::size_t OwnStackSize()
{
    pthread_attr_t attributes;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

TEST(Threads, TheProgramsAndThePlatformsOwnThreadsGetThePhonesStack)
{
    std::size_t size = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID out) -> DWORD
        {
            *static_cast<std::size_t*>(out) = OwnStackSize();
            return 0;
        },
        &size, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread writes into a local variable of this test, so the wait has no limit.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(size, tovix::kernel::kThreadStackBytes);

    std::size_t platformSize = 0;
    // This thread is not made by CreateThread yet is expected to have the same stack, which is why
    // it comes after the first CreateThread call.
    std::thread([&platformSize] { platformSize = OwnStackSize(); }).join();
    EXPECT_EQ(platformSize, tovix::kernel::kThreadStackBytes) << "from the first CreateThread on";
}

// Waits on an event whose handle stays in this function, so nothing sets it and the thread is
// still blocked when the process exits.
DWORD BlockForever(LPVOID)
{
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    WaitForSingleObject(never, INFINITE);
    return 0;
}

TEST(ThreadsDeathTest, TheProcessEndsCleanlyWhileThreadsStillRun)
{
    // A fresh process: exit must neither abort on a joinable thread nor report a leak.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One thread runs on without a handle and the other with its handle open, so the exit meets
    // both states.
    EXPECT_EXIT(
        {
            CloseHandle(CreateThread(nullptr, 0, BlockForever, nullptr, 0, nullptr));
            CreateThread(nullptr, 0, BlockForever, nullptr, 0, nullptr); // its handle stays open
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
