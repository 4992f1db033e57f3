/*
 * Drives a list's vertical scroll bar with pen events and checks the list's top row. Pen input is
 * queued, so Pump must run before a result is read. The repeat test also replaces the clock, so
 * time passes there only through Advance and delays can be checked to the millisecond.
 */
#include "shell/dialogs/CVScrollBar.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/screen/Screen.h"
#include "tests/shell/dialogs/ListKit.h"

namespace tovix::test
{
namespace
{

constexpr int kArrow = 16;
constexpr int kThumb = 26;
// The middle of the bar, which is 16 pixels wide at the list's right edge.
constexpr int kBarX = ListKit::kWidth - 8;

class VScrollBar : public ListKit
{
protected:
    void Tap(int y)
    {
        ASSERT_TRUE(tovix::screen::Tap(kBarX, y));
        Pump();
    }

    int Top() const { return list.GetTopIndex(); }
};

TEST_F(VScrollBar, HoldingTheDownArrowRepeatsAfterTheFirstDelay)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    MakeList(40);
    const int y = kHeight - kArrow / 2;
    ASSERT_TRUE(tovix::screen::PenDown(kBarX, y));
    Pump();
    // The first delay is 250 ms. It scrolls nothing itself; each 50 ms after it scrolls one line,
    // so the first line comes at 300 ms.
    clock.Advance(249);
    Pump();
    EXPECT_EQ(Top(), 0);
    clock.Advance(1);
    Pump();
    EXPECT_EQ(Top(), 0) << "the first delay only arms the repeat";
    for (int line = 1; line <= 3; ++line)
    {
        clock.Advance(50);
        Pump();
        EXPECT_EQ(Top(), line);
    }
    ASSERT_TRUE(tovix::screen::PenUp(kBarX, y));
    Pump();
    EXPECT_EQ(Top(), 4) << "lifted on the arrow: one line more";
    clock.Advance(500);
    Pump();
    EXPECT_EQ(Top(), 4) << "the repeat ends with the pen";
}

TEST_F(VScrollBar, ATapOnTheTrackPagesTowardItAndArrowsStepALine)
{
    MakeList(40);
    const int perPage = list.GetCountPerPage();
    // With the list at its top the thumb covers y 16 to 41, so the middle of the list is track
    // below it.
    Tap(kHeight / 2);
    EXPECT_EQ(Top(), perPage) << "below the thumb: one page down";
    const int thumbTop = list.GetScrollBar().GetThumbTop();
    // Pixels of thumb travel per scrolled row: the height less both arrows and the thumb, plus
    // one, over the scroll limit. With a height of 200 and a limit of 30 that is 143 / 30, so ten
    // rows down the thumb's top is at 16 + 47 = 63.
    const double perUnit =
        static_cast<double>(kHeight - 2 * kArrow - kThumb + 1) / list.GetScrollLimit(SB_VERT);
    EXPECT_EQ(thumbTop, kArrow + static_cast<int>(perPage * perUnit));
    Tap(thumbTop - 2);
    EXPECT_EQ(Top(), 0) << "above the thumb: one page up";
    Tap(kHeight - 2);
    EXPECT_EQ(Top(), 1);
    Tap(2);
    EXPECT_EQ(Top(), 0);
}

TEST_F(VScrollBar, APenLiftedBesideTheThumbsTopPagesUp)
{
    MakeList(40);
    const int perPage = list.GetCountPerPage();
    Tap(kHeight / 2);
    ASSERT_EQ(Top(), perPage);
    const int thumbTop = list.GetScrollBar().GetThumbTop();
    // Pressed on the track above the thumb, moved (no hold) and lifted just left of the bar, which holds the
    // pen, level with the thumb's top: that is no tap on the thumb, and at its top counts as above it.
    ASSERT_TRUE(tovix::screen::PenDown(kBarX, thumbTop - 2));
    ASSERT_TRUE(tovix::screen::PenMove(kBarX, thumbTop + 10));
    Pump();
    ASSERT_TRUE(tovix::screen::PenUp(ListKit::kWidth - 17, thumbTop));
    Pump();
    EXPECT_EQ(Top(), 0);
}

TEST_F(VScrollBar, DraggingTheThumbScrollsAndAListThatStopsScrollingIsNoFault)
{
    MakeList(40);
    // 13 pixels below the up arrow is the middle of the 26-pixel thumb.
    ASSERT_TRUE(tovix::screen::PenDown(kBarX, kArrow + 13));
    ASSERT_TRUE(tovix::screen::PenMove(kBarX, kHeight / 2));
    Pump();
    EXPECT_GT(Top(), 0);
    // Empties the list while the pen still holds the thumb, so the next moves arrive with nothing
    // left to scroll.
    list.DeleteAllItems();
    ASSERT_TRUE(tovix::screen::PenMove(kBarX, kHeight - kArrow));
    ASSERT_TRUE(tovix::screen::PenUp(kBarX, kHeight - kArrow));
    Pump();
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(list.GetScrollBar().GetThumbTop(), kArrow) << "no thumb: it rests at the track's top";
}

} // namespace
} // namespace tovix::test
