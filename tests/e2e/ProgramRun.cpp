/*
 * Runs the program under test as a child process on a throwaway device folder, and prepares and
 * reads back what such a run needs. A script and a start address become command words,
 * StartGuarded spawns them in an environment that logs traffic leaving loopback, and
 * ExpectStayedOnLoopback later checks that log by pid. The pid-to-log map is the state these two
 * share, under a lock. Other helpers build the JSON a peer answers from, or write the device's
 * profile and stored values, which has to happen before the program starts.
 */
#include "tests/e2e/ProgramRun.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackGuard.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovix::test::e2e
{
namespace
{

// The guard's record of each running child.
std::mutex g_recordsLock;
// StartGuarded adds an entry and ExpectStayedOnLoopback takes it out, so a pid the system reuses
// later doesn't meet an old log path.
std::map<pid_t, std::string> g_records;

// Ports that nothing listens on now, each another.
std::vector<int> FreePorts(size_t count)
{
    std::vector<int> sockets, ports;
    for (size_t index = 0; index < count; ++index)
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is still 0 here, so the system picks a free one and getsockname reads it back.
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        sockets.push_back(listener);
        ports.push_back(ntohs(address.sin_port));
    }
    // Closed only after the last port is known: a socket closed earlier could have its port handed
    // out again in the same call.
    for (int listener : sockets)
        close(listener);
    return ports;
}

} // namespace

// Gives one member of the routes object. Only double quotes in the body are escaped, so a body
// must hold no backslash or raw line break, and target, type and headers must already be fit for a
// JSON string.
std::string Route(const std::string& target, const std::string& body, const std::string& type,
                  const std::vector<std::pair<std::string, std::string>>& headers)
{
    std::string escaped;
    for (char ch : body)
        escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    std::string lines = R"(["Content-Type", ")" + type + R"("])";
    for (const auto& [name, value] : headers)
        lines += R"(, [")" + name + R"(", ")" + value + R"("])";
    return "\"" + target + R"(": [{"headers": [)" + lines + R"(], "body": ")" + escaped + R"("}])";
}

std::string Answers(const std::vector<std::string>& routes)
{
    std::string joined;
    for (const std::string& route : routes)
        joined += (joined.empty() ? "" : ", ") + route;
    return R"({"routes": {)" + joined + "}}";
}

// The path {"A", "B"} gives the steps key F1, tap "A", tap "B", wait 100.
std::string ChooseFromMenu(const std::vector<std::string>& path)
{
    std::string steps = "key F1\n";
    for (const std::string& item : path)
        steps += "tap \"" + item + "\"\n";
    return steps + "wait 100\n";
}

std::string MobilePage(const std::string& title, const std::string& body)
{
    return R"(<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>)" +
           title + "</title></head><body>" + body + "</body></html>";
}

std::vector<std::string> RequestLines(const OriginPeer& origin)
{
    std::vector<std::string> lines;
    // A request without a carriage return is kept whole, as find then gives npos.
    for (const std::string& request : origin.Requests())
        lines.push_back(request.substr(0, request.find('\r')));
    return lines;
}

std::vector<std::string> ProgramWords(const TempDir& device, const std::string& script,
                                      const std::string& shot, const std::string& line)
{
    static int scripts = 0; // two programs on one device read scripts of their own
    const std::string scriptPath = device.File("script" + std::to_string(++scripts) + ".txt");
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before a child can read it.
    std::ofstream(scriptPath) << script;
    return {TOVIX_BINARY, "--headless", "--device", device.File("phone"), "--script", scriptPath,
            "--shot",     shot,         line};
}

// Returns the child's pid, or 0 when the spawn failed, in which case no log is registered.
pid_t StartGuarded(const TempDir& device, std::vector<std::string> words, const StartOptions& options)
{
    static int runs = 0;
    const std::string record = device.File("outside-" + std::to_string(++runs) + ".log");
    std::vector<std::string> environment = GuardedEnvironment(record);
    // These point into the strings of words and environment, so neither may change before the
    // spawn. Both lists must end in a null pointer.
    std::vector<char*> arguments, entries;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    for (std::string& entry : environment)
        entries.push_back(entry.data());
    entries.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, options.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    // Actions run in the order they were added: a relative errors path is opened from the parent's
    // folder, before this change of folder.
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), entries.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return 0;
    std::lock_guard guard(g_recordsLock);
    g_records[child] = record;
    return child;
}

void ExpectStayedOnLoopback(pid_t child)
{
    std::string record;
    {
        std::lock_guard guard(g_recordsLock);
        // An unknown pid yields an empty path here, and the check below then passes with nothing
        // read.
        record = g_records[child];
        g_records.erase(child);
    }
    const std::string outside = record.empty() ? std::string() : GuardRecord(record);
    EXPECT_EQ(outside, "") << "the run sent this outside 127.0.0.0/8";
}

void KillProgram(pid_t child)
{
    kill(child, SIGKILL);
    // Reaping the child first means it can add nothing more to its log when that is checked.
    waitpid(child, nullptr, 0);
    ExpectStayedOnLoopback(child);
}

pid_t StartProgram(const TempDir& device, const std::string& script, const std::string& shot,
                   const std::string& line)
{
    return StartGuarded(device, ProgramWords(device, script, shot, line));
}

std::string ProfileWithOwnPorts()
{
    const std::string profile = ReadFileBytes(TOVIX_DEFAULT_PROFILE);
    const std::regex port("(127\\.0\\.0\\.1:|\\nport=)([0-9]+)");
    // The matches hold iterators into profile, which must stay unchanged until the output is
    // built.
    const std::vector<std::smatch> numbers(std::sregex_iterator(profile.begin(), profile.end(), port),
                                           std::sregex_iterator());
    std::map<std::string, int> chosen;
    for (const std::smatch& number : numbers)
        chosen[number[2]] = 0;
    const std::vector<int> ports = FreePorts(chosen.size());
    size_t next = 0;
    for (auto& entry : chosen)
        entry.second = ports[next++];
    std::string out;
    auto at = profile.cbegin();
    for (const std::smatch& number : numbers)
    {
        // Copies the text between the previous number and this one, then the new port, and goes on
        // after the old digits.
        out.append(at, number[2].first);
        out += std::to_string(chosen[number[2]]);
        at = number[2].second;
    }
    return out.append(at, profile.cend());
}

void MakeDevice(const TempDir& device, const std::string& profile)
{
    const std::string folder = device.File("phone");
    // Fails if the folder exists, so call this once per device and before anything else creates
    // it. A failed ASSERT leaves only this function, not the calling test.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(folder + "/profile.ini") << profile;
}

// The program's whole command line is passed as arguments to the Python script, so the pid
// returned is that of python3.
pid_t StartWithStandIns(const TempDir& device, const std::string& script, const std::string& shot,
                        const std::string& line, const StartOptions& options)
{
    std::vector<std::string> words = {"python3", "-B", TOVIX_STANDINS};
    for (std::string& word : ProgramWords(device, script, shot, line))
        words.push_back(word);
    return StartGuarded(device, words, options);
}

int RunWithStandIns(const TempDir& device, const std::string& script, const std::string& shot,
                    const std::string& line, const StartOptions& options)
{
    return WaitForChild(StartWithStandIns(device, script, shot, line, options), [] { return false; });
}

int RunProgram(const TempDir& device, const std::string& script, const std::string& shot,
               const std::string& line)
{
    // The condition never holds, so nothing but the child itself ends the wait early.
    return WaitForChild(StartProgram(device, script, shot, line), [] { return false; });
}

// Overwrites the whole profile.ini, so a profile written before is lost. True means that the probe
// exited normally with code 0.
bool UseUpdateServer(const TempDir& device, const std::string& hostPort, const std::string& url)
{
    std::filesystem::create_directories(device.File("phone"));
    std::ofstream(device.File("phone/profile.ini")) << "[servers]\nupdate=" << hostPort << "\n";
    // the address as a UTF-16 text
    std::string address;
    // Braces make a string of these two chars, while parentheses would mean a count and a fill
    // char. "ab" becomes the bytes 61 00 62 00, which is right for ASCII only.
    for (const char ch : url)
        address += std::string{ch, '\0'};
    std::ofstream(device.File("address.bin"), std::ios::binary) << address;
    int exitCode = -1;
    RunCommand(std::string(TOVIX_PROBE) + " store '" + device.File("phone") + "' put DBKEY_UPDATA_URL < '" +
                   device.File("address.bin") + "'",
               exitCode);
    return WIFEXITED(exitCode) && WEXITSTATUS(exitCode) == 0;
}

std::string StoredSettings(const TempDir& device)
{
    int exitCode = -1;
    std::istringstream hex(
        RunCommand(std::string(TOVIX_PROBE) + " settings '" + device.File("phone") + "'", exitCode));
    EXPECT_TRUE(WIFEXITED(exitCode) && WEXITSTATUS(exitCode) == 0);
    std::string record;
    // Reads into an unsigned because a char would take single characters: "00 1f" becomes two
    // bytes, 0 and 31. The loop stops at the first word that isn't hex or at the end, so a failed
    // probe may give an empty record and callers should check the size before indexing.
    for (unsigned byte = 0; hex >> std::hex >> byte;)
        record += static_cast<char>(byte);
    return record;
}

} // namespace tovix::test::e2e
