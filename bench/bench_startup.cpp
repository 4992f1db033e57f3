// The program's start-up: `tovix --headless --timings` on a device folder that has been started once, to the
// first full paint of a 20 KB mobile page from a local origin server, timed from the spawn to the program's
// "first-paint" line (wall), with the program's own first-paint milliseconds and its peak memory. Once with
// the page transitions the settings give by default, once with them off. Goal: 0.05 s and 13 MB.
#include "bench/LoopbackServer.h"

#include "base/UserSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>

namespace
{

constexpr size_t kPageBytes = 20 * 1024;

// An XHTML Mobile page of about kPageBytes: paragraphs with links.
std::string MobilePage()
{
    std::string page =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//WAPFORUM//DTD "
        "XHTML Mobile 1.0//EN\" \"http://www.wapforum.org/DTD/xhtml-mobile10.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Новости</title></head><body>\n";
    for (int line = 0; page.size() < kPageBytes; line++)
        page += "<p>Строка " + std::to_string(line) + " новостей дня: <a href=\"/next" +
                std::to_string(line) + "\">далее</a>, и погода в Москве.</p>\n";
    return page + "</body></html>\n";
}

struct Timings
{
    double wallSeconds = 0;
    double firstPaintMs = 0;
    double peakKilobytes = 0;
};

// One start of the program on the device for the URL, read until it ends; false when it failed.
bool StartOnce(const std::string& device, const std::string& url, Timings& out)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> words = {TOVIX_BINARY, "--device",  device,
                                      "--headless", "--timings", "ext:go:local:" + url};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, TOVIX_BINARY, &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got = 0; spawned && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    {
        said.append(buffer, static_cast<size_t>(got));
        if (out.wallSeconds == 0 && said.find('\n') != std::string::npos)
            out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(pipeEnds[0]);
    int status = 0;
    if (!spawned || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::istringstream lines(said);
    std::string word;
    return lines >> word >> out.firstPaintMs && word == "first-paint" && lines >> word >> out.peakKilobytes &&
           word == "peak-memory";
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    const bool transitionsOff = state.range(0) != 0;
    // One device for both runs: the settings' store stays with the device opened first.
    static const tovix::bench::LoopbackServer server(
        {{"/news.xhtml", MobilePage()}}, "/news.xhtml",
        {{"/news.xhtml", "Content-Type: application/xhtml+xml\r\n"}});
    static const tovix::bench::BenchDevice bench;
    UserSettings& settings = *UserSettings::GetInstance();
    settings.SetDefaults();
    if (transitionsOff)
        settings.switchSpeed = 0;
    // NOTE: read-ahead off: a read-ahead job still running at the program's exit uses freed state
    settings.preloadOff = 1;
    if (!settings.Save())
    {
        state.SkipWithError("the settings cannot be saved");
        return;
    }
    const std::string device = tovix::profile::DeviceFolder();
    const std::string url = server.Url("/news.xhtml");
    Timings first;
    if (!StartOnce(device, url, first)) // the device's first start makes what it keeps
    {
        state.SkipWithError("the program's first start failed");
        return;
    }
    Timings total;
    for (auto _ : state)
    {
        Timings one;
        if (!StartOnce(device, url, one))
        {
            state.SkipWithError("the program did not start and paint");
            break;
        }
        state.SetIterationTime(one.wallSeconds);
        total.firstPaintMs += one.firstPaintMs;
        total.peakKilobytes = std::max(total.peakKilobytes, one.peakKilobytes);
    }
    state.counters["first_paint_ms"] = total.firstPaintMs / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = total.peakKilobytes / 1024.0;
    state.SetLabel(std::string("20 KB page, transitions ") + (transitionsOff ? "off" : "as set"));
}
BENCHMARK(BM_StartToFirstPaint)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
