/*
 * Runs a Python program in a child process under the guard's environment and checks two accounts
 * of the same attempts: the words the program printed and the guard's own record. Both list the
 * attempts in the order they were made, so a new attempt in the script needs its word at the same
 * place in the expected output, and a line in the expected record if the guard is to note it.
 */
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

// Connects, sends and looks names up outside and on loopback from a Python program under the guard; it prints
// one word per attempt: "refused" (ENETUNREACH), "unknown" (a name or address no resolver knows), "made" or
// "failed". The names outside are never looked up: the guard fails them as unknown.
const char* const kAttempts = R"(
import ctypes, errno, socket
def outcome(attempt):
    try:
        print("made" if attempt() is not False else "unknown")
    except (socket.gaierror, socket.herror):
        print("unknown")
    except OSError as error:
        print("refused" if error.errno == errno.ENETUNREACH else "failed")
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen()
outcome(lambda: socket.socket().connect(("10.0.0.172", 80)))
outcome(lambda: socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(b"x", ("10.0.0.200", 53)))
outcome(lambda: socket.socket().connect(listener.getsockname()))
outcome(lambda: socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(b"x", ("127.0.0.1", 9)))
outcome(lambda: socket.getaddrinfo("outside.invalid", 80))
outcome(lambda: socket.getaddrinfo("LocalHost", 80, socket.AF_INET))
outcome(lambda: socket.getaddrinfo("10.0.0.172", 80))
outcome(lambda: socket.gethostbyaddr("10.0.0.172"))
outcome(lambda: socket.gethostbyaddr("127.0.0.1"))
outcome(lambda: socket.getnameinfo(("10.0.0.200", 80), 0)[0] == "10.0.0.200")
libc = ctypes.CDLL(None)
libc.gethostbyname.restype = ctypes.c_void_p
outcome(lambda: libc.gethostbyname(b"outside.invalid") is not None)
)";

TEST(LoopbackGuard, RefusesAndRecordsWhatLeavesLoopbackAndTheLookUpsOfOtherNamesAndPassesTheRest)
{
    const TempDir folder;
    const std::string record = folder.File("outside.log");
    const std::string output = folder.File("output.txt");
    std::vector<std::string> words = {"python3", "-c", kAttempts};
    std::vector<std::string> environment = tovix::test::GuardedEnvironment(record);
    // These arrays point into the strings of words and environment, so neither vector may change
    // before the spawn.
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 goes to the file; a Python traceback on standard error still shows in the
    // test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // The call returns its error number directly, with 0 for success.
    ASSERT_EQ(posix_spawnp(&child, "python3", &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Both files are read only after the child has ended, when its output is complete.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // This is the raw wait status: 0 means a normal exit with code 0, so death by a signal fails
    // here too.
    EXPECT_EQ(status, 0);

    EXPECT_EQ(tovix::test::ReadFileBytes(output),
              "refused\nrefused\nmade\nmade\nunknown\nmade\nmade\nunknown\nmade\nmade\nunknown\n");
    EXPECT_EQ(tovix::test::GuardRecord(record), "connect 10.0.0.172:80\nsendto 10.0.0.200:53\n"
                                                "getaddrinfo outside.invalid\ngethostbyaddr_r 10.0.0.172\n"
                                                "getnameinfo 10.0.0.200\ngethostbyname outside.invalid\n");
}

} // namespace
