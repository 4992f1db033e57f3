// Tables: golden dumps of nested tables with row and column spans at 240 and 480 pixels (a second relayout
// changes nothing), the placement and width rules of cells, the box after a table, hit tests and band search
// over cells, and the same rules on a large screen.

#include "tests/render/typeset/PageShots.h"
#include "tests/render/typeset/GoldenPageFixture.h"

#include "render/typeset/MHTMLTD.h"
#include "render/typeset/MHTMLTable.h"
#include "render/typeset/TableColumns.h"
#include "render/typeset/TableExtents.h"

#include "render/page/MDivRegion.h"
#include "render/page/MStringRegion.h"

#include "tests/support/Golden.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tovix::test
{
namespace
{

// Builds pages of tables from typesetting steps and checks them as text dumps against golden
// files, by the geometry of their cells and by pixels of a painted picture. The steps in kCases
// serve several tests, which pick them by index. Two further suites feed the column solver and the
// row and column extents by hand, without a page. The large-screen checks run in a child process,
// because the application object reads its screen only once. Within the steps, cells nest in rows
// and rows in tables, and each is closed before the one around it.
constexpr MWidthSpec kUnset = {};

// The number is in pixels of the ordinary screen; the large-screen test finds 100 stored as 200.
MWidthSpec Pixels(int value)
{
    return MWidthSpec{MWidthSpec::kPixels, value};
}

// Taken of the table's width, and kept as it is on a large screen.
MWidthSpec Percent(int value)
{
    return MWidthSpec{MWidthSpec::kPercent, value};
}

// A cell of one span holding the text.
void TextCell(MTypeSet& t, const CString& text, const MWidthSpec& width = kUnset, int fill = -1)
{
    // The first argument is the row span and the second the column span. A fill of -1 gives the
    // cell no colour of its own.
    t.BeginCell(1, 1, width, fill, -1);
    t.AddText(text);
    t.EndCell();
}

// Each entry pairs a golden name with the steps that build its page. Tests below use entries 0 and
// 2 by index, so new ones belong at the end.
const GoldenCase kCases[] = {
    {"table-nested",
     [](MTypeSet& t)
     {
         t.AddText(u"Before the table");
         t.BeginTable(Percent(100), -1, 0x000000);
         t.BeginTableRow();
         // Spanning two rows, this cell also holds column 0 of the next row, so "Middle" lands in
         // column 1 and the cell with the inner table in column 2.
         t.BeginCell(2, 1, Percent(30), 0xFFEEDD, -1);
         t.AddText(u"Left, two rows");
         t.EndCell();
         t.BeginCell(1, 2, kUnset, 0xDDEEFF, -1);
         t.AddText(u"Top right over two columns");
         t.EndCell();
         t.EndTableRow();
         t.BeginTableRow();
         TextCell(t, u"Middle", Pixels(60));
         t.BeginCell(1, 1, kUnset, -1, 0x0000FF);
         t.BeginTable(kUnset, -1, 0x808080);
         t.BeginTableRow();
         TextCell(t, u"a");
         TextCell(t, u"b");
         t.EndTableRow();
         t.BeginTableRow();
         t.BeginCell(1, 2, kUnset, -1, -1);
         t.AddText(u"inner, both columns");
         t.EndCell();
         t.EndTableRow();
         t.EndTable();
         // Text after an inner table has to return to the box of the cell around it, below that
         // table.
         t.AddText(u"under the inner table");
         t.EndCell();
         t.EndTableRow();
         t.BeginTableRow();
         t.BeginCell(1, 3, kUnset, -1, -1);
         t.AddText(u"Bottom over all three columns, long enough to wrap over the line");
         t.EndCell();
         t.EndTableRow();
         t.EndTable();
         t.AddText(u"After the table");
     }},
    {"table-widths",
     [](MTypeSet& t)
     {
         // Wider than the 240-pixel page and narrower than the 480-pixel one. Half of 300 is 150,
         // and with the 80 pixels that leaves 70 for the third column.
         t.BeginTable(Pixels(300), -1, 0x000000);
         t.BeginTableRow();
         TextCell(t, u"half", Percent(50));
         TextCell(t, u"80 px", Pixels(80));
         TextCell(t, u"rest");
         t.EndTableRow();
         t.BeginTableRow();
         // The second row asks for no widths, so the requests of the first row have to hold for
         // the cells under them.
         TextCell(t, u"second row, first column");
         TextCell(t, u"takes 80");
         TextCell(t, u"x");
         t.EndTableRow();
         t.EndTable();
         t.BeginTable(kUnset, -1, 0x000000);
         t.BeginTableRow();
         TextCell(t, u"no widths at all: this text is long enough to wrap in its cell");
         TextCell(t, u"short");
         t.EndTableRow();
         t.EndTable();
     }},
    {"table-spans",
     [](MTypeSet& t)
     {
         t.BeginTable(kUnset, -1, 0x000000);
         t.BeginTableRow();
         // Spans below one count as one, so "next" goes to column 1 and the row below starts with
         // column 0 free.
         t.BeginCell(0, -3, kUnset, -1, -1);
         t.AddText(u"spans 0 and -3");
         t.EndCell();
         TextCell(t, u"next");
         t.EndTableRow();
         t.BeginTableRow();
         // A span of three in row 1 reaches past the last row of the table. It holds column 0 of
         // row 2, which pushes that row's only cell to column 1.
         t.BeginCell(3, 1, kUnset, -1, -1);
         t.AddText(u"three rows");
         t.EndCell();
         t.EndTableRow();
         t.BeginTableRow();
         TextCell(t, u"pushed to column 1");
         t.EndTableRow();
         t.EndTable();
         t.AddText(u"below");
     }},
    {"table-hidden",
     [](MTypeSet& t)
     {
         t.AddText(u"shown");
         t.AddParagraphBreak();
         // Hiding covers the whole table, its fill and frame included, until visibility is set
         // back before the last text.
         t.SetVisibility(0);
         t.BeginTable(kUnset, -1, 0x000000);
         t.BeginTableRow();
         TextCell(t, u"hidden cell", kUnset, 0xFF0000);
         t.EndTableRow();
         t.EndTable();
         t.SetVisibility(1);
         t.AddText(u"shown again");
     }},
};

class TableTest : public GoldenPageFixture
{
protected:
    // The regions of the kind, in document order.
    template <class Region> static std::vector<Region*> RegionsOfKind(MQZPage& page, int kind)
    {
        // The cast is not checked at run time, so the kind passed in must be the one that belongs
        // to the Region type.
        std::vector<Region*> found;
        for (MRegion* region : page.GetRegions())
            if (region->GetKind() == kind)
                found.push_back(static_cast<Region*>(region));
        return found;
    }

    static std::vector<MHTMLTD*> Cells(MQZPage& page)
    {
        // Cells of nested tables are included. A cell comes before everything in it, so an outer
        // cell precedes those of its inner table, and the indexes used in the tests count on that.
        return RegionsOfKind<MHTMLTD>(page, MRegion::kTableCell);
    }

    static MHTMLTable* FirstTable(MQZPage& page)
    {
        const std::vector<MHTMLTable*> tables = RegionsOfKind<MHTMLTable>(page, MRegion::kTable);
        return tables.empty() ? nullptr : tables.front();
    }

    // The first text region whose text is the text.
    static MRegion* TextRegion(MQZPage& page, const CString& text)
    {
        // The match is on the whole text, so a text split into several runs by a change of font is
        // not found; the result is then null.
        for (MRegion* region : page.GetRegions())
            if (region->GetKind() == MRegion::kText && region->GetText() == text)
                return region;
        return nullptr;
    }
};

TEST_F(TableTest, GoldenDumpsAt240And480AndASecondRelayoutChangesNothing)
{
    ForEachGoldenPage(kCases, ExpectGoldenAndSettled);
}

TEST_F(TableTest, CellsArePlacedInTheFirstFreeColumnWithSpansOfAtLeastOne)
{
    PagePtr page = Build(240, kCases[2].steps);
    struct Row
    {
        const char* text;
        int row;
        int column;
        int rowSpan;
        int colSpan;
    };
    // In document order, which is how the loop below pairs them with the cells. The span of 3 is
    // kept as given although only two rows are there to fill it.
    const Row rows[] = {
        {"spans 0 and -3", 0, 0, 1, 1},
        {"next", 0, 1, 1, 1},
        {"three rows", 1, 0, 3, 1},
        {"pushed to column 1", 2, 1, 1, 1},
    };
    const std::vector<MHTMLTD*> cells = Cells(*page);
    // Guards the loop, which indexes rows by the position of the cell.
    ASSERT_EQ(cells.size(), std::size(rows));
    for (size_t i = 0; i < cells.size(); i++)
    {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(cells[i]->GetRow(), rows[i].row);
        EXPECT_EQ(cells[i]->GetColumn(), rows[i].column);
        EXPECT_EQ(cells[i]->GetRowSpan(), rows[i].rowSpan);
        EXPECT_EQ(cells[i]->GetColSpan(), rows[i].colSpan);
    }
    // A row whose only cell spans further still starts below the rows before it.
    EXPECT_GE(cells[3]->GetY(), cells[2]->GetY());
    // The + 1 lets a row overlap the one above by a single pixel.
    EXPECT_GE(cells[3]->GetY() + 1, cells[0]->GetBottom());
}

TEST_F(TableTest, ColumnsFitTheWidthTheTableIsGiven)
{
    // At 240 pixels (the page's box is 240 wide): the column widths of the first table on the page.
    const struct
    {
        const char* name;
        TypesetSteps steps;
        std::vector<int> widths; // -1: not checked
        bool fits;               // the table ends within the box
    } cases[] = {
        {"a 100 % table with a row over both columns",
         [](MTypeSet& t)
         {
             t.BeginTable(Percent(100), -1, 0x000000);
             t.BeginTableRow();
             TextCell(t, u"left");
             TextCell(t, u"the right column");
             t.EndTableRow();
             t.BeginTableRow();
             t.BeginCell(1, 2, kUnset, -1, -1);
             t.AddText(u"a row over both columns, long enough to wrap over several lines of the table");
             t.EndCell();
             t.EndTableRow();
             t.EndTable();
         },
         {-1, -1},
         true},
        {"no widths: each column its content's width",
         [](MTypeSet& t)
         {
             t.BeginTable(kUnset, -1, -1);
             t.BeginTableRow();
             TextCell(t, u"one");
             TextCell(t, u"two words");
             t.EndTableRow();
             t.EndTable();
         },
         {-1, -1},
         true},
        {"30 % and 70 % stay with an unsized cell below",
         [](MTypeSet& t)
         {
             // The table has no width of its own, so the percentages are taken of the box: 30 % of
             // 240 is 72 and 70 % is 168. The long text in the next row asks for no width and must
             // not widen the first column.
             t.BeginTable(kUnset, -1, -1);
             t.BeginTableRow();
             TextCell(t, u"a", Percent(30));
             TextCell(t, u"b", Percent(70));
             t.EndTableRow();
             t.BeginTableRow();
             TextCell(t, u"an unsized cell below the thirty percent one, with words enough to wrap");
             TextCell(t, u"c");
             t.EndTableRow();
             t.EndTable();
         },
         {72, 168},
         true},
        {"pixels kept, the rest shared by content",
         [](MTypeSet& t)
         {
             // The 80 pixels stay, which leaves 160 for the other two columns. How these divide
             // depends on the font, so only their sum within the box is checked.
             t.BeginTable(Percent(100), -1, -1);
             t.BeginTableRow();
             TextCell(t, u"80 px", Pixels(80));
             TextCell(t, u"short");
             TextCell(t, u"a longer text in the last column");
             t.EndTableRow();
             t.EndTable();
         },
         {80, -1, -1},
         true},
        {"squeezed columns keep their words whole, with the punctuation and brackets around them",
         [](MTypeSet& t)
         {
             t.BeginTable(Percent(100), -1, -1);
             t.BeginTableRow();
             // The brackets belong to the word for wrapping, so the least width of this column has
             // to include them.
             TextCell(t, u"(parenthesised) words");
             TextCell(t, u"done! said \"everyone\"");
             TextCell(t, u"and then a long text to squeeze the other columns down to their words");
             t.EndTableRow();
             t.EndTable();
         },
         {-1, -1, -1},
         true},
        {"a word wider than the view widens it",
         [](MTypeSet& t)
         {
             t.BeginTable(Percent(100), -1, -1);
             t.BeginTableRow();
             // Nothing in this address offers a break, so its column grows beyond 240 and the
             // table runs past the box.
             TextCell(t, u"http://127.0.0.1:8080/a/path/far/too/long/to/break/anywhere/in/the/view");
             TextCell(t, u"next");
             t.EndTableRow();
             t.EndTable();
         },
         {-1, -1},
         false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        PagePtr page = Build(240, row.steps);
        const std::vector<MHTMLTD*> cells = Cells(*page);
        ASSERT_GE(cells.size(), row.widths.size());
        // The greatest right edge over all cells, which stands for the right edge of the table in
        // the check against the box.
        int right = 0;
        for (const MHTMLTD* cell : cells)
        {
            right = std::max(right, cell->GetRight());
            // A cell is never narrower than its words, nor wider than its content where the table has room.
            EXPECT_GE(cell->GetWidth(), cell->GetMinWidth()) << Utf8(page->DumpRegions());
        }
        // So no word is cut: every line a run wraps to starts where a line may break.
        for (const MStringRegion* run : RegionsOfKind<MStringRegion>(*page, MRegion::kText))
            for (int line = 1; line < run->GetLineCount(); line++)
                EXPECT_TRUE(run->BreaksBefore(run->LineStart(line))) << Utf8(page->DumpRegions());
        // A width of -1 is skipped: {80, -1, -1} checks the first column alone.
        for (size_t i = 0; i < row.widths.size(); i++)
            if (row.widths[i] >= 0)
            {
                EXPECT_EQ(cells[i]->GetWidth(), row.widths[i]) << i << Utf8(page->DumpRegions());
            }
        // Compares two truths, so the case with the long address fails if its table does fit, just
        // as the others fail if theirs does not.
        EXPECT_EQ(right <= 240, row.fits) << right << Utf8(page->DumpRegions());
        // Without widths, each column is its content's widest line.
        if (cells[0]->GetTable()->GetTableWidth() < 0 && cells[0]->GetWidthSpec().kind == MWidthSpec::kUnset)
        {
            // Only the case without any widths gets here. The one with 30 % and 70 % leaves the
            // table's width unset too, but its first cell has a percentage.
            for (const MHTMLTD* cell : cells)
                EXPECT_EQ(cell->GetWidth(), cell->GetMaxWidth());
        }
    }
}

TEST(TableColumnsTest, SpansSpreadWhatTheirColumnsLackOnce)
{
    using Cell = TableColumns::Cell;
    // The cases need no page or font: the widths that text would have are given as numbers, so the
    // offsets can be worked out by hand.
    const struct
    {
        const char* name;
        // Each cell is its first column, the number of columns it spans, the width it asks for,
        // the width of its longest word and that of its widest line. In the first case the columns
        // take 40 each, 120 together, so the span wanting 60 adds nothing.
        std::vector<Cell> cells;
        int columns;
        // The room for all columns. With 220, least widths of 10 and 10 leave 200 to share; the
        // columns lack 100 and 300, so they get 50 and 150 and end up 60 and 160 wide. With 200,
        // 80 % would be 160 beside 150 pixels, so the percentage column drops to 50, still above
        // its 30 for words.
        int available;
        // True when the table itself asks for the width. Columns of 20 and 60 then share the
        // remaining 160 in proportion to their widths, 40 and 120, giving 60 and 180. Filling
        // never cuts words: in the last case 300 stays, the 50 % column shrinks to its 20, and the
        // table becomes 320 wide.
        bool fill;
        // Left edges of the columns, followed by the right edge of the last. In the second case a
        // span of 61 over 10 + 10 lacks 41; the first column gets 21 and the second 20, so the
        // edges are 0, 31 and 61.
        std::vector<int> offsets;
    } cases[] = {
        {"a span over three columns that fit it adds nothing",
         {{0, 1, kUnset, 20, 40}, {1, 1, kUnset, 20, 40}, {2, 1, kUnset, 20, 40}, {0, 3, kUnset, 30, 60}},
         3,
         240,
         false,
         {0, 40, 80, 120}},
        {"a wider span spreads its lack evenly",
         {{0, 1, kUnset, 10, 10}, {1, 1, kUnset, 10, 10}, {0, 2, kUnset, 10, 61}},
         2,
         240,
         false,
         {0, 31, 61}},
        {"automatic columns share the room by what they lack",
         {{0, 1, kUnset, 10, 110}, {1, 1, kUnset, 10, 310}},
         2,
         220,
         false,
         {0, 60, 220}},
        {"a table asking for a width takes the rest too",
         {{0, 1, kUnset, 10, 20}, {1, 1, kUnset, 10, 60}},
         2,
         240,
         true,
         {0, 60, 240}},
        {"percentages give way before pixels, never below the words",
         {{0, 1, Percent(80), 30, 30}, {1, 1, Pixels(150), 20, 20}},
         2,
         200,
         false,
         {0, 50, 200}},
        {"words wider than the width widen the table",
         {{0, 1, kUnset, 300, 300}, {1, 1, Percent(50), 20, 20}},
         2,
         200,
         true,
         {0, 300, 320}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        TableColumns columns;
        // Gather collects what the cells need per column, and Solve turns that into widths, so the
        // order of the two calls matters.
        columns.Gather(row.cells, row.columns);
        columns.Solve(row.available, row.fill);
        for (size_t c = 0; c < row.offsets.size(); c++)
            EXPECT_EQ(columns.GetOffset(static_cast<int>(c)), row.offsets[c]) << c;
    }
}

TEST_F(TableTest, CellsOfARowShareABottomAndTheBoxRestartsBelowTheTallestLastRowCell)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             t.BeginTable(kUnset, -1, -1);
                             t.BeginTableRow();
                             TextCell(t, u"one");
                             t.BeginCell(1, 1, kUnset, -1, -1);
                             t.AddText(u"two");
                             t.AddLineBreak();
                             t.AddText(u"lines");
                             t.EndCell();
                             t.EndTableRow();
                             t.EndTable();
                             t.AddText(u"after");
                         });
    const std::vector<MHTMLTD*> cells = Cells(*page);
    ASSERT_EQ(cells.size(), 2u);
    // The contents must differ in height, or the equal bottoms checked next would say nothing
    // about the row stretching its shorter cell.
    EXPECT_LT(cells[0]->GetContentHeight(), cells[1]->GetContentHeight());
    EXPECT_EQ(cells[0]->GetBottom(), cells[1]->GetBottom());
    // Neighbouring cells meet exactly, with neither a gap nor an overlap.
    EXPECT_EQ(cells[0]->GetRight(), cells[1]->GetX());
    const MRegion* after = TextRegion(*page, u"after");
    ASSERT_NE(after, nullptr);
    // The page's box again, below the taller cell: its line starts at the box's left after the gap of 3.
    EXPECT_EQ(after->GetX(), 3);
    EXPECT_EQ(after->GetY(), cells[1]->GetBottom() + 3);
}

TEST_F(TableTest, WhatFollowsATableStartsBelowTextOutsideItsCells)
{
    // Text between two cells (a header the markup makes no cell of) wraps in the narrow box the first cell
    // left, below the row's bottom.
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             t.BeginTable(kUnset, -1, -1);
                             t.BeginTableRow();
                             TextCell(t, u"a", Pixels(20));
                             // Added after one cell has ended and before the next begins, so the
                             // text belongs to the table's row but to no cell.
                             t.AddText(u"words between the cells");
                             TextCell(t, u"b", Pixels(20));
                             t.EndTableRow();
                             t.EndTable();
                             t.AddText(u"after");
                         });
    const MRegion* loose = TextRegion(*page, u"words between the cells");
    const MRegion* after = TextRegion(*page, u"after");
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(after, nullptr);
    // The loose text must reach lower than the row. Otherwise a box restarted at the row's bottom
    // would pass the check below as well.
    ASSERT_GT(loose->GetBottom(), Cells(*page).front()->GetBottom());
    EXPECT_GE(after->GetY(), loose->GetBottom());
}

TEST_F(TableTest, TheFirstRowStartsBelowTextOutsideTheCellsBeforeIt)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             t.BeginTable(kUnset, -1, -1);
                             // Stands inside the table but before its first row, so the row cannot
                             // simply start at the table's top.
                             t.AddText(u"a caption the markup made no cell of");
                             t.BeginTableRow();
                             TextCell(t, u"a");
                             TextCell(t, u"b");
                             t.EndTableRow();
                             t.EndTable();
                         });
    const MRegion* loose = TextRegion(*page, u"a caption the markup made no cell of");
    ASSERT_NE(loose, nullptr);
    // Every cell of the row is checked, again with one pixel of overlap allowed.
    for (const MHTMLTD* cell : Cells(*page))
        EXPECT_GE(cell->GetY() + 1, loose->GetBottom()) << Utf8(page->DumpRegions());
}

TEST_F(TableTest, ATableInACellCountsTowardTheCellsWidth)
{
    PagePtr page = Build(480,
                         [](MTypeSet& t)
                         {
                             t.BeginTable(kUnset, -1, -1);
                             t.BeginTableRow();
                             // Neither the outer cell nor its table asks for a width, so the inner
                             // table alone decides how wide this column must be.
                             t.BeginCell(1, 1, kUnset, -1, -1);
                             t.BeginTable(kUnset, -1, -1);
                             t.BeginTableRow();
                             TextCell(t, u"inner one");
                             TextCell(t, u"inner two");
                             t.EndTableRow();
                             t.EndTable();
                             t.EndCell();
                             TextCell(t, u"next column");
                             t.EndTableRow();
                             t.EndTable();
                         });
    const std::vector<MHTMLTD*> cells = Cells(*page);
    ASSERT_EQ(cells.size(), 4u);
    // The outer cell, the two inner ones, then the outer table's second column.
    EXPECT_GE(cells[3]->GetX(), cells[2]->GetRight());
    // The outer cell ends where the second column starts, so its width took in both inner cells
    // and the next column was not laid over them.
    EXPECT_EQ(cells[0]->GetRight(), cells[3]->GetX());
}

TEST_F(TableTest, ATableInACollapsedBlockTakesNoRoomUntilTheBlockOpens)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             // The second argument tells the two ends of the block apart: true for
                             // the region that opens it and false for the one that closes it after
                             // the table.
                             auto start = std::make_unique<MDivRegion>(true, true);
                             // ShowDivBlock finds the block by this id further down.
                             start->SetId(u"block");
                             t.AddRegion(std::move(start));
                             t.BeginTable(kUnset, -1, 0x000000);
                             t.BeginTableRow();
                             TextCell(t, u"inside", kUnset, 0xFF0000);
                             t.EndTableRow();
                             t.EndTable();
                             t.AddRegion(std::make_unique<MDivRegion>(true, false));
                             t.AddText(u"after");
                         });
    const MRegion* after = TextRegion(*page, u"after");
    ASSERT_NE(after, nullptr);
    // Kept as a number, because the region itself moves when the block opens.
    const int closedY = after->GetY();
    const MHTMLTD* cell = Cells(*page).front();
    EXPECT_TRUE(cell->IsHidden());
    // A cell has an end region of its own, which must be hidden and shown along with it.
    EXPECT_TRUE(cell->GetEnd()->IsHidden());
    EXPECT_EQ(cell->GetHeight(), 0);

    // Opening the block lays the page out again by itself: the same region pointers show the new
    // geometry below without a call to Relayout.
    ASSERT_TRUE(page->ShowDivBlock(u"block", true));
    EXPECT_FALSE(cell->IsHidden());
    EXPECT_FALSE(cell->GetEnd()->IsHidden());
    // Taller than the font size means that the cell has room for its line of text and not just for
    // a frame.
    EXPECT_GT(cell->GetHeight(), kPageFontSize);
    EXPECT_GE(after->GetY(), closedY + cell->GetHeight());
    EXPECT_GT(after->GetY(), cell->GetBottom());
}

TEST_F(TableTest, HitTestsAndBandSearchFindTheCellsContent)
{
    // The first column's cell is tall, so the second column's content (later in the page) lies above the
    // first column's last lines: band search must still hand out everything in a band.
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             t.AddText(u"top");
                             t.BeginTable(kUnset, -1, 0x000000);
                             t.BeginTableRow();
                             t.BeginCell(1, 1, Pixels(100), -1, -1);
                             // Thirty lines, each followed by a break, put many regions before the
                             // second cell in the page, although that cell starts at the same
                             // height as the first.
                             for (int line = 0; line < 30; line++)
                             {
                                 t.AddText(u"line");
                                 t.AddLineBreak();
                             }
                             t.EndCell();
                             t.BeginCell(1, 1, Pixels(100), -1, -1);
                             t.AddLinkText(u"a link", u"http://127.0.0.1:8080/cell", false, -1);
                             t.EndCell();
                             t.EndTableRow();
                             t.EndTable();
                             t.AddText(u"bottom");
                         });
    const std::vector<MHTMLTD*> cells = Cells(*page);
    ASSERT_EQ(cells.size(), 2u);
    const MRegion* link = TextRegion(*page, u"a link");
    ASSERT_NE(link, nullptr);
    const POINT inLink = {link->GetX() + 2, link->GetY() + 2};
    // The result is an index, negative when no control is at the point, so it is checked before it
    // is used.
    const int linkIndex = page->FindControlRegionAt(inLink);
    ASSERT_GE(linkIndex, 0);
    EXPECT_EQ(page->GetRegion(linkIndex), link);
    EXPECT_EQ(page->GetRegion(page->FindRegionAt(inLink, MRegion::kTableCell)), cells[1]);
    // Five pixels above the row's bottom, in the second column: the only text there is far above,
    // so the hit depends on the cell being stretched to the height of its row.
    const POINT lowInSecond = {cells[1]->GetX() + 10, cells[0]->GetBottom() - 5};
    EXPECT_EQ(page->GetRegion(page->FindRegionAt(lowInSecond, MRegion::kTableCell)), cells[1]);
    const POINT inFirst = {cells[0]->GetX() + 10, cells[0]->GetY() + 100};
    EXPECT_EQ(page->GetRegion(page->FindRegionAt(inFirst, MRegion::kTableCell)), cells[0]);

    const int count = page->GetRegionCount();
    // Bands of 40 pixels every 37 overlap by 3, so no height of the page is left out.
    for (int top = 0; top < page->GetContentHeight(); top += 37)
    {
        SCOPED_TRACE(top);
        int first = 0;
        // Starting at 0 and -1 makes an empty range, so a band search that sets nothing fails for
        // any region in the band.
        int last = -1;
        page->FindRegionsInBand(top, 40, first, last);
        // Compares with a plain scan of all regions. Those touching the band, edges included, must
        // lie between first and last; the range may also hold others, since the painter skips what
        // is not visible.
        for (int i = 0; i < count; i++)
        {
            const MRegion* region = page->GetRegion(i);
            if (region->GetY() <= top + 40 && region->GetBottom() >= top)
            {
                EXPECT_TRUE(first <= i && i <= last) << i << " " << Utf8(region->Dump());
            }
        }
    }
}

TEST_F(TableTest, PaintedWithFillsUnderTheTextAndFramesOverIt)
{
    PagePtr page = Build(240, kCases[0].steps);
    // Must pass before the golden picture is read below: once the two agree, the pixels of the
    // file stand for those just painted.
    ASSERT_TRUE(PageLooksAsBefore(*page, "paint-table"));
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(GoldenPath("paint-table.png"), picture));
    // Reads row by row without a bounds check. A pixel has its alpha in the top byte, so the fill
    // 0xFFEEDD is expected as 0xFFFFEEDD.
    auto pixel = [&picture](int x, int y)
    { return picture.pixels[static_cast<size_t>(y * picture.width + x)]; };
    // The first cell: its frame on its edges, its fill inside, and its text drawn over the fill.
    const MHTMLTD* cell = Cells(*page).front();
    EXPECT_EQ(pixel(cell->GetX(), cell->GetY() + 5), 0xFF000000u);
    // One pixel in from the left edge is already past the frame, and three above the bottom is
    // below the text, so this is the bare fill.
    EXPECT_EQ(pixel(cell->GetX() + 1, cell->GetBottom() - 3), 0xFFFFEEDDu);
    const MRegion* text = TextRegion(*page, u"Left, two rows");
    ASSERT_NE(text, nullptr);
    // Counts pixels whose lowest byte is under 0x80. The fill has 0xDD there, so only darker
    // pixels drawn over it count; a fill painted after the text would leave none.
    int dark = 0;
    for (int y = text->GetY(); y < text->GetBottom(); y++)
        for (int x = text->GetX(); x < text->GetRight(); x++)
            dark += (pixel(x, y) & 0xFF) < 0x80 ? 1 : 0;
    EXPECT_GT(dark, 50);
}

TEST(TableExtentsTest, TheGreatestSurvivesItsEqualsAndFollowsChangesOfEarlierRows)
{
    // SetCell takes a cell, the column it ends in and its right edge. GreatestRight takes a column
    // and a least value, which is the answer when nothing in the column is greater.
    TableExtents extents;
    // Two cells end in column 1 with the same right edge; one moves left, then to column 2.
    extents.SetCell(0, 1, 80);
    extents.SetCell(1, 1, 80);
    // Setting a cell again replaces its earlier entry. The 80 of cell 0 has to remain although an
    // equal 80 has just been taken out.
    extents.SetCell(1, 1, 50);
    EXPECT_EQ(extents.GreatestRight(1, 0), 80);
    // The move takes cell 0 out of column 1, which leaves the 50 of cell 1 as the greatest there.
    extents.SetCell(0, 2, 60);
    EXPECT_EQ(extents.GreatestRight(1, 0), 50);
    // The least value wins over the 60 in column 2, and in the next check it stands alone, since
    // no cell ends in column 5.
    EXPECT_EQ(extents.GreatestRight(2, 70), 70);
    EXPECT_EQ(extents.GreatestRight(5, 7), 7);
    // Once cleared, column 1 no longer knows its 50, and the least value 3 comes back.
    extents.ClearColumns();
    EXPECT_EQ(extents.GreatestRight(1, 3), 3);

    // Bottoms are kept by row, and rows may be left out: row 1 has none yet.
    extents.SetBottom(0, 20);
    extents.SetBottom(2, 90);
    // No row lies above row 0, so the least value is the answer. The row asked about never counts:
    // above row 2 the result is 20, not the 90 of row 2 itself.
    EXPECT_EQ(extents.GreatestBottomAbove(0, 5), 5);
    EXPECT_EQ(extents.GreatestBottomAbove(2, 5), 20);
    EXPECT_EQ(extents.GreatestBottomAbove(4, 5), 90);
    // A row above the ones asked for grows: the rows below it see it.
    extents.SetBottom(1, 120);
    EXPECT_EQ(extents.GreatestBottomAbove(1, 5), 20);
    // Row 1 now reaches lower than row 2, so the answer is the greatest of all rows above and not
    // the bottom of the nearest one.
    EXPECT_EQ(extents.GreatestBottomAbove(3, 5), 120);
    extents.ClearRows();
    EXPECT_EQ(extents.GreatestBottomAbove(3, 5), 5);
}

// On a large screen, in a process of its own (the UI application object takes its screen from the profile
// when it is made): pixel widths are doubled and percentages are not, a column without a width takes its
// content's width, and the nested tables' dump. Exits with the number of failed checks, each told on
// stderr.
void CheckOnLargeScreen()
{
    TempDir device;
    OpenPinnedDevice(device);
    // These settings have to be written before the first call of GetInstance below, which is when
    // the screen is read.
    tovix::profile::SetString("device", "platform", "PocketPC");
    tovix::profile::SetString("screen", "width", "480");
    tovix::profile::SetString("screen", "height", "640");
    tovix::profile::SetString("screen", "dpi", "192");
    MUIApp& app = MUIApp::GetInstance();
    app.SetViewSize(480, 640);
    app.SetupFonts();
    app.SetPageFont(MFont::Get(14, 0));
    app.SetLineSpacing(2);
    int failures = 0;
    // Tells each failure and goes on, so that one run reports all of them. The parent process sees
    // only the exit status, which is why the count is kept here.
    auto check = [&failures](bool passed, const char* what)
    {
        if (!passed)
        {
            std::fprintf(stderr, "failed: %s\n", what);
            failures++;
        }
    };
    check(MTypeSet::IsLargeScreen(), "a large screen");
    // Does by hand what the fixture does for the other tests, at 480 by 640: the page gets its
    // view before the typesetter starts on it, and is laid out once more when the steps are done.
    auto build = [&app](const TypesetSteps& steps)
    {
        PagePtr page(new MQZPage());
        page->Layout(RECT{0, 0, 480, 640}, 1);
        MTypeSet typeset;
        typeset.Init(page.get(), app.GetPageFont(), 480, 2);
        steps(typeset);
        page->Relayout();
        return page;
    };
    PagePtr page = build(
        [](MTypeSet& t)
        {
            t.BeginTable(Pixels(150), -1, -1);
            t.BeginTableRow();
            TextCell(t, u"100 px", Pixels(100));
            // Half of the doubled table width of 300 would be 150, but the other cell's 200 pixels
            // leave only 100, and the percentage is the one to give way.
            TextCell(t, u"50 %", Percent(50));
            t.EndTableRow();
            t.EndTable();
            t.BeginTable(kUnset, -1, -1);
            t.BeginTableRow();
            TextCell(t, u"unknown");
            t.EndTableRow();
            t.EndTable();
        });
    std::vector<MHTMLTD*> cells;
    for (MRegion* region : page->GetRegions())
        if (region->GetKind() == MRegion::kTableCell)
            cells.push_back(static_cast<MHTMLTD*>(region));
    // The checks index three cells, so another count is told as one failure instead.
    if (cells.size() == 3)
    {
        check(cells[0]->GetTable()->GetTableWidth() == 300, "a 150-pixel table is 300 wide");
        check(cells[0]->GetWidthSpec().value == 200, "100 pixels are 200");
        check(cells[0]->GetWidth() == 200, "the 100-pixel cell is 200 wide");
        check(cells[1]->GetWidthSpec().value == 50, "50 % stays 50 %");
        check(cells[1]->GetWidth() == 100, "50 % of 300 gives way to the 200 pixels");
        check(cells[2]->GetWidth() == cells[2]->GetMaxWidth(), "an unknown column is its content's width");
    }
    else
    {
        check(false, "three cells");
    }
    // The page is built anew from the first entry of kCases and has a golden file of its own,
    // since the doubled pixels change the layout.
    const ::testing::AssertionResult golden =
        MatchesGoldenText(Utf8(build(kCases[0].steps)->DumpRegions()), "table-nested-large-480.txt");
    check(golden, golden.message());
    // Ends the process at once, with the number of failures as its status; 0 is what the parent
    // expects.
    std::_Exit(failures);
}

// The "threadsafe" style starts the test program afresh for the child. A mere fork would inherit
// an application object that an earlier test had already made with the small screen.
TEST(TableLargeScreenDeathTest, PixelsDoubleAndUnknownColumnsTakeTheirContentsWidth)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(CheckOnLargeScreen(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tovix::test
