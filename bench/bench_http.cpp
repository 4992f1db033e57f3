// The HTTP sessions over loopback: a 100 MB body through each kind, beside curl's command line fetching the
// same URL from the same server (the counter x_curl is the ratio of wall times; the goal is at most 1.1), and
// the requests per second of small answers. The server is a plain C++ one that answers from memory.
#include "net/http/IHttpSession.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

constexpr size_t kLargeBody = 100 * 1024 * 1024;
constexpr size_t kSmallBody = 512;
constexpr int kReadPiece = 64 * 1024;

// Answers every request on 127.0.0.1 with the body its path names (/large or anything else: small), then
// closes.
class AnswerServer
{
public:
    AnswerServer() : m_large(kLargeBody, 0), m_small(kSmallBody, 'x')
    {
        for (size_t i = 0; i < m_large.size(); ++i)
            m_large[i] = static_cast<char>(i * 31 + 7);
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 128);
        socklen_t length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~AnswerServer()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void Serve()
    {
        while (!m_stop)
        {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }

    void Answer(int client)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<size_t>(got));
        }
        const std::string& body = request.find(" /large ") != std::string::npos ? m_large : m_small;
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n";
        SendAll(client, head.data(), head.size());
        SendAll(client, body.data(), body.size());
    }

    static void SendAll(int client, const char* bytes, size_t length)
    {
        while (length > 0)
        {
            const ssize_t sent = send(client, bytes, length, MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            bytes += sent;
            length -= static_cast<size_t>(sent);
        }
    }

    std::string m_large;
    std::string m_small;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A device folder for the sessions, removed when the program ends.
class BenchDevice
{
public:
    BenchDevice()
    {
        char folder[] = "/tmp/tovix-bench-http-XXXXXX";
        if (!mkdtemp(folder) || !tovix::profile::OpenDevice(std::string(folder) + "/device"))
            std::abort();
        m_folder = folder;
    }
    ~BenchDevice()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

private:
    std::string m_folder;
};

// The server and the device folder, made once for all the benchmarks.
AnswerServer& Server()
{
    static BenchDevice device;
    static AnswerServer* server = new AnswerServer; // its thread serves until the program ends
    return *server;
}

// One request through the session frame, its body read to the end; the bytes of the body.
size_t Fetch(bool wininet, const std::string& url)
{
    std::unique_ptr<IHttpSession> session(wininet ? CreateHttpWinNetSession() : CreateHttpConSession());
    MHttpRequest request;
    request.url = CString(std::u16string(url.begin(), url.end()));
    MHttpResponse response;
    if (!session->Execute(nullptr, &request, &response, nullptr) || response.status != 200)
        return 0;
    std::vector<unsigned char> buffer(kReadPiece);
    size_t total = 0;
    int count = 0;
    while ((count = session->Read(buffer.data(), kReadPiece)) >= 0)
        total += static_cast<size_t>(count);
    return total;
}

constexpr int kCurlRuns = 5;

// The mean wall time of curl's command line fetching the URL into /dev/null, over as many runs as the
// sessions make.
double CurlSeconds(const std::string& url)
{
    static double mean = 0;
    if (mean > 0)
        return mean;
    double total = 0;
    for (int run = 0; run < kCurlRuns; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> argv = {"curl", "-s", "-o", "/dev/null", url};
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, "curl", nullptr, nullptr, args.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 0;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    mean = total / kCurlRuns;
    return mean;
}

void LargeBody(benchmark::State& state, bool wininet)
{
    const std::string url = Server().Url("/large");
    const double curl = CurlSeconds(url);
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (Fetch(wininet, url) != kLargeBody)
            state.SkipWithError("the body did not arrive whole");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeBody));
    if (curl > 0 && state.iterations() > 0)
        state.counters["x_curl"] = seconds / static_cast<double>(state.iterations()) / curl;
}

void BM_OwnClientLargeBody(benchmark::State& state)
{
    LargeBody(state, false);
}

void BM_WinInetLargeBody(benchmark::State& state)
{
    LargeBody(state, true);
}

void BM_CurlLargeBody(benchmark::State& state)
{
    const std::string url = Server().Url("/large");
    for (auto _ : state)
        state.SetIterationTime(CurlSeconds(url));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeBody));
}

void SmallAnswers(benchmark::State& state, bool wininet)
{
    const std::string url = Server().Url("/small");
    for (auto _ : state)
    {
        if (Fetch(wininet, url) != kSmallBody)
            state.SkipWithError("the body did not arrive whole");
    }
    state.counters["requests"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OwnClientSmallAnswers(benchmark::State& state)
{
    SmallAnswers(state, false);
}

void BM_WinInetSmallAnswers(benchmark::State& state)
{
    SmallAnswers(state, true);
}

BENCHMARK(BM_OwnClientLargeBody)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kCurlRuns);
BENCHMARK(BM_WinInetLargeBody)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kCurlRuns);
BENCHMARK(BM_CurlLargeBody)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OwnClientSmallAnswers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WinInetSmallAnswers)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
