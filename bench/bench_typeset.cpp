// Typesetting a long page of text, links and a table and laying it out (regions per second), and laying the
// whole page out again, at 240 and 480 pixels: the typesetter runs once per page load and the relayout on
// every change of the view's width and at the end of every load. Tables of growing length show how the cells'
// layout grows with the table, a table of one row of growing width how its column widths grow, and nested
// blocks how the region dump grows with them.
#include "render/typeset/MTypeSet.h"

#include "render/page/MDivRegion.h"

#include "bench/BenchPage.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using tovix::bench::AddNews;
using tovix::bench::PagePtr;
using tovix::bench::Prepare;

constexpr int kTableRows = 100;

// A table of results: a header row of widths, then rows of a name, a linked score and a remark, every other
// row filled.
void AddTable(MTypeSet& t, int rows)
{
    t.BeginTable(MWidthSpec{MWidthSpec::kPercent, 100}, -1, 0x808080);
    t.BeginTableRow();
    const MWidthSpec widths[] = {{MWidthSpec::kPercent, 40}, {MWidthSpec::kPixels, 50}, {}};
    for (const MWidthSpec& width : widths)
    {
        t.BeginCell(1, 1, width, 0xDDDDDD, -1);
        t.AddText(u"Команда");
        t.EndCell();
    }
    t.EndTableRow();
    for (int row = 0; row < rows; row++)
    {
        const int fill = row % 2 ? 0xF0F0F0 : -1;
        t.BeginTableRow();
        t.BeginCell(1, 1, MWidthSpec{}, fill, -1);
        t.AddText(u"Спартак Москва");
        t.EndCell();
        t.BeginCell(1, 1, MWidthSpec{}, fill, -1);
        t.AddLinkText(u"2:1", u"http://example.com/match", false, -1);
        t.EndCell();
        t.BeginCell(1, 1, MWidthSpec{}, fill, -1);
        t.AddText(u"a remark long enough to wrap in a narrow cell");
        t.EndCell();
        t.EndTableRow();
    }
    t.EndTable();
}

// An empty page in a portrait view of that width.
PagePtr NewPage(int width)
{
    return tovix::bench::NewPage(width, 4 * width / 3);
}

// A news page with a table at its end.
PagePtr BuildPage(int width)
{
    PagePtr page = NewPage(width);
    MTypeSet t;
    t.Init(page.get(), MUIApp::GetInstance().GetPageFont(), width, 2);
    AddNews(t);
    AddTable(t, kTableRows);
    t.RelayoutPage();
    return page;
}

void BM_TypesetPage(benchmark::State& state)
{
    Prepare();
    const int width = static_cast<int>(state.range(0));
    std::int64_t regions = 0;
    for (auto _ : state)
    {
        PagePtr page = BuildPage(width);
        regions += page->GetRegionCount();
    }
    state.counters["regions"] = benchmark::Counter(static_cast<double>(regions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypesetPage)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond);

void BM_RelayoutPage(benchmark::State& state)
{
    Prepare();
    PagePtr page = BuildPage(static_cast<int>(state.range(0)));
    std::int64_t regions = 0;
    for (auto _ : state)
    {
        page->Relayout();
        regions += page->GetRegionCount();
    }
    state.counters["regions"] = benchmark::Counter(static_cast<double>(regions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayoutPage)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond);

// The region dump of a page of that many blocks nested in each other: it grows with the regions.
void BM_DumpNestedBlocks(benchmark::State& state)
{
    Prepare();
    PagePtr page = NewPage(240);
    const int levels = static_cast<int>(state.range(0));
    for (int i = 0; i < levels; i++)
        page->AddRegion(std::make_unique<MDivRegion>(false, true));
    for (int i = 0; i < levels; i++)
        page->AddRegion(std::make_unique<MDivRegion>(false, false));
    std::int64_t characters = 0;
    for (auto _ : state)
        characters += page->DumpRegions().GetLength();
    state.counters["characters"] =
        benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DumpNestedBlocks)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A page of one table of that many rows, typeset and laid out again at 240 pixels.
void BM_TypesetTable(benchmark::State& state)
{
    Prepare();
    std::int64_t regions = 0;
    for (auto _ : state)
    {
        PagePtr page = NewPage(240);
        MTypeSet t;
        t.Init(page.get(), MUIApp::GetInstance().GetPageFont(), 240, 2);
        AddTable(t, static_cast<int>(state.range(0)));
        t.RelayoutPage();
        regions += page->GetRegionCount();
    }
    state.counters["regions"] = benchmark::Counter(static_cast<double>(regions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypesetTable)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A page of one table of one row of that many cells, typeset and laid out again at 240 pixels: the column
// widths are worked out in time that grows with the cells.
void BM_TypesetWideTable(benchmark::State& state)
{
    Prepare();
    const int cells = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        PagePtr page = NewPage(240);
        MTypeSet t;
        t.Init(page.get(), MUIApp::GetInstance().GetPageFont(), 240, 2);
        t.BeginTable(MWidthSpec{MWidthSpec::kPercent, 100}, -1, 0x808080);
        t.BeginTableRow();
        for (int cell = 0; cell < cells; cell++)
        {
            t.BeginCell(1, 1, MWidthSpec{}, -1, -1);
            t.AddText(u"cell");
            t.EndCell();
        }
        t.EndTableRow();
        t.EndTable();
        t.RelayoutPage();
        benchmark::DoNotOptimize(page->GetRegionCount());
    }
    state.counters["cells"] = benchmark::Counter(
        static_cast<double>(cells) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypesetWideTable)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
