// Painting a long page through the page tile cache at 240 x 320 and 480 x 640: a full-screen paint from warm
// tiles (copies and the focus over them), a cold one (every visible tile rendered), and the normal engine's
// direct paint of the same view as the reference; the same warm and cold paints of the server-page view (the
// page reduced to three quarters) and of the overview (a page three views wide).
#include "render/view/MPageTileCache.h"
#include "render/view/MPartQZ6ViewEngine.h"
#include "render/view/MPartViewEngine.h"
#include "render/view/MPartZoomViewEngine.h"

#include "render/skin/MSkinImageTable.h"

#include "bench/BenchPage.h"
#include "bench/FrameSink.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using tovix::bench::BuildPage;
using tovix::bench::FrameSink;
using tovix::bench::PagePtr;
using tovix::bench::Prepare;

enum class Tiles
{
    kWarm,
    kCold,
    kNone,
};

// How the page is shown: as a normal page, a server page reduced by 1 / 4, or in overview.
enum class Shown
{
    kNormal,
    kReduced,
    kOverview,
};

constexpr int kPointerSlot = 19;

// Paints the view of a page scrolled into its middle with the engine, the tiles as asked, at every
// iteration.
void PaintView(benchmark::State& state, IViewEngine* engine, Tiles tiles, Shown shown = Shown::kNormal)
{
    Prepare();
    const int width = static_cast<int>(state.range(0));
    const int height = 4 * width / 3;
    PagePtr page = BuildPage(shown == Shown::kOverview ? 3 * width : width, height);
    page->SetScalable(shown != Shown::kNormal);
    page->GetZoom().reduction = shown == Shown::kReduced ? 1 : 0;
    page->GetZoom().denominator = 4;
    page->GetZoom().overview = shown == Shown::kOverview ? 1 : 0;
    MDrawContext surface(RECT{0, 0, width, height});
    FrameSink sink(page.get(), engine, &surface);
    engine->Bind(&sink);
    engine->Layout(RECT{0, 0, width, height}, true);
    engine->SetScrollY((engine->GetPageHeight() - engine->GetViewHeight()) / 2);
    engine->PaintView(&surface);
    for (auto _ : state)
    {
        if (tiles == Tiles::kCold)
            engine->ResetTileCache();
        engine->PaintView(&surface);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
    engine->Release();
    MPageTileCache::GetInstance().DestroyTiles();
}

void BM_TiledPaintWarm(benchmark::State& state)
{
    PaintView(state, new MPartViewEngine(), Tiles::kWarm);
}
BENCHMARK(BM_TiledPaintWarm)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

void BM_TiledPaintCold(benchmark::State& state)
{
    PaintView(state, new MPartViewEngine(), Tiles::kCold);
}
BENCHMARK(BM_TiledPaintCold)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

void BM_DirectPaint(benchmark::State& state)
{
    PaintView(state, new MViewEngine2(), Tiles::kNone);
}
BENCHMARK(BM_DirectPaint)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

IViewEngine* NewServerPageView()
{
    return new MPartQZ6ViewEngine(MSkinImageTable::GetInstance().GetEntry(kPointerSlot));
}

void BM_TiledServerPageWarm(benchmark::State& state)
{
    PaintView(state, NewServerPageView(), Tiles::kWarm, Shown::kReduced);
}
BENCHMARK(BM_TiledServerPageWarm)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

void BM_TiledServerPageCold(benchmark::State& state)
{
    PaintView(state, NewServerPageView(), Tiles::kCold, Shown::kReduced);
}
BENCHMARK(BM_TiledServerPageCold)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

void BM_TiledOverviewWarm(benchmark::State& state)
{
    PaintView(state, new MPartZoomViewEngine(), Tiles::kWarm, Shown::kOverview);
}
BENCHMARK(BM_TiledOverviewWarm)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

void BM_TiledOverviewCold(benchmark::State& state)
{
    PaintView(state, new MPartZoomViewEngine(), Tiles::kCold, Shown::kOverview);
}
BENCHMARK(BM_TiledOverviewCold)->Arg(240)->Arg(480)->Unit(benchmark::kMicrosecond);

} // namespace
