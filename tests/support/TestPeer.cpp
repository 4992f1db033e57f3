/*
 * Runs Python peer scripts as child processes and gives tests their port, output lines and logged
 * requests. TestPeer::Start spawns the script and waits for its first line, "PORT n"; from then on
 * a reader thread splits the child's output into m_lines under m_lock and signals m_changed, which
 * WaitForLine sleeps on. The origin, gateway and service peers each prepare a log folder and
 * arguments, start a TestPeer, and later read the logged files back. The free functions at the end
 * take such a request apart.
 */
#include "tests/support/TestPeer.h"
#include "tests/support/TestWaits.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <filesystem>

extern char** environ;

namespace tovix::test
{
namespace
{

std::string PeerScript(const std::string& name)
{
    return std::string(TOVIX_SOURCE_DIR) + "/tests/peers/" + name;
}

// Directory order is unspecified, so the paths are sorted as text: "0009.req" comes before
// "0010.req", but "10.req" before "9.req". A folder that cannot be opened gives an empty list,
// since the error code keeps the iterator from throwing.
std::vector<std::string> LoggedFiles(const std::string& folder, const std::string& extension = ".req")
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().extension() == extension)
            names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> requests;
    for (const std::string& name : names)
        requests.push_back(ReadFileBytes(name));
    return requests;
}

} // namespace

TestPeer::~TestPeer()
{
    Stop();
}

bool TestPeer::Start(const std::string& script, const std::vector<std::string>& args)
{
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    // Close-on-exec keeps these ends out of other children, where a stray write end would hold off
    // the end of output. The dup2 actions below give the child its own copies, which survive the
    // exec.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        return false;
    // -B: the peers import their shared module without leaving compiled files in the source tree.
    std::vector<std::string> argv = {"python3", "-B", PeerScript(script)};
    argv.insert(argv.end(), args.begin(), args.end());
    // These point into argv's strings, so argv must stay unchanged until the spawn; the list has
    // to end in a null pointer.
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    const int spawned = posix_spawnp(&m_child, "python3", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. Were output[1] left open here, the reader would never see the
    // end of the output.
    close(input[0]);
    close(output[1]);
    // Kept open until Stop. The child's standard input ends when this closes, which also happens
    // if the test process dies.
    m_input = input[1];
    if (spawned != 0)
    {
        m_child = -1;
        close(output[0]);
        return false;
    }
    m_output = output[0];
    // DrainOutputLocked reads until the pipe is empty while holding m_lock; a blocking read there
    // would keep the lock and stall the other methods.
    fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
    m_reader = std::thread(&TestPeer::ReadOutput, this);
    std::unique_lock guard(m_lock);
    // Also wakes when the output ends, so a script that fails at once does not cost the full
    // limit. After a false return from here on, Stop still has to clean up.
    m_changed.wait_for(guard, kWaitLimit, [&] { return !m_lines.empty() || m_ended; });
    if (m_lines.empty() || m_lines[0].rfind("PORT ", 0) != 0)
        return false;
    // "PORT 8123" gives 8123, read after the five characters of the prefix. WaitForLine then
    // starts at index 1, past this line.
    m_port = std::atoi(m_lines[0].c_str() + 5);
    m_nextLine = 1;
    // "PORT 0": a peer that serves no port of its own (a daemon it starts is reached otherwise).
    return m_port > 0 || m_lines[0] == "PORT 0";
}

// The caller holds m_lock. Returns true when the pipe is empty but still open, false at its end or
// on an error. Reading "ab\ncd" adds the line "ab" and leaves "cd" in m_pending until its newline
// arrives.
bool TestPeer::DrainOutputLocked()
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t count = read(m_output, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            return true;
        if (count <= 0)
            return false;
        m_pending.append(buffer, static_cast<size_t>(count));
        size_t end = 0;
        while ((end = m_pending.find('\n')) != std::string::npos)
        {
            m_lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
    }
}

void TestPeer::ReadOutput()
{
    for (;;)
    {
        // The wait is made without the lock. Lines may empty the pipe before the lock is taken
        // below; the drain then just finds nothing to read.
        pollfd ready{m_output, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR)
            break;
        std::lock_guard guard(m_lock);
        const bool open = DrainOutputLocked();
        m_changed.notify_all();
        if (!open)
            break;
    }
    // Closing and setting m_ended under one lock keeps Lines from reading a descriptor that is
    // already closed.
    std::lock_guard guard(m_lock);
    close(m_output);
    m_ended = true;
    m_changed.notify_all();
}

// A match uses up the lines before it too: after "PORT 1", "a 1", "b 2", waiting for "b" sets
// m_nextLine to 3, and a later wait for "a" no longer finds "a 1". A failed wait uses up nothing.
bool TestPeer::WaitForLine(const std::string& prefix)
{
    std::unique_lock guard(m_lock);
    // Kept across wakeups, so each line is compared once per call.
    size_t checked = m_nextLine;
    const bool found = m_changed.wait_for(guard, kWaitLimit,
                                          [&]
                                          {
                                              for (; checked < m_lines.size(); ++checked)
                                              {
                                                  if (m_lines[checked].rfind(prefix, 0) == 0)
                                                      return true;
                                              }
                                              return m_ended;
                                          });
    // The end of the output also satisfies the wait; checked at the end of m_lines tells that case
    // from a match.
    if (!found || checked >= m_lines.size())
        return false;
    m_nextLine = checked + 1;
    return true;
}

std::vector<std::string> TestPeer::Lines()
{
    std::lock_guard guard(m_lock);
    // What the peer wrote before it answered is in the pipe by now, so a test that saw the answer sees the
    // line.
    if (!m_ended)
        DrainOutputLocked();
    if (m_lines.empty())
        return {};
    // Leaves out the port line. m_nextLine stays put, so WaitForLine can still find these lines.
    return std::vector<std::string>(m_lines.begin() + 1, m_lines.end());
}

// The child goes first, because its exit closes its end of the output and so lets ReadOutput
// finish; joining earlier could wait forever on a running peer. Each step checks and resets its
// own state, so a second call, such as the destructor's, does nothing.
void TestPeer::Stop()
{
    if (m_child > 0)
    {
        kill(m_child, SIGTERM);
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
    }
    if (m_input >= 0)
    {
        close(m_input);
        m_input = -1;
    }
    if (m_reader.joinable())
        m_reader.join();
}

bool OriginPeer::Start(const std::string& script, const std::string& cert, const std::string& key)
{
    const std::string scriptFile = m_folder.File("script.json");
    const std::string log = m_folder.File("log");
    std::filesystem::create_directories(log);
    if (!WriteFileBytes(scriptFile, script))
        return false;
    std::vector<std::string> args = {"--script", scriptFile, "--log", log};
    // Without a certificate neither option is passed, and key is ignored.
    if (!cert.empty())
        args.insert(args.end(), {"--cert", cert, "--key", key});
    return m_peer.Start("origin.py", args);
}

std::string OriginPeer::Url(const std::string& path, const std::string& host, const std::string& scheme) const
{
    return scheme + "://" + host + ":" + std::to_string(Port()) + path;
}

std::vector<std::string> OriginPeer::Requests() const
{
    return LoggedFiles(m_folder.File("log"));
}

bool GatewayPeer::Start(const std::vector<std::string>& names, const std::string& connectAnswer,
                        const std::string& connectHead)
{
    const std::string log = m_folder.File("log");
    std::filesystem::create_directories(log);
    std::vector<std::string> args = {"--log", log};
    // Each name becomes its own --map option; the connect options are left out when empty.
    for (const std::string& name : names)
        args.insert(args.end(), {"--map", name});
    if (!connectAnswer.empty())
        args.insert(args.end(), {"--connect-answer", connectAnswer});
    if (!connectHead.empty())
        args.insert(args.end(), {"--connect-head", connectHead});
    return m_peer.Start("gateway.py", args);
}

std::vector<std::string> GatewayPeer::Requests() const
{
    return LoggedFiles(m_folder.File("log"));
}

bool ServicePeer::Start(const std::string& script, const std::string& answers,
                        const std::vector<std::string>& args)
{
    const std::string scriptFile = m_folder.File("answers.json");
    const std::string log = m_folder.File("log");
    std::filesystem::create_directories(log);
    if (!WriteFileBytes(scriptFile, answers))
        return false;
    std::vector<std::string> all = {"--script", scriptFile, "--log", log};
    all.insert(all.end(), args.begin(), args.end());
    return m_peer.Start(script, all);
}

std::string ServicePeer::Url(const std::string& path) const
{
    return "http://" + HostPort() + path;
}

std::string ServicePeer::HostPort() const
{
    return "127.0.0.1:" + std::to_string(Port());
}

std::vector<std::string> ServicePeer::Requests() const
{
    return LoggedFiles(m_folder.File("log"));
}

// The extension comes without its dot: "txt" reads the files ending in ".txt".
std::vector<std::string> ServicePeer::Written(const std::string& extension) const
{
    return LoggedFiles(m_folder.File("log"), "." + extension);
}

// Keeps the line break of the last header but not the blank line; without a blank line the whole
// request counts as head.
std::string RequestHead(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? request : request.substr(0, end + 2);
}

std::string RequestBody(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

std::string RequestHeader(const std::string& request, const std::string& name)
{
    const std::string head = RequestHead(request);
    size_t start = head.find("\r\n");
    while (start != std::string::npos && start + 2 < head.size())
    {
        // Without a closing line break end is npos: the line runs to the end of the head and the
        // loop stops after it.
        const size_t end = head.find("\r\n", start + 2);
        const std::string line = head.substr(start + 2, end - start - 2);
        const size_t colon = line.find(':');
        const auto same = [](char a, char b) { return std::tolower(a) == std::tolower(b); };
        // The length test comes first, so std::equal cannot run past the line.
        if (colon == name.size() && std::equal(name.begin(), name.end(), line.begin(), same))
        {
            const size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = end;
    }
    return "<none>";
}

} // namespace tovix::test
