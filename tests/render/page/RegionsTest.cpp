// The content regions laid out against a line state: the contrast rule, the wrap decision, wrapped runs'
// hit tests, lines and ranges, images without a size, control regions, and collapsible-block markers.

#include "tests/render/page/PageFixture.h"

#include "render/page/MControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MDivRegion.h"
#include "render/page/MImageRegion.h"
#include "render/page/MStringRegion.h"

#include "render/gfx/MDrawContext.h"

#include <sstream>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

class RegionsTest : public PageFixture
{
protected:
    static std::unique_ptr<MStringRegion> Text(const CString& text)
    {
        return std::make_unique<MStringRegion>(text, MFont::Get(kPageFontSize, 0), -1, nullptr, -1, false);
    }
};

// A control of a fixed preferred size.
class SizedControl : public MControl
{
public:
    explicit SizedControl(SIZE size) : m_size(size) {}
    void GetPreferredSize(SIZE& out) const override { out = m_size; }

private:
    SIZE m_size;
};

TEST_F(RegionsTest, ContrastRule)
{
    struct Row
    {
        int colour;
        int background;
        int shown;
    };
    const Row rows[] = {
        {0x101010, 0x000000, 0x505050}, {0xF0F0F0, 0xFFFFFF, 0x313131}, {0x808080, 0x000000, 0x808080},
        {0x101010, 0x106010, 0x101010}, {0x203040, 0x203040, 0x607080}, {-1, 0x000000, -1},
        {0x101010, -1, 0x101010},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.colour) + " on " + std::to_string(row.background));
        EXPECT_EQ(MStringRegion::ApplyContrast(row.colour, row.background), row.shown);
    }
}

TEST_F(RegionsTest, ARunThatFitsStaysAndOneThatDoesNotWrapsFromTheLine)
{
    PagePtr page = NewPage(240, 320);
    MTypeSetInfo info = LineState(*page);
    // A short word in little room stays on the line.
    info.cursorX = 200;
    MStringRegion* fits = Append(*page, info, Text(u"ab"));
    EXPECT_EQ(fits->GetY(), 2);
    EXPECT_EQ(fits->GetX(), 200);
    EXPECT_FALSE(fits->IsWrapped());
    // More than a quarter of the line left: the run starts here and wraps.
    info.NewLine();
    info.cursorX = 150;
    const int top = info.cursorY;
    MStringRegion* wraps = Append(*page, info, Text(u"a run of several words that does not fit"));
    EXPECT_EQ(wraps->GetY(), top);
    EXPECT_EQ(wraps->GetX(), 150);
    EXPECT_TRUE(wraps->IsWrapped());
    // Less than a quarter left and too long: a new line first.
    info.cursorX = 200;
    const int before = info.cursorY;
    MStringRegion* moved = Append(*page, info, Text(u"another long run of words"));
    EXPECT_GT(moved->GetY(), before);
    EXPECT_EQ(moved->GetX(), 3);
}

TEST_F(RegionsTest, WrappedRunsHitTestByLine)
{
    PagePtr page = NewPage(240, 320);
    MTypeSetInfo info = LineState(*page);
    info.cursorX = 120;
    MStringRegion* run = Append(
        *page, info, Text(u"the first line, then a middle line of several words, and then the last one"));
    ASSERT_GE(run->GetLineCount(), 3);
    const int h = run->GetLineHeight();
    const int lastTop = run->GetBottom() - h;
    const RECT bounds = run->GetBounds();
    struct Row
    {
        const char* where;
        POINT point;
        bool inside;
    };
    const Row rows[] = {
        {"first line, right of x", {130, run->GetY() + h / 2}, true},
        {"first line, left of x", {50, run->GetY() + h / 2}, false},
        {"middle line", {10, run->LineTop(1) + h / 2}, true},
        {"last line, left of its right edge", {10, lastTop + h / 2}, true},
        {"last line, right of its right edge", {bounds.right - 1, lastTop + h / 2}, false},
        {"below", {10, run->GetBottom() + 1}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(run->HitTest(row.point), row.inside);
        EXPECT_EQ(page->FindRegionAt(row.point, MRegion::kText) == 0, row.inside);
    }
}

TEST_F(RegionsTest, LinesOffsetsAndRanges)
{
    PagePtr page = NewPage(100, 320);
    MTypeSetInfo info = LineState(*page);
    MStringRegion* run = Append(*page, info, Text(u"one two three four"));
    ASSERT_TRUE(run->IsWrapped());
    EXPECT_EQ(run->LineStart(0), 0);
    EXPECT_EQ(run->LineAtY(run->GetY()), 0);
    EXPECT_EQ(run->LineAtY(run->GetBottom() + 1), -1);
    EXPECT_EQ(run->LineAtY(run->LineTop(1) + 1), 1);
    EXPECT_EQ(run->LineStart(1), run->LineEnd(0) + 1);
    EXPECT_EQ(run->LineStart(run->GetLineCount()), -1);
    EXPECT_EQ(run->LineOfOffset(run->LineStart(1)), 1);
    EXPECT_EQ(run->OffsetAtPoint(POINT{run->GetX() + 1, run->GetY() + 2}), 0);
    EXPECT_EQ(run->OffsetAtPoint(POINT{run->LineLeft(1) + 1, run->LineTop(1) + 2}), run->LineStart(1));
    CString range;
    run->GetTextRange(range, 3, -1);
    EXPECT_EQ(Utf8(range), " two three four");
    run->GetTextRange(range, 5, 4);
    EXPECT_EQ(Utf8(range), "");
    EXPECT_EQ(run->FindText(u"t", 0, true), 4);
    EXPECT_EQ(run->FindText(u"t", 5, true), 8);
    EXPECT_EQ(run->FindText(u"t", 7, false), 4);
    EXPECT_EQ(run->FindText(u"x", 0, true), -1);
}

TEST_F(RegionsTest, AWrappedLineBeginsAfterTheSpacesItWrappedAt)
{
    // Over many widths some breaks fall on a space, some inside a word; no line but the first starts with
    // a space, and the lines still cover the whole text.
    const CString text =
        u"the quick brown fox  jumps over the lazy dog and keeps   running through the grass";
    for (int width = 60; width <= 240; width += 3)
    {
        SCOPED_TRACE(width);
        PagePtr page = NewPage(width, 320);
        MTypeSetInfo info = LineState(*page);
        MStringRegion* run = Append(*page, info, Text(text));
        ASSERT_TRUE(run->IsWrapped());
        for (int line = 1; line < run->GetLineCount(); line++)
        {
            EXPECT_NE(text[run->LineStart(line)], u' ') << "line " << line;
            EXPECT_EQ(run->LineStart(line), run->LineEnd(line - 1) + 1);
        }
        EXPECT_EQ(run->LineEnd(run->GetLineCount() - 1), text.GetLength() - 1);
    }
}

TEST_F(RegionsTest, AnImageWithoutSizeIsAMarkDisabledWhenPainted)
{
    PagePtr page = NewPage();
    MTypeSetInfo info = LineState(*page);
    info.cursorX = 50;
    MImageRegion* image = Append(*page, info, std::make_unique<MImageRegion>(u"u#0,0", 0, 0, u"", false));
    EXPECT_EQ(image->GetX(), 50);
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(info.cursorX, 50);
    MDrawContext surface(RECT{0, 0, 10, 10});
    MRegionPaintInfo paint;
    image->Paint(&surface, paint);
    EXPECT_TRUE(image->IsDisabled());
}

TEST_F(RegionsTest, ControlRegionsByPreferredSize)
{
    struct Row
    {
        SIZE preferred;
        int cursorX;
        int alignment;
        int rightInset;
        RECT expected;
    };
    const Row rows[] = {
        {{50, 20}, 3, 0, 0, {3, 2, 53, 22}},
        {{0, 20}, 30, 0, 0, {0, 17, 240, 37}},    // full width: a line of its own, up by half the spacing
        {{-1, 20}, 3, 0, 0, {3, 2, 237, 22}},     // the line width
        {{100, 20}, 200, 0, 0, {3, 18, 103, 38}}, // does not fit: a new line
        {{100, 20}, 30, 0, 10, {30, 2, 227, 22}}, // right inset: to the limit less the inset
        {{50, 20}, 3, 0x20000004, 0, {187, 2, 237, 22}},
        {{50, 20}, 3, 0x20000008, 0, {95, 2, 145, 22}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.preferred.cx) + " at " + std::to_string(row.cursorX));
        PagePtr page = NewPage();
        MTypeSetInfo info = LineState(*page);
        info.cursorX = row.cursorX;
        if (row.cursorX > 3)
            info.lineBottom = 16; // something on the line already
        info.controlAlign = row.alignment ? row.alignment : info.controlAlign;
        auto* control = Give(*page, std::make_unique<SizedControl>(row.preferred));
        auto made = std::make_unique<MControlRegion>();
        made->SetControl(control);
        made->SetRightInset(row.rightInset);
        auto* region = Append(*page, info, std::move(made));
        const RECT rect = region->GetRect();
        EXPECT_EQ(rect.left, row.expected.left);
        EXPECT_EQ(rect.top, row.expected.top);
        EXPECT_EQ(rect.right, row.expected.right);
        EXPECT_EQ(rect.bottom, row.expected.bottom);
    }
}

TEST_F(RegionsTest, ACollapsedBlockHidesItsContentUpToItsEnd)
{
    PagePtr page = NewPage();
    MTypeSetInfo info = LineState(*page);
    // An outer hidden state: the end marker shows what follows it all the same.
    info.hidden = info.hiddenLine = 1;
    Append(*page, info, std::make_unique<MDivRegion>(true, true));
    MStringRegion* inside = Append(*page, info, Text(u"inside"));
    Append(*page, info, std::make_unique<MDivRegion>(true, false));
    MStringRegion* after = Append(*page, info, Text(u"after"));
    EXPECT_TRUE(inside->IsHidden());
    EXPECT_FALSE(after->IsHidden());
    EXPECT_EQ(after->GetX(), 3);
    EXPECT_EQ(info.paddingLeft, 3);
    EXPECT_EQ(info.paddingRight, 3);
}

// Blocks nested past the dump's deepest indentation: the deeper lines keep that indentation and say their
// depth, and the ends close the levels again.
TEST_F(RegionsTest, TheDumpIndentsDeepNestingNoFurtherAndNumbersIt)
{
    PagePtr page = NewPage();
    const int levels = MQZPage::kMaxDumpIndent + 2;
    for (int i = 0; i < levels; ++i)
        page->AddRegion(std::make_unique<MDivRegion>(false, true));
    for (int i = 0; i < levels; ++i)
        page->AddRegion(std::make_unique<MDivRegion>(false, false));
    std::vector<std::string> lines;
    std::istringstream dump(Dump(*page));
    for (std::string line; std::getline(dump, line);)
        lines.push_back(line.substr(0, line.find("MDivRegion")));
    ASSERT_EQ(lines.size(), 2u * levels + 1);
    const std::string deepest(2 * MQZPage::kMaxDumpIndent, ' ');
    EXPECT_EQ(lines[1], "  ");
    EXPECT_EQ(lines[MQZPage::kMaxDumpIndent], deepest);
    EXPECT_EQ(lines[MQZPage::kMaxDumpIndent + 1], deepest + "[33] ");
    EXPECT_EQ(lines[levels], deepest + "[34] ");
    EXPECT_EQ(lines[levels + 1], deepest + "[34] "); // the innermost end
    EXPECT_EQ(lines[2 * levels], "  ");
}

} // namespace
} // namespace tovix::test
