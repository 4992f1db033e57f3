// The page document's own rules: content size, scrolling, coordinates, zoom, focus moves, band search,
// anchors and the selection record.

#include "tests/render/page/PageFixture.h"

#include "render/page/MInsideLinkRegion.h"
#include "render/page/MSelectionRange.h"

namespace tovix::test
{
namespace
{

// Adds nothing to the page fixture; it exists to give these tests a suite of their own.
class MQZPageTest : public PageFixture
{
};

TEST_F(MQZPageTest, ANewPageIsEmptyAtTheTop)
{
    // Made directly rather than through NewPage, so no layout has run. The view width then falls
    // back to the application's layout width.
    PagePtr page(new MQZPage());
    // The focus index is 0 even with no regions, so it does not prove that a region exists there.
    EXPECT_EQ(page->GetFocusIndex(), 0);
    EXPECT_EQ(page->GetScrollX(), 0);
    EXPECT_EQ(page->GetScrollY(), 0);
    EXPECT_EQ(page->GetContentWidth(), 0);
    EXPECT_EQ(page->GetContentHeight(), 0);
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_EQ(page->GetViewWidth(), MUIApp::GetInstance().GetLayoutWidth());
}

TEST_F(MQZPageTest, ContentHeightGrowsBy25OnlyPastTheView)
{
    struct Row
    {
        int bottom;
        int height;
    };
    // The view is 100 high. A bottom of exactly 100 still fits and adds nothing, while 110 is past
    // it and becomes 110 + 25 = 135.
    const Row rows[] = {{90, 90}, {100, 100}, {110, 135}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bottom);
        PagePtr page = NewPage(240, 100);
        Place(*page, 0, 0, 50, 20);
        // The last line: a region that ends lower than the last region, on the same top.
        Place(*page, 60, row.bottom - 30, 10, 30);
        // This last region ends 25 pixels higher than its neighbour, so a height taken from the
        // last region alone would be too small. It does reach furthest right, 80 + 10, which gives
        // the width of 90.
        Place(*page, 80, row.bottom - 30, 10, 5);
        page->UpdateContentSize(1);
        EXPECT_EQ(page->GetContentHeight(), row.height);
        EXPECT_EQ(page->GetContentWidth(), 90);
    }
}

TEST_F(MQZPageTest, FocusRegionTakesOnlyRegionsOfThePage)
{
    PagePtr page = NewPage(240, 100);
    for (int i = 0; i < 4; i++)
        Place(*page, 0, 300 * i, 10, 10);
    struct Row
    {
        int mode;
        int index;
        bool answer;
        int focus;
        int scrollY;
    };
    // The regions start at 0, 300, 600 and 900. Index 4 and -2 are refused, but -1 leads from
    // region 0 to the last one. The mode decides the scrolling: 2 puts the region's top at the
    // view's top, 3 a full view height lower (600 - 100 = 500), 4 half a view lower (600 - 50 =
    // 550), and 9 does not scroll.
    const Row rows[] = {
        {2, 4, false, 0, 0},  {2, -2, false, 0, 0}, {9, -1, true, 3, 0},
        {2, 1, true, 1, 300}, {3, 2, true, 2, 500}, {4, 2, true, 2, 550},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.index));
        // Focus and scroll position go back to zero for each row, so a refused call can be seen to
        // have changed neither.
        page->SetFocusIndex(0);
        const int state[3] = {0, 0, 0};
        page->SetViewState(state);
        EXPECT_EQ(page->FocusRegion(row.mode, row.index), row.answer);
        EXPECT_EQ(page->GetFocusIndex(), row.focus);
        EXPECT_EQ(page->GetScrollY(), row.scrollY);
    }
}

TEST_F(MQZPageTest, ScrollValuesAreClampedAndReported)
{
    PagePtr page = NewPage(240, 100);
    Place(*page, 0, 0, 400, 300);
    page->UpdateContentSize(1);
    const int maxY = page->GetMaxScrollY();
    // The region's 300 pixels pass the view of 100, so the content counts as 325 and 225 is the
    // furthest scroll.
    EXPECT_EQ(maxY, 325 - 100);
    // A value out of range is still applied, moved to the nearest limit; false reports that it was
    // changed on the way.
    EXPECT_FALSE(page->SetScrollY(-5));
    EXPECT_EQ(page->GetScrollY(), 0);
    EXPECT_FALSE(page->SetScrollY(maxY + 1));
    EXPECT_EQ(page->GetScrollY(), maxY);
    EXPECT_TRUE(page->SetScrollY(10));
    EXPECT_EQ(page->GetScrollY(), 10);
    // The horizontal limit has no extra margin: 400 - 240 = 160.
    EXPECT_FALSE(page->SetScrollX(161));
    EXPECT_EQ(page->GetScrollX(), 160);
}

TEST_F(MQZPageTest, OnePointFiveViewWidthsIsNotWide)
{
    PagePtr page = NewPage(240, 100);
    // The limit itself is not wide yet: 240 * 1.5 = 360, and one pixel more tips it over.
    page->SetContentWidth(360);
    EXPECT_FALSE(page->IsWideForOverview());
    EXPECT_FALSE(page->EnterOverviewIfWide());
    page->SetContentWidth(361);
    page->SetScrollY(0);
    EXPECT_TRUE(page->IsWideForOverview());
    EXPECT_TRUE(page->EnterOverviewIfWide());
    EXPECT_TRUE(page->GetZoom().overview);
}

TEST_F(MQZPageTest, ScreenToPageUndoesPageToScreen)
{
    struct Row
    {
        bool reduced;
        POINT point;
    };
    // The points of the reduced rows have even coordinates, so halving them loses nothing and the
    // way back is exact. The negative one lies left of the view.
    const Row rows[] = {
        {false, {0, 0}}, {false, {37, 91}}, {true, {0, 0}}, {true, {40, 120}}, {true, {-8, 6}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.point.x) + "," + std::to_string(row.point.y));
        PagePtr page = NewPage();
        page->Layout(RECT{20, 30, 260, 350}, 1);
        // The content is made much larger than the view, so the scroll positions set below are not
        // clamped.
        page->SetContentWidth(2000);
        page->SetContentHeight(2000);
        page->SetScalable(row.reduced);
        // A reduction of 6 out of 12 shows the page at half size. It is set in all rows but takes
        // effect only in those where the page is scalable.
        page->GetZoom().denominator = 12;
        page->GetZoom().reduction = 6;
        page->SetScrollX(100);
        page->SetScrollY(200);
        POINT screen = {};
        // The scroll position is added, so the row's point is relative to the view's corner: with
        // 40 in a reduced row the screen x is 20 + 40 / 2 = 40.
        page->PageToScreen(screen, POINT{row.point.x + 100, row.point.y + 200});
        POINT back = {};
        page->ScreenToPage(back, screen);
        EXPECT_EQ(back.x, row.point.x + 100);
        EXPECT_EQ(back.y, row.point.y + 200);
        if (row.reduced)
        {
            EXPECT_EQ(screen.x, 20 + row.point.x / 2);
        }
    }
}

TEST_F(MQZPageTest, FitReductionFitsTheWidthAndNeverDividesByZero)
{
    PagePtr page = NewPage(240, 320);
    page->GetZoom().denominator = 14;
    // The new page has no content width yet; the answer must be no reduction, not a division by
    // zero.
    EXPECT_EQ(page->FitReduction(), 0);
    page->SetContentWidth(480);
    page->SetContentHeight(0);
    // A width of 480 in a view of 240 needs half size, so 7 of 14. The height of 0 must not
    // disturb the result.
    EXPECT_EQ(page->FitReduction(), 7);
}

TEST_F(MQZPageTest, SelectionValidity)
{
    struct Row
    {
        MSelectionRange range;
        bool valid;
    };
    auto range = [](int startIndex, int startOffset, int endIndex, int endOffset)
    {
        MSelectionRange r;
        r.startIndex = startIndex;
        r.startOffset = startOffset;
        r.endIndex = endIndex;
        r.endOffset = endOffset;
        return r;
    };
    // Offsets are compared only inside one region: 2:9 to 5:0 is valid, 3:5 to 3:4 is not. An end
    // offset of -1 is accepted after any start, a negative index at either end is refused, and
    // within region 0 the order 0:5 to 0:4 passes.
    const Row rows[] = {
        {range(3, 5, 3, -1), true},  {range(3, 5, 3, 4), false}, {range(3, 5, 3, 5), true},
        {range(-1, 0, 4, 0), false}, {range(0, 5, 0, 4), true},  {range(2, 0, -1, 0), false},
        {range(2, 9, 5, 0), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.range.startIndex) + ":" + std::to_string(row.range.startOffset) +
                     "-" + std::to_string(row.range.endIndex) + ":" + std::to_string(row.range.endOffset));
        EXPECT_EQ(row.range.IsValid(), row.valid);
    }
    MSelectionRange all;
    all.SelectAll();
    EXPECT_TRUE(all.IsValid());
    all.Reset();
    EXPECT_FALSE(all.IsValid());
    EXPECT_FALSE(all.HasDragPoints());
}

// The tops are not in rising order, since region 3 jumps back to 100 after region 2 at 400. A
// search that took them as sorted could miss a cell, so the test compares the result with a plain
// walk over all regions.
TEST_F(MQZPageTest, BandSearchFindsCellsThatRestartAtTheirRowTop)
{
    PagePtr page = NewPage(240, 100);
    // Two cells of one row: the first tall, the second short, both starting at the row's top; then a line
    // below the table.
    Place(*page, 0, 100, 100, 14);   // 0: cell one, line one
    Place(*page, 0, 120, 100, 14);   // 1
    Place(*page, 0, 400, 100, 14);   // 2: cell one, far down
    Place(*page, 110, 100, 100, 14); // 3: cell two restarts at the row top
    Place(*page, 110, 120, 100, 14); // 4
    Place(*page, 0, 420, 200, 14);   // 5: below the table
    Place(*page, 0, 900, 200, 14);   // 6
    struct Row
    {
        int y;
        int height;
        int first;
        int last;
    };
    // last -1: nothing meets the band.
    const Row rows[] = {{0, 50, 0, -1},  {90, 20, 0, 3},    {380, 30, 2, 4},
                        {415, 10, 5, 5}, {500, 100, 0, -1}, {890, 100, 6, 6}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.y);
        int first = 0;
        int last = 0;
        page->FindRegionsInBand(row.y, row.height, first, last);
        // Every region that meets the band lies in [first, last].
        for (int i = 0; i < page->GetRegionCount(); i++)
        {
            // Touching the band's edge counts as meeting it. The found range may hold regions
            // outside the band: for 380 to 410 only region 2 meets it, yet the range runs on to 4.
            const MRegion* region = page->GetRegion(i);
            if (region->GetBottom() >= row.y && region->GetY() <= row.y + row.height)
            {
                EXPECT_TRUE(i >= first && i <= last) << "region " << i;
            }
        }
        if (row.last >= 0)
        {
            EXPECT_EQ(first, row.first);
            EXPECT_EQ(last, row.last);
        }
        else
        {
            // An empty result is told by first being greater than last; the exact numbers are left
            // open.
            EXPECT_GT(first, last);
        }
    }
}

TEST_F(MQZPageTest, GoToAnchorOnlyOnThisPage)
{
    PagePtr page = NewPage(240, 100);
    // The page's own address already has a fragment, so the comparison has to ignore it for the
    // second row to match.
    page->GetRequest().url = u"http://127.0.0.1:8080/a.html#intro";
    MTypeSetInfo info = LineState(*page);
    Place(*page, 0, 0, 10, 10);
    Place(*page, 0, 500, 10, 10);
    // The anchor is moved after it has been appended, so that its place does not depend on the
    // line layout.
    Append(*page, info, std::make_unique<MInsideLinkRegion>(u"end"))->SetPosition(0, 600);
    struct Row
    {
        const char16_t* url;
        const char16_t* name;
        bool found;
    };
    // A bare fragment or a name with no address searches this page. Another document, an address
    // without a fragment and a fragment in different letter case all find nothing.
    const Row rows[] = {
        {u"#end", u"", true},
        {u"http://127.0.0.1:8080/a.html#end", u"", true},
        {u"http://127.0.0.1:8080/b.html#end", u"", false},
        {u"http://127.0.0.1:8080/a.html", u"", false},
        {u"#End", u"", false},
        {u"", u"end", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.url));
        const int state[3] = {0, 0, 0};
        // Each row starts from the top, so the expected 0 shows that a failed search leaves the
        // scroll position alone.
        page->SetViewState(state);
        EXPECT_EQ(page->GoToAnchor(row.url, row.name), row.found);
        EXPECT_EQ(page->GetScrollY(), row.found ? 600 : 0);
    }
}

} // namespace
} // namespace tovix::test
