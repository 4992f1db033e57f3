// The normal view engine's keys and commands: the arrows move the focus from control to control and scroll
// where none is shown, Enter activates, and the scroll commands move the page by their amounts, clamped at
// its ends.

#include "tests/render/view/EngineFixture.h"

#include "platform/win/WinMessages.h"

#include <algorithm>

namespace tovix::test
{
namespace
{

constexpr int kFontHeight = 14;          // the page font of the tests
constexpr int kPage = 320 - kFontHeight; // a page up or down
constexpr int kQuarter = kPage / 4;      // commands 0x10D and 0x10E
constexpr int kLines = 2 * kFontHeight;  // where no control is shown enough

using EngineKeys = EngineFixture;

TEST_F(EngineKeys, DownAndUpMoveTheFocusOverTheControlsAndScrollWhereNoneIsShown)
{
    Show(LinkParagraphs(12));
    const std::vector<int> links = Links();
    ASSERT_EQ(links.size(), 12u);
    size_t at = 0;
    int scrolls = 0;
    for (int press = 0; press < 60 && at + 1 < links.size(); ++press)
    {
        SCOPED_TRACE(press);
        const int y = page().GetScrollY();
        EXPECT_EQ(Key(VK_DOWN), 1);
        if (page().GetFocusIndex() == links[at + 1])
        {
            ++at;
            EXPECT_EQ(page().GetScrollY(), y);
            EXPECT_TRUE(page().IsFocusableInView(*page().GetRegion(links[at]), 1));
        }
        else
        {
            EXPECT_EQ(page().GetFocusIndex(), links[at]);
            EXPECT_EQ(page().GetScrollY(), y + kLines);
            ++scrolls;
        }
    }
    EXPECT_EQ(at, links.size() - 1);
    EXPECT_GT(scrolls, 0);

    // Back up to the first: the same way round.
    for (int press = 0; press < 60 && at > 0; ++press)
    {
        const int y = page().GetScrollY();
        Key(VK_UP);
        if (page().GetFocusIndex() == links[at - 1])
            --at;
        else
            EXPECT_EQ(page().GetScrollY(), std::max(0, y - kLines));
    }
    EXPECT_EQ(at, 0u);
    EXPECT_GE(sink.CallsOf("Redraw 0 -1 0").size(), 2u); // each key invalidates

    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(urls, (std::vector<std::string>{"http://127.0.0.1:8080/0"}));
    EXPECT_EQ(Key('A'), -1);
}

TEST_F(EngineKeys, RightAndLeftPageDownAndUpOnANarrowPage)
{
    Show(LinkParagraphs(30));
    Key(VK_RIGHT);
    EXPECT_EQ(page().GetScrollY(), kPage);
    Key(VK_RIGHT);
    EXPECT_EQ(page().GetScrollY(), 2 * kPage);
    Key(VK_LEFT);
    EXPECT_EQ(page().GetScrollY(), kPage);
    Key(VK_LEFT);
    Key(VK_LEFT); // refused at the top: the focus goes to the start
    EXPECT_EQ(page().GetScrollY(), 0);
    sink.PaintNow();
    EXPECT_EQ(page().GetFocusIndex(), Links()[0]);

    // At the end a page down focuses the last control.
    page().SetScrollY(page().GetMaxScrollY());
    page().SetFocusIndex(Links()[Links().size() - 3]);
    EXPECT_EQ(Command(MViewEngine2::kPageDown), 0);
    EXPECT_EQ(page().GetFocusIndex(), Links().back());
}

TEST_F(EngineKeys, OnAWidePageLeftAndRightScrollSideways)
{
    Show(
        [](MTypeSet& t)
        {
            t.AddText(u"A wide page");
            t.AddLineBreak();
        });
    auto wide = std::make_unique<MRegion>();
    wide->SetBounds(0, 30, 700, 20);
    {
        MLockGuard guard(page().GetLock());
        page().AddRegion(std::move(wide));
    }
    page().UpdateContentSize(1);
    ASSERT_TRUE(page().IsWiderThanView());
    Key(VK_RIGHT);
    EXPECT_EQ(page().GetScrollX(), 14);
    page().SetScrollX(page().GetMaxScrollX());
    const int y = page().GetScrollY();
    Key(VK_RIGHT); // at the right end: a page down instead (clamped here)
    EXPECT_EQ(page().GetScrollX(), page().GetMaxScrollX());
    EXPECT_EQ(page().GetScrollY(), y);
    Key(VK_LEFT);
    EXPECT_EQ(page().GetScrollX(), page().GetMaxScrollX() - 14);
    EXPECT_EQ(Command(MViewEngine2::kScrollLeft), 1);
    EXPECT_EQ(page().GetScrollX(), page().GetMaxScrollX() - 14 - 2 * kFontHeight);
    EXPECT_EQ(Command(MViewEngine2::kToRightEnd), 0); // past the end: clamped
    EXPECT_EQ(page().GetScrollX(), page().GetMaxScrollX());
}

TEST_F(EngineKeys, ScrollCommandsMoveByTheirAmountsClampedAtTheEnds)
{
    Show(LinkParagraphs(30));
    const int end = page().GetMaxScrollY();
    struct Row
    {
        const char* name;
        UINT command;
        UINT_PTR argument;
        int from;
        int to;
        LRESULT answer;
    };
    const Row rows[] = {
        {"to 100", MViewEngine2::kScrollToY, 100, 0, 100, 1},
        {"to beyond the end", MViewEngine2::kScrollToY, 99999, 0, end, 0},
        {"a quarter down", MViewEngine2::kQuarterDown, 0, 10, 10 + kQuarter, 1},
        {"a quarter up past the top", MViewEngine2::kQuarterUp, 0, 10, 0, 0},
        {"to the end", MViewEngine2::kToEnd, 0, 0, end, 0},
        {"half a view down", MViewEngine2::kPartDown, 2, 30, 30 + 160, 1},
        {"a quarter view up", MViewEngine2::kPartUp, 4, 200, 120, 1},
        {"a part of 0", MViewEngine2::kPartDown, 0, 200, 200, 1},
        {"page down", MViewEngine2::kPageDown, 0, 50, 50 + kPage, 0},
        {"page up", MViewEngine2::kPageUp, 0, 400, 400 - kPage, 1},
        {"top or end from the top", MViewEngine2::kTopOrEnd, 0, 0, end, 1},
        {"top or end from below a fifth", MViewEngine2::kTopOrEnd, 0, 64, 0, 1},
        {"top or end above a fifth", MViewEngine2::kTopOrEnd, 0, 63, end, 1},
        {"sideways on a narrow page", MViewEngine2::kRightStep, 0, 80, 80, 0},
        {"another command", 0x777, 0, 80, 80, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        page().SetScrollY(row.from);
        EXPECT_EQ(Command(row.command, row.argument), row.answer);
        EXPECT_EQ(page().GetScrollY(), row.to);
        EXPECT_EQ(page().GetScrollX(), 0);
    }

    // Animations stop with a scroll; an empty page answers 0.
    page().SetAnimating(true);
    Command(MViewEngine2::kQuarterDown);
    EXPECT_FALSE(page().IsAnimating());
    PagePtr empty = NewPage();
    Show(*empty);
    EXPECT_EQ(Command(MViewEngine2::kScrollToY, 10), 0);
    EXPECT_EQ(Key(VK_DOWN), 1);
}

TEST_F(EngineKeys, SmoothPagesMoveInFourRepaintedSteps)
{
    MUIApp::GetInstance().SetSmoothScrolling(1);
    Show(LinkParagraphs(30));
    const size_t repaints = sink.CallsOf("Redraw 1 -1 0").size();
    EXPECT_EQ(Command(MViewEngine2::kPageDown), 0);
    EXPECT_EQ(page().GetScrollY(), 4 * kQuarter);
    EXPECT_EQ(sink.CallsOf("Redraw 1 -1 0").size(), repaints + 4);

    page().SetScrollY(100); // the top comes in the second step: the focus goes to the start
    page().SetFocusIndex(Links()[3]);
    EXPECT_EQ(Command(MViewEngine2::kPageUp), 0);
    EXPECT_EQ(page().GetScrollY(), 0);
    EXPECT_EQ(page().GetFocusIndex(), 0);
    EXPECT_EQ(sink.CallsOf("Redraw 1 -1 0").size(), repaints + 6);
}

TEST_F(EngineKeys, TheFocusWrapsRoundOnAPageThatAllowsIt)
{
    Show(LinkParagraphs(12));
    page().SetAllowsFocusWrap(true);
    const std::vector<int> links = Links();
    page().SetScrollY(page().GetMaxScrollY());
    page().SetFocusIndex(links.back());
    Key(VK_DOWN);
    EXPECT_EQ(page().GetFocusIndex(), links.front());
    EXPECT_EQ(page().GetScrollY(), 0);
    Key(VK_UP);
    EXPECT_EQ(page().GetFocusIndex(), links.back());
    EXPECT_EQ(page().GetScrollY(), page().GetMaxScrollY());
}

TEST_F(EngineKeys, APaintKeepsTheFocusOnAControlInView)
{
    Show(LinkParagraphs(30));
    const std::vector<int> links = Links();
    page().SetScrollY(500);
    sink.PaintNow(); // the focus above the view: searched downwards from it
    const MRegion* focused = page().GetFocusRegion();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(page().IsFocusableInView(*focused, 1));
    EXPECT_GE(focused->GetY(), 500);

    page().SetFocusIndex(links.back());
    page().SetScrollY(0);
    sink.PaintNow(); // the focus below the view: searched upwards from it, the last one in view taken
    focused = page().GetFocusRegion();
    EXPECT_TRUE(page().IsFocusableInView(*focused, 1));
    EXPECT_LE(focused->GetBottom(), 320);
    const auto taken = std::find(links.begin(), links.end(), page().GetFocusIndex());
    ASSERT_NE(taken, links.end());
    ASSERT_NE(taken + 1, links.end());
    EXPECT_FALSE(page().IsFocusableInView(*page().GetRegion(*(taken + 1)), 1));

    page().SetFocusIndex(page().GetRegionCount() + 5);
    sink.PaintNow();
    EXPECT_LT(page().GetFocusIndex(), page().GetRegionCount());
}

} // namespace
} // namespace tovix::test
