#pragma once

// The whole program as a child process, headless, on a script, against an origin test server's mobile pages.

#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <chrono>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tovix::test::e2e
{

constexpr int kDeadlineSeconds = 120;
inline const char* const kXhtmlType = "application/vnd.wap.xhtml+xml";
inline const char* const kWmlType = "text/vnd.wap.wml";

// One route of the origin's script: a page of that type.
std::string Route(const std::string& target, const std::string& body, const std::string& type = kXhtmlType);
// The origin's script of the routes.
std::string Answers(const std::vector<std::string>& routes);
// An XHTML mobile page with the title and the body's markup.
std::string MobilePage(const std::string& title, const std::string& body);
// The request lines the origin received, in order.
std::vector<std::string> RequestLines(const OriginPeer& origin);

// Starts the program headless on the script with its device folder ("phone" in `device`) and command line;
// 0 when it could not.
pid_t StartProgram(const TempDir& device, const std::string& script, const std::string& shot,
                   const std::string& line);

// Waits until the child ends, or until done() holds, checked every 10 ms (a hang past the deadline is
// killed); answers its exit status, or 0 with the child still running when done() came first.
template <class Done> int WaitForChild(pid_t child, Done done)
{
    if (child == 0)
        return -1;
    // The deadline is in time, not in checks: a check may take long on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done())
            return 0;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -2;
}

// Runs the program until it ends by itself; answers its exit status.
int RunProgram(const TempDir& device, const std::string& script, const std::string& shot,
               const std::string& line);

// The settings record the program loads from the device folder (the defaults when none is stored).
std::string StoredSettings(const TempDir& device);

} // namespace tovix::test::e2e
