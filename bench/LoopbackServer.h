#pragma once

// What the network benchmarks share: a plain C++ HTTP server on 127.0.0.1 that answers from memory, so that
// it is never what is measured; a device folder of their own; and the wall time of curl's command line on the
// same URL, the reference they are set against.

#include "platform/profile/detail/DeviceProfile.h"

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
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tovix::bench
{

// Bytes of a fixed pattern that repeats only every 256 bytes at the earliest.
inline std::string PatternBody(size_t size)
{
    std::string body(size, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 31 + 7);
    return body;
}

// Whether the file at path holds exactly the bytes, read a block at a time so that a large file costs no
// memory of its own.
inline bool SameBytes(const std::string& path, const std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    size_t offset = 0;
    while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
    {
        const size_t got = static_cast<size_t>(file.gcount());
        if (bytes.compare(offset, got, block, 0, got) != 0)
            return false;
        offset += got;
    }
    return offset == bytes.size();
}

// Answers each connection's one request with the body of its path (any other path gets the fallback's): the
// whole body with 200, or for "Range: bytes=a-b" that part with 206 and its Content-Range; then closes. A
// path of lines gets those head lines too (each ending with CR LF; a Content-Type among them stands for the
// default application/octet-stream); a path of rates sends its body at no more than that many bytes a
// second on each connection. Up to kServingThreads connections are answered at once.
class LoopbackServer
{
public:
    static constexpr int kServingThreads = 8;

    LoopbackServer(std::map<std::string, std::string> bodies, std::string fallback,
                   std::map<std::string, std::string> lines = {}, std::map<std::string, double> rates = {})
        : m_bodies(std::move(bodies)), m_fallback(std::move(fallback)), m_lines(std::move(lines)),
          m_rates(std::move(rates))
    {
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
        for (int i = 0; i < kServingThreads; ++i)
            m_threads.emplace_back([this] { Serve(); });
    }

    ~LoopbackServer()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        for (std::thread& thread : m_threads)
            thread.join();
        close(m_listener);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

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
        const size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        const auto found = m_bodies.find(path);
        const std::string& body = found != m_bodies.end() ? found->second : m_bodies.at(m_fallback);
        size_t first = 0;
        size_t last = body.size() - 1;
        std::string head;
        if (ReadRange(request, body.size(), first, last))
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-" +
                   std::to_string(last) + "/" + std::to_string(body.size()) + "\r\n";
        else
            head = "HTTP/1.1 200 OK\r\n";
        const auto extra = m_lines.find(path);
        if (extra != m_lines.end())
            head += extra->second;
        if (extra == m_lines.end() || extra->second.find("Content-Type:") == std::string::npos)
            head += "Content-Type: application/octet-stream\r\n";
        head += "Content-Length: " + std::to_string(last + 1 - first) + "\r\n\r\n";
        SendAll(client, head.data(), head.size());
        if (const auto rate = m_rates.find(path); rate != m_rates.end())
            SendPaced(client, body.data() + first, last + 1 - first, rate->second);
        else
            SendAll(client, body.data() + first, last + 1 - first);
    }

    // The part a "Range: bytes=a-b" line asks for, b cut to the body; false without one that fits.
    static bool ReadRange(const std::string& request, size_t size, size_t& first, size_t& last)
    {
        const size_t line = request.find("\r\nRange: bytes=");
        if (line == std::string::npos || size == 0)
            return false;
        char* end = nullptr;
        const char* from = request.c_str() + line + 15;
        first = std::strtoull(from, &end, 10);
        if (end == from || *end != '-' || first >= size)
            return false;
        const char* to = end + 1;
        last = std::min<size_t>(std::strtoull(to, &end, 10), size - 1);
        if (end == to)
            last = size - 1;
        return first <= last;
    }

    // false when the client went away.
    static bool SendAll(int client, const char* bytes, size_t length)
    {
        while (length > 0)
        {
            const ssize_t sent = send(client, bytes, length, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            length -= static_cast<size_t>(sent);
        }
        return true;
    }

    std::map<std::string, std::string> m_bodies;
    std::string m_fallback;
    // Small pieces, each sent no earlier than the rate allows for the bytes before it.
    static void SendPaced(int client, const char* bytes, size_t length, double bytesPerSecond)
    {
        constexpr size_t kPiece = 16 * 1024;
        const auto start = std::chrono::steady_clock::now();
        for (size_t sent = 0; sent < length; sent += kPiece)
        {
            const std::chrono::duration<double> due(static_cast<double>(sent) / bytesPerSecond);
            std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::nanoseconds>(due));
            if (!SendAll(client, bytes + sent, std::min(kPiece, length - sent)))
                return;
        }
    }

    std::map<std::string, std::string> m_lines;
    std::map<std::string, double> m_rates;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// A device folder of the benchmark's own, removed when it ends.
class BenchDevice
{
public:
    BenchDevice()
    {
        char folder[] = "/tmp/tovix-bench-XXXXXX";
        if (!mkdtemp(folder) || !tovix::profile::OpenDevice(std::string(folder) + "/device"))
            std::abort();
        m_folder = folder;
    }
    ~BenchDevice()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    // A host path inside the device folder's own folder, beside the device.
    std::string File(const std::string& name) const { return m_folder + "/" + name; }

private:
    std::string m_folder;
};

// The mean wall time in seconds of curl's command line fetching the URL into target, over that many runs; 0
// when curl failed.
inline double CurlSeconds(const std::string& url, int runs, const std::string& target = "/dev/null")
{
    double total = 0;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> argv = {"curl", "-s", "-o", target, url};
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
    return total / runs;
}

} // namespace tovix::bench
