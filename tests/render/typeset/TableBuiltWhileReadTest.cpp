// A loading thread builds a page of tables (nested ones and spans among them) while the UI thread paints it,
// taps it and lays it out again, as opening a collapsible block does: the cells a relayout reads never change
// under it (run under ThreadSanitizer with the label `threads`).

#include "tests/render/typeset/BuiltWhileReadFixture.h"
#include "tests/render/typeset/PageShots.h"

#include "render/typeset/MHTMLTD.h"

namespace tovix::test
{
namespace
{

constexpr int kTables = 30;
constexpr int kRows = 8;

void BuildTables(MTypeSet& t)
{
    for (int table = 0; table < kTables; table++)
    {
        if (table == kTables / 2)
            BuiltWhileReadFixture::AwaitAReadPass();
        t.AddText(u"A table follows");
        t.BeginTable(MWidthSpec{MWidthSpec::kPercent, 100}, -1, 0x000000);
        for (int row = 0; row < kRows; row++)
        {
            t.BeginTableRow();
            t.BeginCell(row % 3 == 0 ? 2 : 1, 1, MWidthSpec{}, 0xFFEEDD, -1);
            t.AddText(u"a cell with words enough to wrap");
            t.EndCell();
            t.BeginCell(1, row % 4 == 0 ? 2 : 1, MWidthSpec{MWidthSpec::kPixels, 40}, -1, -1);
            if (row == 2)
            {
                t.BeginTable(MWidthSpec{}, -1, 0x808080);
                t.BeginTableRow();
                t.BeginCell(1, 1, MWidthSpec{}, -1, -1);
                t.AddLinkText(u"inner link", u"http://127.0.0.1:8080/inner", false, -1);
                t.EndCell();
                t.EndTableRow();
                t.EndTable();
            }
            t.AddText(u"second");
            t.EndCell();
            t.EndTableRow();
        }
        t.EndTable();
    }
    t.RelayoutPage();
}

class TableBuiltWhileRead : public BuiltWhileReadFixture
{
};

TEST_F(TableBuiltWhileRead, PaintedTappedAndLaidOutAgainWhileItGrows)
{
    const ReadPass pass = [&](int done)
    {
        PaintAndScroll(*surface, *page, CString(), done, 89);
        page->FindRegionAt(POINT{60, page->GetScrollY() + 40}, MRegion::kTableCell);
        if (done % 8 == 0)
            page->Relayout();
        return true;
    };
    const int passes = TypesetWhileRead(*page, BuildTables, pass);
    EXPECT_GT(passes, 1);
    int cells = 0;
    for (int i = 0; i < page->GetRegionCount(); i++)
        cells += page->GetRegion(i)->GetKind() == MRegion::kTableCell ? 1 : 0;
    EXPECT_EQ(cells, kTables * (2 * kRows + 1));
    page->Relayout();
    const std::string settled = Dump(*page);
    page->Relayout();
    EXPECT_EQ(Dump(*page), settled);
}

} // namespace
} // namespace tovix::test
