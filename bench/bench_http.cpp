// The HTTP sessions over loopback: a 100 MB body through each kind, beside curl's command line fetching the
// same URL from the same server (the counter x_curl is the ratio of wall times; the goal is at most 1.1), the
// requests per second of small answers, and a gzip bomb (about 1 MB inflating to 1 GiB) kept whole as a page
// loader keeps a body: the counters body_MB (what the session delivered), peak_MB (the process's peak memory,
// the server's bodies included) and added_MB (what the fetch added to that peak) show the inflate limit at
// work. The server is a plain C++ one that answers from memory.
#include "net/http/IHttpSession.h"

#include "bench/LoopbackServer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

using tovix::bench::LoopbackServer;

constexpr size_t kLargeBody = 100 * 1024 * 1024;
constexpr size_t kBombBody = 1024 * 1024 * 1024;
constexpr size_t kSmallBody = 512;
constexpr int kReadPiece = 64 * 1024;

// The server (/large: 100 MB, anything else: 512 bytes) and the device folder, made once for all the
// benchmarks.
// kBombBody zero bytes, gzip-coded.
std::string GzipBomb()
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1024 * 1024, '\0');
    std::string out;
    std::vector<unsigned char> piece(256 * 1024);
    for (size_t fed = 0; fed <= kBombBody; fed += zeros.size())
    {
        const bool last = fed == kBombBody;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
        do
        {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

LoopbackServer& Server()
{
    static tovix::bench::BenchDevice device;
    // Its thread serves until the program ends.
    static LoopbackServer* server =
        new LoopbackServer({{"/large", tovix::bench::PatternBody(kLargeBody)},
                            {"/small", std::string(kSmallBody, 'x')},
                            {"/gzip-bomb", GzipBomb()}},
                           "/small", {{"/gzip-bomb", "Content-Encoding: gzip\r\n"}});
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

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void GzipBomb(benchmark::State& state, bool wininet)
{
    const std::string url = Server().Url("/gzip-bomb");
    const long before = PeakKilobytes();
    size_t kept = 0;
    for (auto _ : state)
    {
        std::unique_ptr<IHttpSession> session(wininet ? CreateHttpWinNetSession() : CreateHttpConSession());
        MHttpRequest request;
        request.url = CString(std::u16string(url.begin(), url.end()));
        MHttpResponse response;
        std::string body;
        if (!session->Execute(nullptr, &request, &response, nullptr))
            state.SkipWithError("no answer");
        std::vector<unsigned char> buffer(kReadPiece);
        for (int count = 0; (count = session->Read(buffer.data(), kReadPiece)) >= 0;)
            body.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(count));
        if (response.status != HTTP_STATUS_ANSWER_TOO_LARGE)
            state.SkipWithError("the bomb was not cut");
        kept = body.size();
    }
    const long peak = PeakKilobytes();
    state.counters["body_MB"] = static_cast<double>(kept) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["added_MB"] = static_cast<double>(peak - before) / 1024.0;
}

void BM_OwnClientGzipBomb(benchmark::State& state)
{
    GzipBomb(state, false);
}

void BM_WinInetGzipBomb(benchmark::State& state)
{
    GzipBomb(state, true);
}

BENCHMARK(BM_OwnClientLargeBody)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kCurlRuns);
BENCHMARK(BM_WinInetLargeBody)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kCurlRuns);
BENCHMARK(BM_CurlLargeBody)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OwnClientSmallAnswers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WinInetSmallAnswers)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OwnClientGzipBomb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WinInetGzipBomb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
