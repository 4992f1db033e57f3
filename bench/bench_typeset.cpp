// Typesetting a long page of text, links and a table and laying it out (regions per second), and laying the
// whole page out again, at 240 and 480 pixels: the typesetter runs once per page load and the relayout on
// every change of the view's width and at the end of every load. Tables of growing length show how the cells'
// layout grows with the table.
#include "render/typeset/MTypeSet.h"

#include "render/page/MQZPage.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

constexpr int kParagraphs = 300;
constexpr int kTableRows = 100;

// A device folder of the benchmark's own, with the fonts of the desktop, and the UI's page font.
void Prepare()
{
    static const bool ready = []
    {
        char pattern[] = "/tmp/tovix-bench-typeset-XXXXXX";
        if (!mkdtemp(pattern) || !tovix::profile::OpenDevice(pattern))
            return false;
        MUIApp& app = MUIApp::GetInstance();
        app.SetPageFont(MFont::Get(14, 0));
        app.SetLineSpacing(2);
        return true;
    }();
    if (!ready)
        std::abort();
}

struct PageRelease
{
    void operator()(MQZPage* page) const { page->Release(); }
};
using PagePtr = std::unique_ptr<MQZPage, PageRelease>;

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

PagePtr NewPage(int width)
{
    PagePtr page(new MQZPage());
    page->Layout(RECT{0, 0, width, 4 * width / 3}, true);
    return page;
}

// A news page: headings, paragraphs that wrap, links inside and between them, coloured blocks, a table.
PagePtr BuildPage(int width)
{
    PagePtr page = NewPage(width);
    MTypeSet t;
    t.Init(page.get(), MUIApp::GetInstance().GetPageFont(), width, 2);
    for (int paragraph = 0; paragraph < kParagraphs; paragraph++)
    {
        if (paragraph % 10 == 0)
        {
            t.AddParagraphBreak();
            t.BeginBigFont();
            t.BeginBold();
            t.AddText(u"Новости дня и погода");
            t.PopFont();
            t.PopFont();
        }
        t.AddParagraphBreak();
        if (paragraph % 4 == 0)
            t.BeginBackground(0xF0F0FF, false);
        t.AddText(u"The quick brown fox jumps over the lazy dog while the city wakes up, ");
        t.BeginLink(u"http://example.com/news/today", 0, false);
        t.AddText(u"read the whole story");
        t.EndLink();
        t.AddText(u" or go on to the next one, which speaks of the weather in Moscow and of the markets.");
        t.AddLinkText(u" More", u"http://example.com/more", true, 0x0000CC);
        if (paragraph % 4 == 0)
            t.EndBackground();
    }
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

} // namespace
