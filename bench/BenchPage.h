#pragma once

// What the benchmarks of typesetting and of the view engines share: a device folder of their own with the
// desktop's fonts, and a long news page typeset at a width.

#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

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

// The paragraphs of a news page: headings, wrapped paragraphs with links inside and between them, coloured
// blocks.
inline void AddNews(MTypeSet& t)
{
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
}

// An empty page in a view of that size.
inline PagePtr NewPage(int width, int height)
{
    PagePtr page(new MQZPage());
    page->Layout(RECT{0, 0, width, height}, true);
    return page;
}

// A news page typeset at the view's width and laid out as a load ends.
inline PagePtr BuildPage(int width, int height)
{
    PagePtr page = NewPage(width, height);
    MTypeSet t;
    t.Init(page.get(), MUIApp::GetInstance().GetPageFont(), width, 2);
    AddNews(t);
    t.RelayoutPage();
    return page;
}

} // namespace tovix::bench
