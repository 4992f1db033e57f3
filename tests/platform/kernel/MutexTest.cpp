/*
 * Tests named mutexes, which are owned by a thread within a process and held through a lock file
 * between processes. Each test opens a device in a temporary directory of its own, so names do not
 * collide between tests. The tests go from refused names, through repeated ownership among
 * threads, to a forked child that holds the mutex and ends without releasing it.
 */
#include "platform/kernel/Kernel.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

class Mutexes : public ::testing::Test
{
protected:
    // The lock files live under the device's directory, so the device is opened before a mutex is
    // made.
    void SetUp() override { ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path())); }

    tovix::test::TempDir m_device;
};

TEST_F(Mutexes, NamesThatAreRefused)
{
    struct Row
    {
        const char16_t* name;
        DWORD error;
    };
    // A null name is answered as not implemented, while an empty, slashed or overlong one is an
    // invalid name.
    const Row rows[] = {
        {nullptr, ERROR_CALL_NOT_IMPLEMENTED},
        {u"", ERROR_INVALID_NAME},
        {u"../escape", ERROR_INVALID_NAME},
        {u"a/b", ERROR_INVALID_NAME},
        {u"sixty-five-characters-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", ERROR_INVALID_NAME},
    };
    for (const Row& row : rows)
    {
        // The names are plain ASCII, so narrowing each unit to a char loses nothing.
        SCOPED_TRACE(row.name ? std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name))
                              : "null");
        EXPECT_EQ(CreateMutexW(nullptr, FALSE, row.name), nullptr);
        EXPECT_EQ(GetLastError(), row.error);
    }
}

TEST_F(Mutexes, OwnerTakesItAgainAndOthersWaitUntilItsLastRelease)
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"TOVIX");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE again = CreateMutexW(nullptr, FALSE, u"TOVIX");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS); // the same mutex, open already in this process

    // Made with FALSE, the mutex has no owner yet, so even its creator cannot release it.
    EXPECT_EQ(ReleaseMutex(mutex), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    // Ownership is counted on the mutex and not on the handle: the two waits add up to two, and a
    // release through either handle takes one off.
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0); // owned twice now

    DWORD other = 0;
    std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);

    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT); // one ownership is left

    EXPECT_EQ(ReleaseMutex(again), TRUE);
    std::thread(
        [&]
        {
            other = WaitForSingleObject(mutex, INFINITE); // released above: the wait without an end ends
            // Only the owner may release, so this thread does it before it ends.
            ReleaseMutex(mutex);
        })
        .join();
    EXPECT_EQ(other, WAIT_OBJECT_0);
    CloseHandle(again);
    CloseHandle(mutex);
}

// Another process: a forked child that takes the mutex and ends when told, and flock(1) as an independent
// reader of the lock file.
TEST_F(Mutexes, AnotherProcessOfTheDeviceHoldsItUntilItEnds)
{
    // The first pipe carries the child's report to the parent, the second the parent's word to
    // end.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // Forked before this test creates the mutex, so the child opens it for itself and inherits no
    // open lock from here.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Ends the child after ten seconds even if the parent never writes to it.
        alarm(10);
        HANDLE theirs = CreateMutexW(nullptr, TRUE, u"Shared");
        char byte = theirs ? 'y' : 'n';
        ::write(ready[1], &byte, 1);
        ::read(go[0], &byte, 1);
        _exit(0); // without releasing: the lock goes with the process
    }
    char byte = 0;
    // Blocks until the child has tried to take the mutex, so the checks below cannot run ahead of
    // it.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');

    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Shared");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(mutex, 30), WAIT_TIMEOUT);
    ::write(go[1], &byte, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been reaped and its lock went with it, so the wait succeeds although nobody
    // released the mutex.
    EXPECT_EQ(WaitForSingleObject(mutex, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);

    int exitCode = 0;
    // With -n flock fails at once where it would otherwise wait, so its exit code tells whether
    // the file is locked.
    const std::string flock = "flock -n '" + m_device.File("locks/Shared") + "' true";
    tovix::test::RunCommand(flock, exitCode);
    EXPECT_NE(exitCode, 0); // held by this process now
    ReleaseMutex(mutex);
    tovix::test::RunCommand(flock, exitCode);
    EXPECT_EQ(exitCode, 0);
    CloseHandle(mutex);
    for (int descriptor : {ready[0], ready[1], go[0], go[1]})
        ::close(descriptor);
}

} // namespace
