#include "tests/support/LoopbackGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

using tovix::test::TempDir;

// Connects and sends outside and on loopback from a Python program under the guard; it prints one word per
// attempt: "refused" (ENETUNREACH), "made" or "failed".
const char* const kAttempts = R"(
import errno, socket
def outcome(attempt):
    try:
        attempt()
        print("made")
    except OSError as error:
        print("refused" if error.errno == errno.ENETUNREACH else "failed")
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen()
outcome(lambda: socket.socket().connect(("10.0.0.172", 80)))
outcome(lambda: socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(b"x", ("10.0.0.200", 53)))
outcome(lambda: socket.socket().connect(listener.getsockname()))
outcome(lambda: socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(b"x", ("127.0.0.1", 9)))
)";

TEST(LoopbackGuard, RefusesAndRecordsWhatLeavesLoopbackAndPassesTheRest)
{
    const TempDir folder;
    const std::string record = folder.File("outside.log");
    const std::string output = folder.File("output.txt");
    std::vector<std::string> words = {"python3", "-c", kAttempts};
    std::vector<std::string> environment = tovix::test::GuardedEnvironment(record);
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "python3", &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);

    EXPECT_EQ(tovix::test::ReadFileBytes(output), "refused\nrefused\nmade\nmade\n");
    EXPECT_EQ(tovix::test::GuardRecord(record), "connect 10.0.0.172:80\nsendto 10.0.0.200:53\n");
}

} // namespace
