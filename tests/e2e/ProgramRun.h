#pragma once

// The whole program as a child process, headless, on a script, against an origin test server's mobile pages.
// Every run is under the loopback guard (tests/support/LoopbackGuard.h): a run that sent anything outside
// 127.0.0.0/8 fails its test when it ends.

#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <chrono>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tovix::test::e2e
{

constexpr int kDeadlineSeconds = 120;
inline const char* const kXhtmlType = "application/vnd.wap.xhtml+xml";
inline const char* const kWmlType = "text/vnd.wap.wml";
// Taps on the bar's menu and Back buttons on a 240x320 screen, as script lines.
inline const char* const kTapMenu = "tap 18 303\n";
inline const char* const kTapBack = "tap 98 307\n";

// One route of the origin's script: a page of that type, with the headers after its Content-Type.
std::string Route(const std::string& target, const std::string& body, const std::string& type = kXhtmlType,
                  const std::vector<std::pair<std::string, std::string>>& headers = {});
// The origin's script of the routes.
std::string Answers(const std::vector<std::string>& routes);
// An XHTML mobile page with the title and the body's markup.
std::string MobilePage(const std::string& title, const std::string& body);
// The main menu's item at the end of the path: the left soft key opens the menu. The line after the last tap
// may be played while the menu closes, before the item's command has run: a moment passes first.
std::string ChooseFromMenu(const std::vector<std::string>& path);
// The request lines the origin received, in order.
std::vector<std::string> RequestLines(const OriginPeer& origin);

// Starts the program headless on the script with its device folder ("phone" in `device`) and command line;
// 0 when it could not.
pid_t StartProgram(const TempDir& device, const std::string& script, const std::string& shot,
                   const std::string& line);
// The program's words for that run: the binary, its options and the command line.
std::vector<std::string> ProgramWords(const TempDir& device, const std::string& script,
                                      const std::string& shot, const std::string& line);
// Where a started program's standard error goes and the folder it starts in (empty: this process's).
struct StartOptions
{
    std::string errors;
    std::string folder;
};

// Starts the words (a program and its arguments) under the loopback guard, its record kept in `device`; 0
// when it could not.
pid_t StartGuarded(const TempDir& device, std::vector<std::string> words, const StartOptions& options = {});
// For a child that has ended: fails the running test with what the child sent outside loopback.
void ExpectStayedOnLoopback(pid_t child);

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
        {
            ExpectStayedOnLoopback(child);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done())
            return 0;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ExpectStayedOnLoopback(child);
    return -2;
}

// Kills a running child and waits for it (its record is checked as at any end).
void KillProgram(pid_t child);

// The default device profile with free ports in place of its servers' and its gateway's ports.
std::string ProfileWithOwnPorts();
// The device folder of `device` made with that profile, as a fresh device that has never run.
void MakeDevice(const TempDir& device, const std::string& profile);
// Starts the program headless as StartProgram does, but as scripts/run runs it: beside the stand-ins of the
// maker's servers (standins/with-standins, which passes SIGTERM on to it); 0 when it could not.
pid_t StartWithStandIns(const TempDir& device, const std::string& script, const std::string& shot,
                        const std::string& line = {}, const StartOptions& options = {});
// Runs the program so until it ends by itself; answers its exit status.
int RunWithStandIns(const TempDir& device, const std::string& script, const std::string& shot,
                    const std::string& line = {}, const StartOptions& options = {});

// Runs the program until it ends by itself; answers its exit status.
int RunProgram(const TempDir& device, const std::string& script, const std::string& shot,
               const std::string& line);

// Makes the device's update check ask that server: the profile names it ("127.0.0.1:PORT") and the store
// keeps its address as the dispatch servers assign it; false when the address could not be stored.
bool UseUpdateServer(const TempDir& device, const std::string& hostPort, const std::string& url);

// The settings record the program loads from the device folder (the defaults when none is stored).
std::string StoredSettings(const TempDir& device);

} // namespace tovix::test::e2e
