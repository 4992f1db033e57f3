#include "render/zone/MFullVerLayouter.h"
#include "render/zone/MLRMLayouter.h"
#include "render/zone/MListLayouter.h"
#include "render/zone/MMidLayoutOuter.h"
#include "render/zone/MTwoLayouter.h"

#include "render/gfx/MUIApp.h"
#include "tests/render/zone/ZoneKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// Buttons of the given preferred sizes, as a list a layouter arranges.
class Buttons : public ILayoutAbleList
{
public:
    Buttons(std::initializer_list<SIZE> sizes)
    {
        // The vector is filled here and does not grow later, so the pointers GetItem hands out
        // stay valid as long as the list does.
        for (const SIZE& size : sizes)
            m_buttons.emplace_back(size.cx, size.cy);
    }

    int GetCount() override { return static_cast<int>(m_buttons.size()); }
    // The index is not checked: it has to be from 0 to GetCount() - 1.
    ILayoutAble* GetItem(int index) override { return &m_buttons[static_cast<size_t>(index)]; }

    // The buttons' rectangles, one "[x,y wxh]" each, blank-separated.
    std::string Placed() const
    {
        std::string out;
        // A button that no layouter placed prints as [0,0 0x0], which is how the tables show that
        // an item was left alone.
        for (const TestButton& button : m_buttons)
            out += (out.empty() ? "" : " ") + RectText(button.GetRect());
        return out;
    }

private:
    std::vector<TestButton> m_buttons;
};

// Bars docked at the edges given as (side, thickness) pairs, as the items of a docking layouter.
class DockedBars : public ILayoutAbleList
{
public:
    explicit DockedBars(const std::vector<std::pair<int, int>>& bars)
    {
        // The thickness includes the bar's first row or column, so the edge asked for is one pixel
        // less: 26 at the top asks for 25.
        for (const auto& [side, thickness] : bars)
            m_bars.push_back(new TestBar(u"bar", side, thickness, 0));
    }
    ~DockedBars() override
    {
        // The bars are given back through Release, not deleted, once the layouter declared after
        // this list is gone.
        for (TestBar* bar : m_bars)
            bar->Release();
    }

    int GetCount() override { return static_cast<int>(m_bars.size()); }
    ILayoutAble* GetItem(int index) override { return m_bars[static_cast<size_t>(index)]; }

    // The space each bar was given, in order.
    std::vector<std::string> Given() const
    {
        std::vector<std::string> given;
        // The space is what the bar was offered before its own claim was taken off, so the first
        // bar shows the whole rectangle. It is meaningful only after Layout.
        for (const TestBar* bar : m_bars)
            given.push_back(RectText(bar->given));
        return given;
    }

private:
    // These are owning pointers, released once by the destructor, so the list is passed by address
    // and not copied.
    std::vector<TestBar*> m_bars;
};

// A top bar 26 high asks for top 25 and leaves the rest from 26 down; a bottom bar after it asks for 295
// and leaves up to 294; each item is laid out in the space the ones before it left.
TEST(MListLayouter, DocksEachItemInTheSpaceTheItemsBeforeItLeft)
{
    // In the row with four bars, left 30 moves the free left to 30, right 15 moves the right to
    // 240 - 15 = 225, which leaves 195 across, and the tops of 20 and 10 move the top to 20 and
    // then 30. What is left is [30,30 195x290]. In the row with two left bars, the second asks for
    // 30 + 1 - 1 = 30, where the free left already is.
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> bars;
        std::vector<std::string> given;
        const char* free;
    } rows[] = {
        {"top then bottom",
         {{MWindowView::kDockTop, 26}, {MWindowView::kDockBottom, 26}},
         {"[0,0 240x320]", "[0,26 240x294]"},
         "[0,26 240x268]"},
        {"left, right, two tops",
         {{MWindowView::kDockLeft, 30},
          {MWindowView::kDockRight, 15},
          {MWindowView::kDockTop, 20},
          {MWindowView::kDockTop, 10}},
         {"[0,0 240x320]", "[30,0 210x320]", "[30,0 195x320]", "[30,20 195x300]"},
         "[30,30 195x290]"},
        {"a left edge asked for where the free left is already moves nothing",
         {{MWindowView::kDockLeft, 30}, {MWindowView::kDockLeft, 1}},
         {"[0,0 240x320]", "[30,0 210x320]"},
         "[30,0 210x320]"},
        {"a bar one row high claims nothing (its request is 0)",
         {{MWindowView::kDockTop, 1}},
         {"[0,0 240x320]"},
         "[0,0 240x320]"},
        {"a floating item claims nothing", {{MWindowView::kDockNone, 0}}, {"[0,0 240x320]"}, "[0,0 240x320]"},
        {"no items", {}, {}, "[0,0 240x320]"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        DockedBars bars(row.bars);
        MListLayouter layouter(&bars);
        // Left unset on purpose of the check: Layout has to fill it even when the list is empty.
        RECT free;
        layouter.Layout(&free, {0, 0, 240, 320});
        EXPECT_EQ(RectText(free), row.free);
        EXPECT_EQ(bars.Given(), row.given);
        RECT afterFirst;
        layouter.GetFreeRect(&afterFirst, 1);
        // GetFreeRect with 1 answers the space after one item, which is what the second bar was
        // given. With fewer than two bars there is no such entry, and the answer is the final free
        // space, also for an empty list.
        EXPECT_EQ(RectText(afterFirst), row.bars.size() > 1 ? row.given[1] : row.free);
    }
}

TEST(MMidLayoutOuter, PlacesRowsAndColumnsByMode)
{
    struct Row
    {
        const char* name;
        // A limit of 0 or -1 means no cap: the row with a gap has limit 0 and still grows its 20
        // px buttons to (100 - 4) / 2 = 48.
        int mode, gap, margin, limit;
        // A width of -1 marks a flexible item. The array behind each list lives as long as the
        // table, so the rows must not be copied out to outlast it.
        std::initializer_list<SIZE> sizes;
        RECT rect;
        const char* placed;
    };
    // Stretching shares the width inside the margins: (240 - 2 x 2) / 4 = 59, then the limit cuts
    // it to 48. A flexible button takes the rest instead, past the limit: 240 - 4 of margins - 4
    // of gaps - 60 = 172. Spreading ignores the gap unless an item is flexible and puts (240 -
    // 120) / 2 = 60 between items, all given the tallest one's height, 20, and centred at (30 -
    // 20) / 2 = 5. A column keeps each height and starts at 26 + 4 = 30, the next at 30 + 30 + 3 =
    // 63.
    const Row rows[] = {
        {"stretched: four 30 px buttons get 59, cut to the limit of 48",
         MMidLayoutOuter::kStretch,
         0,
         2,
         48,
         {{30, 20}, {30, 20}, {30, 20}, {30, 20}},
         {0, 0, 240, 26},
         "[2,0 48x26] [50,0 48x26] [98,0 48x26] [146,0 48x26]"},
        {"stretched without a limit: the free width is shared",
         MMidLayoutOuter::kStretch,
         0,
         2,
         -1,
         {{30, 20}, {30, 20}, {30, 20}, {30, 20}},
         {0, 0, 240, 26},
         "[2,0 59x26] [61,0 59x26] [120,0 59x26] [179,0 59x26]"},
        {"stretched: the limit never cuts below the button's own width",
         MMidLayoutOuter::kStretch,
         0,
         2,
         20,
         {{30, 20}, {50, 20}},
         {0, 0, 240, 26},
         "[2,0 30x26] [32,0 50x26]"},
        {"stretched with a gap",
         MMidLayoutOuter::kStretch,
         4,
         0,
         0,
         {{20, 10}, {20, 10}},
         {10, 100, 110, 120},
         "[10,100 48x20] [62,100 48x20]"},
        {"stretched with a flexible button: it takes what is free, the others keep theirs",
         MMidLayoutOuter::kStretch,
         2,
         2,
         48,
         {{30, 20}, {-1, 20}, {30, 20}},
         {0, 0, 240, 26},
         "[2,0 30x26] [34,0 172x26] [208,0 30x26]"},
        {"spread: three 40 px items over 240 are 60 apart",
         MMidLayoutOuter::kSpread,
         0,
         0,
         -1,
         {{40, 10}, {40, 20}, {40, 16}},
         {0, 0, 240, 30},
         "[0,5 40x20] [100,5 40x20] [200,5 40x20]"},
        {"spread: one item sits at the margin",
         MMidLayoutOuter::kSpread,
         0,
         3,
         -1,
         {{40, 10}},
         {0, 0, 240, 30},
         "[3,10 40x10]"},
        {"spread with a flexible item: gap steps",
         MMidLayoutOuter::kSpread,
         5,
         0,
         -1,
         {{40, 10}, {-1, 10}},
         {0, 0, 100, 10},
         "[0,0 40x10] [45,0 55x10]"},
        {"another mode spreads too",
         3,
         0,
         0,
         -1,
         {{40, 10}, {40, 10}},
         {0, 0, 100, 10},
         "[0,0 40x10] [60,0 40x10]"},
        {"column: as wide as the widest, centred, gap apart",
         MMidLayoutOuter::kColumn,
         3,
         4,
         -1,
         {{20, 30}, {32, 30}, {10, 12}},
         {0, 26, 40, 294},
         "[4,30 32x30] [4,63 32x30] [4,96 32x12]"},
        {"an empty rectangle: nothing",
         MMidLayoutOuter::kStretch,
         0,
         0,
         -1,
         {{30, 20}},
         {0, 0, 0, 26},
         "[0,0 0x0]"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // New buttons for each row, so no rectangle carries over from the row before; the empty
        // rectangle's row depends on that.
        Buttons buttons(row.sizes);
        MMidLayoutOuter layouter(&buttons);
        layouter.SetMode(row.mode);
        layouter.SetGap(row.gap);
        layouter.SetMargin(row.margin);
        layouter.SetLimit(row.limit);
        layouter.Layout(row.rect);
        EXPECT_EQ(buttons.Placed(), row.placed);
    }
}

TEST(MMidLayoutOuter, DefaultsToASpreadRowWithoutGapsOrMargins)
{
    Buttons buttons({{40, 10}, {40, 10}, {40, 10}});
    // No setter is called, so this pins the values a new layouter starts with: (240 - 3 x 40) / 2
    // = 60 between items.
    MMidLayoutOuter(&buttons).Layout({0, 0, 240, 10});
    EXPECT_EQ(buttons.Placed(), "[0,0 40x10] [100,0 40x10] [200,0 40x10]");
}

TEST(MTwoLayouter, PlacesTwoButtonsInFromTheEnds)
{
    // The second button is placed from the right: its right edge is 240 - 17 = 223, so it starts
    // at 223 - 48 = 175, or at 223 - 70 = 153 when 70 wide. A button taller than the bar sticks
    // out on both sides: (26 - 30) / 2 = -2.
    const struct
    {
        const char* name;
        std::initializer_list<SIZE> sizes;
        const char* placed;
    } rows[] = {
        // a = 2 x 26 / 3 = 17, b = 240 / 5 = 48
        {"small buttons grow to a fifth of the width and the full height",
         {{30, 20}, {20, 10}},
         "[17,0 48x26] [175,0 48x26]"},
        {"larger ones keep their size, centred across", {{60, 30}, {70, 26}}, "[17,-2 60x30] [153,0 70x26]"},
        {"a third is left alone", {{30, 20}, {30, 20}, {5, 5}}, "[17,0 48x26] [175,0 48x26] [0,0 0x0]"},
        {"one button", {{30, 20}}, "[17,0 48x26]"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Buttons buttons(row.sizes);
        MTwoLayouter(&buttons).Layout({0, 0, 240, 26});
        EXPECT_EQ(buttons.Placed(), row.placed);
    }
}

// The soft-key bar on a screen of mode 0 (the tests' 240 x 320 at 96 dpi): margins of 5.
TEST(MLRMLayouter, PutsTheLabelsAtTheEndsAndTheMiddleBetweenThem)
{
    // The table is worked out for mode 0, so in another mode the test stops here instead of
    // reporting wrong positions.
    ASSERT_EQ(MUIApp::GetInstance().GetScreenMode(), 0);
    // The items come in the order left, right, middle. The right label starts at 240 - 5 - 50 =
    // 185, and labels are centred across the bar, (26 - 16) / 2 = 5. The middle ignores its own
    // size of 0 x 0: its inset is 5 + the wider label, 65, on both sides, so it gets 240 - 2 x 65
    // = 110 and the full height.
    const struct
    {
        const char* name;
        std::initializer_list<SIZE> sizes;
        const char* placed;
    } rows[] = {
        {"60 and 50 px labels", {{60, 16}, {50, 16}, {0, 0}}, "[5,5 60x16] [185,5 50x16] [65,0 110x26]"},
        {"the wider label sets the middle's inset on both sides",
         {{40, 16}, {80, 20}, {0, 0}},
         "[5,5 40x16] [155,3 80x20] [85,0 70x26]"},
        {"only the left label", {{60, 16}}, "[5,5 60x16]"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Buttons buttons(row.sizes);
        MLRMLayouter(&buttons).Layout({0, 0, 240, 26});
        EXPECT_EQ(buttons.Placed(), row.placed);
    }
}

TEST(MFullVerLayouter, StacksFullWidthRowsAtTheirHeights)
{
    // The rectangle gives the left, the width (236 - 4 = 232) and the top. Its height of 20 does
    // not hold the rows back: they go on to 62 + 20 = 82. The preferred widths, -1 included, have
    // no effect, and a row of height 0 leaves the next one at the same y.
    Buttons buttons({{0, 20}, {100, 32}, {-1, 0}, {5, 20}});
    MFullVerLayouter(&buttons).Layout({4, 10, 236, 30});
    EXPECT_EQ(buttons.Placed(), "[4,10 232x20] [4,30 232x32] [4,62 232x0] [4,62 232x20]");
}

TEST(Layouters, AnEmptyListIsLeftAlone)
{
    // With nothing to place, the four button layouters only have to return; the docking one must
    // still report the whole rectangle as free.
    Buttons none({});
    MMidLayoutOuter(&none).Layout({0, 0, 240, 26});
    MTwoLayouter(&none).Layout({0, 0, 240, 26});
    MLRMLayouter(&none).Layout({0, 0, 240, 26});
    MFullVerLayouter(&none).Layout({0, 0, 240, 26});
    RECT free;
    MListLayouter(&none).Layout(&free, {0, 0, 240, 26});
    EXPECT_EQ(RectText(free), "[0,0 240x26]");
}

} // namespace
} // namespace tovix::test
