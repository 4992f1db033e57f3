#pragma once

// The page model's tests: a fresh device with the pinned font, the UI application object's view a window of
// the test's thread (so that command texts reach onUrl), a 14-pixel page font and line spacing 2, and pages
// made, released and dumped.

#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/page/MTypeSetInfo.h"

#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/Utf8Text.h"

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

// A page released (never deleted) when the test lets it go.
struct PageRelease
{
    void operator()(MQZPage* page) const { page->Release(); }
};
using PagePtr = std::unique_ptr<MQZPage, PageRelease>;

class PageFixture : public ViewFixture
{
protected:
    static constexpr int kPageFontSize = 14;

    void SetUp() override
    {
        ViewFixture::SetUp();
        MUIApp& app = MUIApp::GetInstance();
        app.SetupFonts();
        app.SetPageFont(MFont::Get(kPageFontSize, 0));
        app.SetLineSpacing(2);
        onUrl = [this](LPCWSTR text, LPARAM)
        {
            urls.push_back(Utf8(CString(text)));
            return LRESULT{1};
        };
    }

    // A page whose view is {0, 0, width, height}.
    static PagePtr NewPage(int width = 240, int height = 320)
    {
        PagePtr page(new MQZPage());
        page->Layout(RECT{0, 0, width, height}, true);
        return page;
    }

    static std::string Dump(MQZPage& page) { return Utf8(page.DumpRegions()); }

    // A line state for the page's view width, as a typesetter starts it.
    static MTypeSetInfo LineState(MQZPage& page)
    {
        MTypeSetInfo info;
        info.StartBox(0, 0, page.GetViewWidth(), 3, 2);
        info.fontHeight = kPageFontSize;
        info.pageRegions = &page.GetRegions();
        return info;
    }

    // Lays the region out and appends it, as the typesetter does; answers it.
    template <class Region>
    static Region* Append(MQZPage& page, MTypeSetInfo& info, std::unique_ptr<Region> region)
    {
        MLockGuard guard(page.GetLock());
        Region* added = region.get();
        added->Layout(info);
        page.AddRegion(std::move(region));
        return added;
    }

    // Gives the page the resource; answers it.
    template <class Resource> static Resource* Give(MQZPage& page, std::unique_ptr<Resource> resource)
    {
        Resource* added = resource.get();
        page.AddResource(std::move(resource));
        return added;
    }

    // A region placed by hand.
    static MRegion* Place(MQZPage& page, int x, int y, int width, int height)
    {
        auto region = std::make_unique<MRegion>();
        MRegion* added = region.get();
        added->SetBounds(x, y, width, height);
        page.AddRegion(std::move(region));
        return added;
    }

    // The command texts the UI bridge was asked to run.
    std::vector<std::string> urls;
};

} // namespace tovix::test
