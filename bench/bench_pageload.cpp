// Loading a page from a local file through the direct road, typesetting it and painting its first screen at
// 240 x 320: a 200 KB XHTML page and a 1 MB HTML page, timed from the start of the load to the end of the
// first full paint, with the process's peak memory and how much the loads added to what the process held
// before its first load (goal for the XHTML page: under 0.3 s and 20 MB).
#include "bench/BenchDocument.h"
#include "bench/BenchPage.h"
#include "bench/FrameSink.h"

#include "base/stream/FileUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/ILoadBean.h"
#include "contracts/MPageRequest.h"
#include "pageload/road/PageLoaders.h"
#include "render/view/MViewEngine2.h"
#include "tests/support/ReleaseAfterThread.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace
{

constexpr int kWidth = 240;
constexpr int kHeight = 320;

// The window: it keeps the page the loader hands over and tells when the load has ended.
class LoadSink : public tovix::bench::FrameSink
{
public:
    LoadSink(IViewEngine* engine, MDrawContext* surface) : FrameSink(nullptr, engine, surface) {}
    ~LoadSink() override { Drop(); }

    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        std::lock_guard guard(m_lock);
        Drop();
        SetPage(page.Get());
        m_held = std::move(page);
    }
    void EndAction(ILoadBean*, MPageRequest*) override
    {
        std::lock_guard guard(m_lock);
        m_ended = true;
        m_end.notify_all();
    }
    void WaitForEnd()
    {
        std::unique_lock guard(m_lock);
        m_end.wait(guard, [this] { return m_ended; });
        m_ended = false;
    }
    void Drop()
    {
        SetPage(nullptr);
        m_held.Reset();
    }

private:
    zentlib::RefPtr<MQZPage> m_held; // the window's reference
    std::mutex m_lock;
    std::condition_variable m_end;
    bool m_ended = false;
};

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A page of `count` images, each of its own address.
std::string BuildImagePage(int count)
{
    std::string text = "<html><body>\n";
    for (int i = 0; i < count; ++i)
        text += "<img src=\"http://127.0.0.1:9/i" + std::to_string(i) + ".gif\" width=\"8\" height=\"8\"/>\n";
    return text + "</body></html>\n";
}

void LoadAndPaint(benchmark::State& state, const std::string& document, const CString& path)
{
    tovix::bench::Prepare();
    MUIApp::GetInstance().SetViewSize(kWidth, kHeight);
    if (!WriteFileData(path, document.data(), static_cast<int>(document.size())))
        std::abort();
    MDrawContext surface(RECT{0, 0, kWidth, kHeight});
    auto* engine = new MViewEngine2();
    LoadSink sink(engine, &surface);
    engine->Bind(&sink);
    // What the process held before its first load.
    static const long before = PeakKilobytes();
    for (auto _ : state)
    {
        MPageRequest request;
        request.url = u"file://" + path;
        request.mode = 2;
        zentlib::RefPtr<ILoadBean> loader = CreateDirectBean();
        loader->Start(&sink, &request);
        sink.WaitForEnd();
        engine->Layout(RECT{0, 0, kWidth, kHeight}, true);
        engine->PaintView(&surface);
        benchmark::ClobberMemory();
        state.PauseTiming();
        tovix::test::ReleaseAfterThread(std::move(loader));
        sink.Drop();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
    state.counters["load_MB"] = static_cast<double>(PeakKilobytes() - before) / 1024.0;
    state.SetLabel(std::to_string(document.size() / 1024) + " KB at 240x320");
    engine->Release();
}

void BM_LoadXhtmlPage200K(benchmark::State& state)
{
    LoadAndPaint(state, tovix::bench::BuildDocument(200 * 1024, true), u"\\My Documents\\bench.xhtml");
}
BENCHMARK(BM_LoadXhtmlPage200K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadHtmlPage1M(benchmark::State& state)
{
    LoadAndPaint(state, tovix::bench::BuildDocument(1024 * 1024, false), u"\\My Documents\\bench.html");
}
BENCHMARK(BM_LoadHtmlPage1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page of many images with pictures off: every address is requested once, and the load does not wait for
// the images. The time per image stays flat as their number grows.
void BM_LoadPageOfImages(benchmark::State& state)
{
    tovix::bench::Prepare();
    UserSettings& settings = *UserSettings::GetInstance();
    settings.pictureQuality = 0;
    LoadAndPaint(state, BuildImagePage(static_cast<int>(state.range(0))), u"\\My Documents\\images.html");
    settings.SetDefaults();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadPageOfImages)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
