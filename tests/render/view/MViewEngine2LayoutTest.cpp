// Binding and laying out the normal view engine: it takes the window's current page, docks its scroll bars
// and shows the page in what is left, laying the page's regions out again only when its view changed.

#include "tests/render/view/EngineFixture.h"

#include "platform/gdi/Rects.h"
#include "platform/win/WinMessages.h"

namespace tovix::test
{
namespace
{

using EngineLayout = EngineFixture;

// A scroll strip docked at the right edge: it takes the pen inside it.
class ScrollStrip : public IDisplayZone
{
public:
    void Layout(const RECT& available, bool) override
    {
        m_rect = available;
        m_rect.left = available.right - 40;
    }
    void GetLayoutRect(RECT* request) override { *request = RECT{-1, -1, m_rect.left, -1}; }
    const RECT* GetRect() override { return &m_rect; }
    void Paint(MDrawContext*, IUINotify*) override {}
    LPCWSTR GetClassName() const override { return u"ScrollStrip"; }

private:
    RECT m_rect = {};
};

TEST_F(EngineLayout, TakesTheSinksPageAndShowsItBesideItsScrollBars)
{
    Show(
        [](MTypeSet& t)
        {
            for (int i = 0; i < 30; ++i)
                t.AddText(
                    u"A sentence long enough to wrap a few times over the narrow screen of the phone. ");
        });
    EXPECT_EQ(engine().GetPage(), &page());
    EXPECT_EQ(engine().GetNotify(), &sink);
    EXPECT_EQ(engine().GetViewWidth(), 240);
    EXPECT_EQ(engine().GetViewHeight(), 320);
    RECT visible;
    page().SetScrollY(50);
    engine().GetVisibleRect(visible, &page());
    const RECT expected{0, 50, 240, 370};
    EXPECT_TRUE(EqualRect(&visible, &expected));

    // The same rectangle again changes nothing; a scroll bar docked at the right narrows the page, which is
    // laid out again for its new width.
    const int revision = page().GetRevision();
    const int height = page().GetContentHeight();
    engine().Layout(RECT{0, 0, 240, 320}, false);
    EXPECT_EQ(page().GetRevision(), revision);
    engine().AddZone(zentlib::MakeRef<ScrollStrip>());
    engine().Layout(RECT{0, 0, 240, 320}, false);
    const int width = page().GetViewWidth();
    EXPECT_TRUE(width >= 198 && width <= 200) << width;
    EXPECT_GT(page().GetRevision(), revision);
    EXPECT_GT(page().GetContentHeight(), height); // narrower lines, more of them
    for (int i = 0; i < page().GetRegionCount(); ++i)
        EXPECT_LE(page().GetRegion(i)->GetRight(), width);

    // A pen on the scroll bar is the bar's.
    EXPECT_EQ(Down(220, 100), 1);
    EXPECT_EQ(Up(220, 100), 1);

    // Without a sink there is no page to show.
    engine().Bind(nullptr);
    EXPECT_EQ(engine().GetPage(), nullptr);
    EXPECT_EQ(engine().GetViewWidth(), 0);
    EXPECT_EQ(engine().OnPagePenDown(POINT{10, 10}, 0), 0);
    EXPECT_EQ(engine().OnPageKey(VK_DOWN), -1);
    EXPECT_EQ(engine().OnPageCommand(MViewEngine2::kQuarterDown, 0), 0);
    engine().PaintView(MUIApp::GetInstance().GetScreenSurface());
}

} // namespace
} // namespace tovix::test
