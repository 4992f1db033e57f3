#pragma once

// What the benchmarks of the view engines share: a device folder of their own with the desktop's fonts, a
// long news page typeset at a width, and a window sink whose repaints at once paint the engine onto a
// surface.

#include "render/view/IViewEngine.h"

#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "ui/services/IUINotify.h"

#include <cstdlib>
#include <memory>

namespace tovix::bench
{

constexpr int kParagraphs = 300;
// A device folder of the benchmark's own, with the fonts of the desktop, and the UI's page font.
inline void Prepare()
{
    static const bool ready = []
    {
        char pattern[] = "/tmp/tovix-bench-page-XXXXXX";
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
inline PagePtr BuildPage(int width, int height)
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

} // namespace tovix::bench
