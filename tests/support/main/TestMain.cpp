// The entry of every test program: GoogleTest's, with each test started on a device folder of its own and
// watched for a run past the limit.

#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{

// Before each test a fresh device folder with the default profile is opened, and it is removed after the
// test: a test that reads the device without opening one sees neither the settings another test left nor
// the user's own device. A fixture that opens a device of its own does so after this one. The folder belongs
// to the process that made it: a forked child that exits during the test leaves it to its parent.
class DevicePerTest : public ::testing::EmptyTestEventListener
{
public:
    ~DevicePerTest() override
    {
        if (getpid() == m_owner)
            Device().reset();
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        Device() = std::make_unique<tovix::test::TempDir>();
        EXPECT_TRUE(tovix::profile::OpenDevice(Device()->Path()))
            << "no device folder at " << Device()->Path();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Device().reset(); }

private:
    // Never destroyed, so that a child's exit leaves it alone.
    static std::unique_ptr<tovix::test::TempDir>& Device()
    {
        static auto* const device = new std::unique_ptr<tovix::test::TempDir>;
        return *device;
    }

    const pid_t m_owner = getpid();
};

// Ends the program, naming the test, when a test runs longer than the limit: a wait that never ends fails
// its program at once instead of holding it until the test run's own time-out. It is the process's alarm,
// not a thread: a test program stays single-threaded for the tests that fork (a forked child starts with no
// alarm of its parent's).
class Watchdog : public ::testing::EmptyTestEventListener
{
public:
    Watchdog()
    {
        struct sigaction action = {};
        action.sa_handler = OnAlarm;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
    }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        std::snprintf(Message(), kMessageSize,
                      "%s ran longer than %lld s: it waits for something that never comes\n", name.c_str(),
                      static_cast<long long>(tovix::test::kTestLimit.count()));
        alarm(static_cast<unsigned>(tovix::test::kTestLimit.count()));
    }
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }

private:
    static constexpr std::size_t kMessageSize = 512;

    static char* Message()
    {
        static char message[kMessageSize] = {};
        return message;
    }

    static void OnAlarm(int)
    {
        const char* message = Message();
        const ssize_t written = write(STDERR_FILENO, message, std::strlen(message));
        (void)written;
        std::abort();
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new DevicePerTest);
    listeners.Append(new Watchdog);
    return RUN_ALL_TESTS();
}
