// The file downloader over loopback: a 100 MB file fetched in its ranges of 306,177 bytes (343 requests, each
// a new WinInet session) into the device folder, beside curl's command line fetching the same URL whole from
// the same server into a file beside it (the counter x_curl is the ratio of wall times).
#include "net/services/MFileDownloader.h"

#include "base/text/TextConversion.h"
#include "bench/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{

using tovix::bench::LoopbackServer;

constexpr size_t kFileSize = 100 * 1024 * 1024;
constexpr int kRuns = 5;

struct Setup
{
    tovix::bench::BenchDevice device;
    std::string file = tovix::bench::PatternBody(kFileSize);
    LoopbackServer server{{{"/file", file}}, "/file"};
};

Setup& Bench()
{
    static Setup* setup = new Setup; // the server's thread serves until the program ends
    return *setup;
}

double CurlSeconds()
{
    static const double mean =
        tovix::bench::CurlSeconds(Bench().server.Url("/file"), kRuns, Bench().device.File("curl.bin"));
    return mean;
}

void BM_DownloaderLargeFile(benchmark::State& state)
{
    const double curl = CurlSeconds();
    const CString url = Utf8ToString(Bench().server.Url("/file"));
    double seconds = 0;
    for (auto _ : state)
    {
        MFileDownloader downloader;
        downloader.Init(url, CString(), u"\\My Documents\\bench.bin");
        const auto start = std::chrono::steady_clock::now();
        if (!downloader.Download() || downloader.GetPosition() != static_cast<LONGLONG>(kFileSize))
            state.SkipWithError("the file did not arrive whole");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!tovix::bench::SameBytes(Bench().device.File("device/root/My Documents/bench.bin"), Bench().file))
        state.SkipWithError("the file differs from what was served");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
    if (curl > 0 && state.iterations() > 0)
        state.counters["x_curl"] = seconds / static_cast<double>(state.iterations()) / curl;
}

void BM_CurlLargeFile(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(CurlSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_DownloaderLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRuns);
BENCHMARK(BM_CurlLargeFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
