#include "render/zone/MWindowView.h"
#include "render/zone/MZoneView.h"

#include "base/text/TextConversion.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/render/zone/ZoneKit.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// A bar that is released at the end of the test.
struct BarHolder
{
    explicit BarHolder(TestBar* made) : bar(made) {}
    ~BarHolder() { bar->Release(); }
    TestBar* operator->() const { return bar; }
    TestBar* bar;
};

TEST(MWindowView, ADockedBarAsksForTheStripOfItsScreenRectangle)
{
    const struct
    {
        int side;
        RECT screen;
        const char* request; // left, top, right, bottom
    } rows[] = {
        {MWindowView::kDockTop, {0, 0, 240, 26}, "-1 25 -1 -1"},
        {MWindowView::kDockLeft, {0, 26, 36, 294}, "35 -1 -1 -1"},
        {MWindowView::kDockRight, {225, 26, 240, 294}, "-1 -1 226 -1"},
        {MWindowView::kDockBottom, {0, 294, 240, 320}, "-1 -1 -1 295"},
        {MWindowView::kDockNone, {0, 0, 240, 320}, "-1 -1 -1 -1"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.side);
        BarHolder bar(new TestBar(u"bar", row.side, 26, 0));
        bar->SetRect(row.screen);
        RECT request;
        bar->GetLayoutRect(&request);
        EXPECT_EQ(std::to_string(request.left) + " " + std::to_string(request.top) + " " +
                      std::to_string(request.right) + " " + std::to_string(request.bottom),
                  row.request);
    }
}

TEST(MWindowView, ATopBarLeavesTheOtherZonesTheSpaceBelowIt)
{
    MZoneView window;
    auto* bar = new TestBar(u"top", MWindowView::kDockTop, 26, 0);
    window.AddZone(zentlib::MakeRef<BarZone>(bar));
    auto* body = new RecordingZone(u"body", nullptr);
    window.AddZone(zentlib::AdoptRef(body));
    window.Layout({0, 0, 240, 320}, false);
    EXPECT_EQ(RectText(bar->GetScreenRect()), "[0,0 240x26]");
    EXPECT_EQ(RectText(*body->GetRect()), "[0,26 240x294]");
}

TEST(MWindowView, ANewScreenRectangleLaysTheContentOutOnce)
{
    BarHolder bar(new TestBar(u"bar", MWindowView::kDockBottom, 26, 0));
    bar->AddButton(30, 20);
    bar->SetRect({0, 294, 240, 320});
    bar->SetRect({0, 294, 240, 320});
    EXPECT_EQ(bar->layouts, 1);
    EXPECT_EQ(RectText(bar->GetClientRect()), "[0,0 240x26]");
    EXPECT_EQ(RectText(bar->Button(0).GetRect()), "[2,0 48x26]"); // content coordinates
    bar->SetRect({0, 614, 480, 640});
    EXPECT_EQ(bar->layouts, 2);
    EXPECT_EQ(RectText(bar->Button(0).GetRect()), "[2,0 96x26]");
}

// A list 400 high shown in 100: the offset stays within [0, 300], and the answer says whether an end is
// still ahead both ways.
TEST(MWindowView, ScrollsWithinItsContentAndSaysWhenAnEndIsReached)
{
    BarHolder bar(new TestBar(u"list", MWindowView::kDockNone, 0, 0));
    bar->SetRect({0, 100, 240, 200});
    bar->SetContentRect({0, 0, 240, 400});
    const struct
    {
        int y;
        int offset;
        bool between;
    } rows[] = {{-5, 0, false}, {150, 150, true}, {500, 300, false}, {300, 300, false}, {1, 1, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(bar->ScrollToY(row.y), row.between);
        EXPECT_EQ(bar->GetContentOffset().y, row.offset);
    }
    // Content that fits cannot scroll, and the offset stays.
    bar->SetContentRect({0, 0, 240, 100});
    EXPECT_FALSE(bar->ScrollToY(50));
    EXPECT_EQ(bar->GetContentOffset().y, 1);
}

TEST(MWindowView, ConvertsBetweenContentAndScreenByItsCornerAndOffset)
{
    BarHolder bar(new TestBar(u"list", MWindowView::kDockNone, 0, 0));
    bar->SetRect({10, 100, 230, 200});
    bar->SetContentRect({0, 0, 220, 400});
    bar->ScrollToY(150);
    POINT point;
    bar->ContentToScreen(&point, {5, 160});
    EXPECT_EQ(point.x, 15);
    EXPECT_EQ(point.y, 110);
    bar->ScreenToContent(&point, {15, 110});
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 160);
    RECT rect;
    bar->ContentRectToScreen(&rect, {0, 150, 220, 250});
    EXPECT_EQ(RectText(rect), "[10,100 220x100]");
    bar->ScreenRectToContent(&rect, {10, 100, 230, 200});
    EXPECT_EQ(RectText(rect), "[0,150 220x100]");
}

TEST(MWindowView, NamesActivityAndVisibility)
{
    BarHolder bar(new TestBar(u"spbar", MWindowView::kDockBottom, 26, 0));
    EXPECT_TRUE(bar->HasName(u"spbar"));
    EXPECT_FALSE(bar->HasName(u"SPBAR"));
    EXPECT_FALSE(bar->HasName(nullptr));
    bar->SetName(nullptr);
    EXPECT_TRUE(bar->GetName().IsEmpty());
    EXPECT_TRUE(bar->HasName(u""));
    bar->SetActive(true);
    EXPECT_TRUE(bar->IsActive());
    bar->SetVisible(false);
    EXPECT_FALSE(bar->IsActive()); // a hidden bar is never active
    bar->SetVisible(true);
    EXPECT_TRUE(bar->IsActive());
}

TEST(MWindowView, DumpsItsRectangleDockFlagsAndButtons)
{
    BarHolder bar(new TestBar(u"list", MWindowView::kDockNone, 0, 0));
    for (int i = 0; i < 4; ++i)
        bar->AddButton(0, 40);
    bar->SetRect({0, 100, 240, 200});
    bar->ScrollToY(30);
    bar->SetVisible(false);
    CString dump;
    bar->Dump(dump, 1);
    EXPECT_EQ(ToUtf8String(dump),
              "  TestBar [0,100 240x100] \"list\" hidden content [0,0 240x160] offset 0,30\n"
              "    TestButton [0,0 240x40]\n"
              "    TestButton [0,40 240x40]\n"
              "    TestButton [0,80 240x40]\n"
              "    TestButton [0,120 240x40]\n");
}

// The bars' painting on the tests' view: the UI application object's screen surface and the window that
// shows it.
class WindowViewPaint : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        surface = MUIApp::GetInstance().GetScreenSurface();
    }

    MDrawContext* surface = nullptr;
};

// A clean bar is one copy of its back buffer; the content is drawn again only after an invalidation, a new
// size or a new skin.
TEST_F(WindowViewPaint, RedrawsTheBackBufferOnlyWhenDirtyResizedOrReskinned)
{
    BarHolder top(new TestBar(u"top", MWindowView::kDockTop, 26, 0x336699));
    BarHolder bottom(new TestBar(u"bottom", MWindowView::kDockBottom, 26, 0x996633));
    top->SetRect({0, 0, 240, 26});
    bottom->SetRect({0, 294, 240, 320});
    const auto paintBoth = [&]
    {
        top->Paint(surface, nullptr);
        bottom->Paint(surface, nullptr);
        return std::to_string(top->draws) + " " + std::to_string(bottom->draws);
    };
    EXPECT_EQ(paintBoth(), "1 1");
    EXPECT_EQ(paintBoth(), "1 1");
    top->Invalidate(false);
    EXPECT_EQ(paintBoth(), "2 1");
    bottom->SetRect({0, 290, 240, 320});
    EXPECT_EQ(paintBoth(), "2 2");
    MWindowView::BumpSkinGeneration();
    EXPECT_EQ(paintBoth(), "3 3");
    EXPECT_EQ(paintBoth(), "3 3");
    top->RequestLayout();
    EXPECT_EQ(paintBoth(), "4 3");
    EXPECT_EQ(top->layouts, 2);
}

// Only the step from clean to dirty invalidates the main view, so that a run of invalidations is one paint.
TEST_F(WindowViewPaint, InvalidatesTheMainViewOnceUntilTheBarIsPaintedAgain)
{
    BarHolder bar(new TestBar(u"bar", MWindowView::kDockTop, 26, 0x336699));
    bar->SetRect({0, 0, 240, 26});
    Pump();
    paints = 0;
    bar->Invalidate(false); // dirty since it was made: nothing to tell the view
    Pump();
    EXPECT_EQ(paints, 0);
    bar->Paint(surface, nullptr);
    bar->Invalidate(false);
    Pump();
    EXPECT_EQ(paints, 1);
    bar->Invalidate(false);
    bar->SetActive(true);
    Pump();
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(bar->IsDirty());
}

// PaintNow puts the bar on the screen at once, without a paint of the view; from the content offset for a
// scrolled list.
TEST_F(WindowViewPaint, PaintsNowStraightOntoTheScreen)
{
    BarHolder list(new TestBar(u"list", MWindowView::kDockNone, 0, 0xFFFFFF));
    for (int i = 0; i < 5; ++i)
        list->AddButton(0, 40);
    list->SetRect({20, 100, 220, 180});
    ASSERT_EQ(RectText(list->GetClientRect()), "[0,0 200x200]");
    list->ScrollToY(50);
    MBrush grey;
    grey.SetColor(0x404040);
    surface->FillAll(&grey);
    MUIApp::GetInstance().FlushScreen(nullptr);
    Pump();
    paints = 0;
    list->Invalidate(true);
    EXPECT_EQ(list->draws, 1);
    EXPECT_FALSE(list->IsDirty());
    // Content y shows at screen y + 50: the frames of the rows at 40 to 80 and 80 to 120 meet at 129 and
    // 130.
    const struct
    {
        int x, y;
        std::uint32_t colour;
    } rows[] = {{19, 120, 0x404040},  {100, 110, 0xFFFFFF}, {100, 129, 0x000000}, {100, 130, 0x000000},
                {100, 150, 0xFFFFFF}, {100, 179, 0xFFFFFF}, {100, 180, 0x404040}, {220, 150, 0x404040}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(ViewAt(row.x, row.y), row.colour);
    }
    EXPECT_EQ(paints, 0);
}

TEST_F(WindowViewPaint, AnEmptyBarDrawsNothing)
{
    BarHolder bar(new TestBar(u"bar", MWindowView::kDockTop, 0, 0xFF0000));
    bar->SetRect({0, 0, 240, 0});
    bar->Paint(surface, nullptr);
    bar->PaintNow();
    EXPECT_EQ(bar->draws, 0);
}

} // namespace
} // namespace tovix::test
