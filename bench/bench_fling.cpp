// One frame of kinetic scrolling on a long page at 240 x 320 and 480 x 640: the fling's step moves the page
// and the view engine paints the visible band again, every 10 ms while a fling runs, so a frame must stay
// well inside that tick.
#include "render/view/MViewEngine2.h"

#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "ui/services/IUINotify.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int kParagraphs = 300;
// The fling's speed in pixels per step: a brisk one.
constexpr float kSpeed = 20;

// A device folder of the benchmark's own, with the fonts of the desktop, and the UI's page font.
void Prepare()
{
    static const bool ready = []
    {
        char pattern[] = "/tmp/tovix-bench-fling-XXXXXX";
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

// A news page: headings, wrapped paragraphs with links inside and between them, coloured blocks.
PagePtr BuildPage(int width, int height)
{
    PagePtr page(new MQZPage());
    page->Layout(RECT{0, 0, width, height}, true);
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
    t.RelayoutPage();
    return page;
}

// The window's side: a repaint at once paints the engine onto the frame's surface.
class FrameSink : public IUINotify
{
public:
    FrameSink(MQZPage* page, IViewEngine* engine, MDrawContext* surface)
        : m_page(page), m_engine(engine), m_surface(surface)
    {
    }

    MQZPage* GetPage() override { return m_page; }
    void SetPage(MQZPage* page) override { m_page = page; }
    IViewEngine* GetViewEngine() override { return m_engine; }
    void GetClientRect(RECT* out) override { *out = m_surface->GetBounds(); }
    void Redraw(int now, int what, int bumpRevision) override
    {
        if (now)
            m_engine->PaintView(m_surface);
    }
    void GoHome() override {}
    void AddPage(MQZPage*) override {}
    int SetPendingAction(ILoadBean*) override { return 1; }
    void CancelPending() override {}
    int HasPending() override { return 0; }
    int BeginWait(MPageRequest*) override { return 1; }
    void EndAction(ILoadBean*, MPageRequest*) override {}
    void PostToWindow(MPageRequest*) override {}
    LRESULT ExecuteUrl(LPCWSTR) override { return 1; }
    LRESULT SendCommand(UINT, UINT_PTR) override { return -1; }

private:
    MQZPage* m_page;
    IViewEngine* m_engine;
    MDrawContext* m_surface;
};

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
