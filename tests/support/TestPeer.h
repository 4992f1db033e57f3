#pragma once

// A test server of tests/peers/ as a child process: started by the test, stopped when the object goes (and,
// should the test die, ended by the peer itself when its standard input closes), so that nothing is left
// running. The peer prints "PORT n" first ("PORT 0" when it serves no port itself) and then one line per
// event.

#include "tests/support/TempDir.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tovix::test
{

class TestPeer
{
public:
    TestPeer() = default;
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    // Starts tests/peers/<script> with python3 and the arguments; true once it has printed its port.
    bool Start(const std::string& script, const std::vector<std::string>& args);
    void Stop();
    int Port() const { return m_port; }

    // Waits (up to 60 s of real time) until the peer has printed a line that begins with prefix, counting
    // from the first line after its port; true when it came. Each call looks past the line the previous call
    // found.
    bool WaitForLine(const std::string& prefix);
    // Every line printed after the port so far, including what the peer wrote before its last answer.
    std::vector<std::string> Lines();

private:
    void ReadOutput();
    // Moves what the pipe holds now into the lines; false at its end. The pipe is only read under the lock,
    // so no line is ever between the pipe and the list.
    bool DrainOutputLocked();

    pid_t m_child = -1;
    int m_input = -1; // the peer's standard input: its life line
    int m_port = 0;
    int m_output = -1; // the peer's standard output, non-blocking
    std::string m_pending;
    std::thread m_reader;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    size_t m_nextLine = 0;
    bool m_ended = false;
};

// The origin server (origin.py) on a script of answers, logging each request into a folder of its own.
class OriginPeer
{
public:
    // script: the JSON text of the answers. cert and key (PEM files) make it the HTTPS twin.
    bool Start(const std::string& script, const std::string& cert = {}, const std::string& key = {});
    int Port() const { return m_peer.Port(); }
    // "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1",
                    const std::string& scheme = "http") const;
    // Every request received so far, head and body as they arrived, in order.
    std::vector<std::string> Requests() const;
    TestPeer& Process() { return m_peer; }

private:
    TempDir m_folder;
    TestPeer m_peer;
};

// The WAP gateway (gateway.py): a forward proxy that answers CONNECT. names: "name=address" (or
// "name:port=address:port") pairs; connectAnswer: a text sent instead of a tunnel; connectHead: the head a
// tunnel begins with.
class GatewayPeer
{
public:
    bool Start(const std::vector<std::string>& names = {}, const std::string& connectAnswer = {},
               const std::string& connectHead = {});
    int Port() const { return m_peer.Port(); }
    // Every request head received so far, in order.
    std::vector<std::string> Requests() const;

private:
    TempDir m_folder;
    TestPeer m_peer;
};

// A test server of the maker's services (dispatch.py, phonenumber.py, statistics.py) on a script of answers
// (servicepeer.py), logging each request into a folder of its own.
class ServicePeer
{
public:
    // script: the peer's file name; answers: the JSON text of the scripted answers; args: the peer's own.
    bool Start(const std::string& script, const std::string& answers,
               const std::vector<std::string>& args = {});
    int Port() const { return m_peer.Port(); }
    // "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path = "/") const;
    // "127.0.0.1:PORT", as the profile names a server.
    std::string HostPort() const;
    // Every request received so far, head and body as they arrived, in order.
    std::vector<std::string> Requests() const;
    // The files of that extension the peer wrote beside its requests ("txt"), in order.
    std::vector<std::string> Written(const std::string& extension) const;
    TestPeer& Process() { return m_peer; }

private:
    TempDir m_folder;
    TestPeer m_peer;
};

// The head of a logged request up to its blank line, and its body after it.
std::string RequestHead(const std::string& request);
std::string RequestBody(const std::string& request);
// The value of the first header line of that name (without case) in a request head, or "<none>".
std::string RequestHeader(const std::string& request, const std::string& name);

} // namespace tovix::test
