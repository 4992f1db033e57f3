// The download centre over loopback: a 100 MB file fetched in its ranges (of the default size) by 1, 2 and 4
// workers at once into the device folder, beside curl's command line fetching the same URL whole from the
// same server into a file beside it (the counter x_curl is the ratio of wall times); the same with each
// connection held to 4 MB/s; and how much more the process's peak resident memory grows for a download of the
// argument's size in MB than for one of 10 MB (the counter extra_rss_mb).
#include "base/stream/FileUtil.h"
#include "base/thread/MLock.h"
#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "bench/LoopbackServer.h"
#include "contracts/DownloadRequest.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "download/MHttpManageThread.h"
#include "platform/fs/FileSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

namespace
{

using tovix::bench::LoopbackServer;

constexpr size_t kMegabyte = 1024 * 1024;
constexpr size_t kFileSize = 100 * kMegabyte;
constexpr size_t kSmallFileSize = 10 * kMegabyte;
constexpr double kCappedRate = 4.0 * kMegabyte;
constexpr int kRuns = 3;
constexpr auto kGiveUp = std::chrono::minutes(5);

struct Setup
{
    tovix::bench::BenchDevice device;
    std::string file = tovix::bench::PatternBody(kFileSize);
    // "/capped" serves the same file through the fallback, at the capped rate.
    LoopbackServer server{{{"/file", file}}, "/file", {}, {{"/capped", kCappedRate}}};
};

Setup& Bench()
{
    static Setup* setup = new Setup; // the server's threads serve until the program ends
    return *setup;
}

// One download through the centre with that many workers, from adding its task until it has ended; its task
// and file are deleted with it.
class CentreDownload
{
public:
    CentreDownload(const std::string& url, int workers)
    {
        UserSettings* settings = UserSettings::GetInstance();
        {
            MLockGuard guard(settings->Lock());
            settings->threadsPerDownload = static_cast<std::uint16_t>(workers);
        }
        CreateDirectoryPath(u"\\My Documents\\");
        DownloadRequest request;
        request.url = Utf8ToString(url);
        request.fileName = u"dm.bin";
        request.targetPath = u"\\My Documents\\dm.bin";
        MDownLoadCenterMT* center = MDownLoadCenterMT::GetInstance();
        const auto start = std::chrono::steady_clock::now();
        if (!center->Add(request))
            return;
        m_index = center->Count() - 1;
        m_task = center->At(m_index);
        while (Running() && std::chrono::steady_clock::now() - start < kGiveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    ~CentreDownload()
    {
        if (m_task)
            MDownLoadCenterMT::GetInstance()->Delete(m_index, true);
    }

    CentreDownload(const CentreDownload&) = delete;
    CentreDownload& operator=(const CentreDownload&) = delete;

    double Seconds() const { return m_seconds; }

    // Whether the task finished with exactly these bytes in its file.
    bool Holds(const std::string& bytes) const
    {
        std::string host;
        return m_task && m_task->GetState() == MDownTaskMT::kFinished &&
               tovix::fs::MapPhonePath(m_task->GetFilePath().Str(), host) &&
               tovix::bench::SameBytes(host, bytes);
    }

private:
    // The state says the end before the last worker has let go: the watchdog's count says when it has.
    bool Running() const
    {
        const int state = m_task->GetState();
        return state == MDownTaskMT::kDownloading || state == MDownTaskMT::kWaiting ||
               MHttpManageThread::GetInstance()->WatchedCount() > 0;
    }

    int m_index = -1;
    IDownTaskInfo* m_task = nullptr;
    double m_seconds = 0;
};

double CurlSeconds(const std::string& path, int runs)
{
    return tovix::bench::CurlSeconds(Bench().server.Url(path), runs, Bench().device.File("curl.bin"));
}

double CurlFileSeconds()
{
    static const double mean = CurlSeconds("/file", kRuns);
    return mean;
}

double CurlCappedSeconds()
{
    static const double mean = CurlSeconds("/capped", 1);
    return mean;
}

// The centre's download of the path with state.range(0) workers, against curl's mean time for it.
void BM_Centre(benchmark::State& state, const std::string& path, double (*curlSeconds)())
{
    const double curl = curlSeconds();
    const std::string url = Bench().server.Url(path);
    double seconds = 0;
    for (auto _ : state)
    {
        const CentreDownload download(url, static_cast<int>(state.range(0)));
        if (!download.Holds(Bench().file))
            state.SkipWithError("the file did not arrive whole");
        state.SetIterationTime(download.Seconds());
        seconds += download.Seconds();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
    if (curl > 0 && state.iterations() > 0)
        state.counters["x_curl"] = seconds / static_cast<double>(state.iterations()) / curl;
}

void BM_Curl(benchmark::State& state, double (*curlSeconds)())
{
    for (auto _ : state)
        state.SetIterationTime(curlSeconds());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

// A kB figure of the process's status ("VmRSS", "VmHWM"); 0 when it cannot be read.
long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

// How many MB the peak resident memory grew above what it was while the centre fetched the body; -1 when the
// file did not arrive whole. Linux: 5 in clear_refs starts the peak again from what is resident now.
double PeakGrowthMegabytes(const LoopbackServer& server, const std::string& path, const std::string& body)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmRSS");
    const CentreDownload download(server.Url(path), 4);
    const long peak = StatusKilobytes("VmHWM");
    return download.Holds(body) ? static_cast<double>(peak - before) / 1024 : -1;
}

void BM_CentrePeakMemory(benchmark::State& state)
{
    const std::string large = tovix::bench::PatternBody(static_cast<size_t>(state.range(0)) * kMegabyte);
    const std::string small = tovix::bench::PatternBody(kSmallFileSize);
    const LoopbackServer server{{{"/large", large}, {"/small", small}}, "/small"};
    for (auto _ : state)
    {
        const double smallGrowth = PeakGrowthMegabytes(server, "/small", small);
        const double largeGrowth = PeakGrowthMegabytes(server, "/large", large);
        if (smallGrowth < 0 || largeGrowth < 0)
            state.SkipWithError("a file did not arrive whole");
        state.counters["small_rss_mb"] = smallGrowth;
        state.counters["large_rss_mb"] = largeGrowth;
        state.counters["extra_rss_mb"] = largeGrowth - smallGrowth;
    }
}

BENCHMARK_CAPTURE(BM_Centre, LargeFile, "/file", CurlFileSeconds)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRuns);
BENCHMARK_CAPTURE(BM_Curl, LargeFile, CurlFileSeconds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Centre, CappedFile, "/capped", CurlCappedSeconds)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Curl, CappedFile, CurlCappedSeconds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_CentrePeakMemory)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
