// One frame of kinetic scrolling on a long page at 240 x 320 and 480 x 640: the fling's step moves the page
// and the view engine paints the visible band again, every 10 ms while a fling runs, so a frame must stay
// well inside that tick.
#include "render/view/MViewEngine2.h"

#include "bench/BenchPage.h"
#include "bench/FrameSink.h"

#include <benchmark/benchmark.h>

namespace
{

using tovix::bench::BuildPage;
using tovix::bench::FrameSink;
using tovix::bench::PagePtr;
using tovix::bench::Prepare;

// The fling's speed in pixels per step: a brisk one.
constexpr float kSpeed = 20;

void BM_FlingFrame(benchmark::State& state)
{
    Prepare();
    const int width = static_cast<int>(state.range(0));
    const int height = 4 * width / 3;
    PagePtr page = BuildPage(width, height);
    MDrawContext surface(RECT{0, 0, width, height});
    auto* engine = new MViewEngine2();
    FrameSink sink(page.get(), engine, &surface);
    engine->Bind(&sink);
    engine->Layout(RECT{0, 0, width, height}, true);
    engine->PaintView(&surface);
    MFlingScroller& fling = engine->GetFlingScroller();
    const int end = page->GetMaxScrollY() - 2 * height;
    for (auto _ : state)
    {
        if (page->GetScrollY() > end)
            page->SetScrollY(0);
        fling.SetVelocity(0, kSpeed);
        fling.SetDeceleration(0, 0.001f);
        benchmark::DoNotOptimize(engine->FlingStep());
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
    engine->Release();
}
BENCHMARK(BM_FlingFrame)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

} // namespace
