// The HTTP sessions over loopback: a 100 MB body through each kind, beside curl's command line fetching the
// same URL from the same server (the counter x_curl is the ratio of wall times; the goal is at most 1.1), and
// the requests per second of small answers. The server is a plain C++ one that answers from memory.
#include "net/http/IHttpSession.h"

#include "bench/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

using tovix::bench::LoopbackServer;

constexpr size_t kLargeBody = 100 * 1024 * 1024;
constexpr size_t kSmallBody = 512;
constexpr int kReadPiece = 64 * 1024;

// The server (/large: 100 MB, anything else: 512 bytes) and the device folder, made once for all the
// benchmarks.
LoopbackServer& Server()
{
    static tovix::bench::BenchDevice device;
    // Its thread serves until the program ends.
    static LoopbackServer* server = new LoopbackServer(
        {{"/large", tovix::bench::PatternBody(kLargeBody)}, {"/small", std::string(kSmallBody, 'x')}},
        "/small");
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
// sessions make; measured once.
double CurlSeconds(const std::string& url)
{
    static const double mean = tovix::bench::CurlSeconds(url, kCurlRuns);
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
