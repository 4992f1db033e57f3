/*
 * Checks DrawTextW in two ways: by the size it reports, through DT_CALCRECT or its return value,
 * and by the pixels it leaves on a canvas. Expected sizes are measured with GetTextExtentPoint32W
 * on the fixture's own DC, and most expected pictures are drawn with TextOutW on a second canvas,
 * so no glyph width is written into the tests. The fixture's font, with a cell height of 16, is
 * shared by that DC and the canvases, which give it up before they go away.
 */
#include "platform/gdi/Gdi.h"

#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using tovix::test::MemoryCanvas;

class DrawText : public ::testing::Test
{
protected:
    DrawText()
    {
        LOGFONTW logFont{};
        logFont.lfHeight = 16;
        std::u16string name = u"DejaVu Sans";
        // Copies 11 characters without a terminator; the zeroes logFont was initialised with end
        // the name.
        std::copy(name.begin(), name.end(), logFont.lfFaceName);
        m_font = CreateFontIndirectW(&logFont);
        m_dc = CreateCompatibleDC(nullptr);
        SelectObject(m_dc, m_font);
    }
    ~DrawText() override
    {
        // The stock font takes the place of m_font first, so the font is no longer selected here
        // when it is deleted.
        SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
        DeleteDC(m_dc);
        DeleteObject(m_font);
    }

    int Width(const std::u16string& text) const
    {
        // Starts at zero, so a failed measurement gives 0 and not a stray value.
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    // Draws with DrawTextW, and again line by line with TextOutW at the given places; both must agree.
    void ExpectDrawnAs(const std::u16string& text, const RECT& rect, UINT format,
                       const std::vector<std::pair<POINT, std::u16string>>& lines)
    {
        // Text and rectangle have to lie within 120 x 80, since ink beyond the canvas takes no
        // part in the comparison.
        MemoryCanvas drawn(120, 80);
        MemoryCanvas expected(120, 80);
        for (HDC dc : {drawn.Dc(), expected.Dc()})
        {
            SelectObject(dc, m_font);
            SetBkMode(dc, TRANSPARENT);
        }
        // DrawTextW takes a rectangle it may write to; the copy keeps `rect` as given for the clip
        // below.
        RECT box = rect;
        DrawTextW(drawn.Dc(), text.c_str(), -1, &box, format);
        // DrawTextW clips to its rectangle by default and TextOutW does not, so the expected side
        // needs the same clip or overhanging glyphs would differ. A format with DT_NOCLIP would
        // therefore not suit this helper.
        IntersectClipRect(expected.Dc(), rect.left, rect.top, rect.right, rect.bottom);
        for (const auto& [where, line] : lines)
            TextOutW(expected.Dc(), where.x, where.y, line.c_str(), static_cast<int>(line.size()));
        EXPECT_EQ(drawn.Pixels(), expected.Pixels());
        for (HDC dc : {drawn.Dc(), expected.Dc()})
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
    }

    HFONT m_font;
    HDC m_dc;
};

TEST_F(DrawText, WordBreakFillsLinesWithWholeWordsAndCalcRectMeasuresThem)
{
    struct Row
    {
        const char* name;
        std::u16string text;
        int width;
        UINT format;
        std::vector<std::u16string> lines;
    };
    const int fits = Width(u"one two"); // exactly as wide as "one two"
    // `lines` states how the text should be split; the loop turns that into a size of 16 per line
    // and the width of the widest line. "fits exactly" has two lines, so the height is 32. The
    // empty text still counts as one empty line: height 16, width 0.
    const std::vector<Row> rows = {
        {"fits exactly", u"one two three", fits, DT_WORDBREAK, {u"one two", u"three"}},
        {"one pixel short", u"one two three", fits - 1, DT_WORDBREAK, {u"one", u"two", u"three"}},
        {"a long word stays whole",
         u"a extraordinarily b",
         Width(u"a b"),
         DT_WORDBREAK,
         {u"a", u"extraordinarily", u"b"}},
        {"line ends", u"one\r\ntwo\nthree", 500, DT_WORDBREAK, {u"one", u"two", u"three"}},
        {"line ends without word break", u"one two\rthree", 10, 0, {u"one two", u"three"}},
        {"a break at the very end adds no line", u"one\n", 500, 0, {u"one"}},
        {"an empty line between", u"a\n\nb", 500, 0, {u"a", u"", u"b"}},
        {"single line keeps line ends in the line",
         u"one\ntwo",
         10,
         DT_SINGLELINE | DT_WORDBREAK,
         {u"one\ntwo"}},
        {"Chinese breaks between characters", u"中文字", Width(u"中文"), DT_WORDBREAK, {u"中文", u"字"}},
        {"empty", u"", 50, DT_WORDBREAK, {u""}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The origin is not zero, so a width mistaken for a right edge would show. The bottom of
        // 100 has to be replaced by the measured one: 7 + 32 = 39 for two lines.
        RECT rect{5, 7, 5 + row.width, 100};
        const int height = DrawTextW(m_dc, row.text.c_str(), -1, &rect, row.format | DT_CALCRECT);
        int widest = 0;
        for (const std::u16string& line : row.lines)
            widest = std::max(widest, Width(line));
        EXPECT_EQ(height, 16 * static_cast<int>(row.lines.size()));
        EXPECT_EQ(rect.left, 5);
        EXPECT_EQ(rect.top, 7);
        EXPECT_EQ(rect.right, 5 + widest);
        EXPECT_EQ(rect.bottom, 7 + height);
    }
    // The second line starts one cell lower, at 3 + 16 = 19, and at the left edge: the blank at
    // the break is not carried over to it.
    std::vector<std::pair<POINT, std::u16string>> lines = {{{2, 3}, u"one two"}, {{2, 19}, u"three"}};
    ExpectDrawnAs(u"one two three", RECT{2, 3, 2 + fits, 60}, DT_WORDBREAK, lines);
}

TEST_F(DrawText, LinesArePlacedByTheAlignmentFlags)
{
    const RECT rect{10, 4, 110, 44};
    const int w = Width(u"Menu");
    struct Row
    {
        const char* name;
        UINT format;
        POINT at;
    };
    // The rectangle is 100 wide and 40 high and the text 16 high. Centring rounds down: a text 41
    // wide would start at 10 + 59 / 2 = 39. The middle is at 4 + 12 = 16 and the bottom place at
    // 44 - 16 = 28.
    const Row rows[] = {
        {"left top", DT_LEFT | DT_TOP | DT_SINGLELINE, {10, 4}},
        {"centred", DT_CENTER | DT_SINGLELINE, {10 + (100 - w) / 2, 4}},
        {"right", DT_RIGHT | DT_SINGLELINE, {110 - w, 4}},
        {"middle", DT_VCENTER | DT_SINGLELINE, {10, 4 + (40 - 16) / 2}},
        {"bottom right", DT_BOTTOM | DT_RIGHT | DT_SINGLELINE, {110 - w, 44 - 16}},
        {"vertical centring needs a single line", DT_VCENTER, {10, 4}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ExpectDrawnAs(u"Menu", rect, row.format, {{row.at, u"Menu"}});
    }
    RECT box = rect;
    // The answer counts from the rectangle's top: (40 - 16) / 2 = 12 above the text plus its 16.
    // It is neither the text height alone nor the coordinate 32.
    EXPECT_EQ(DrawTextW(m_dc, u"Menu", -1, &box, DT_VCENTER | DT_SINGLELINE),
              12 + 16); // to the text's bottom
}

TEST_F(DrawText, TextIsClippedToItsRectangleUnlessNoClipIsAsked)
{
    for (const UINT noClip : {0u, DT_NOCLIP})
    {
        SCOPED_TRACE(noClip);
        MemoryCanvas canvas(120, 40);
        SelectObject(canvas.Dc(), m_font);
        SetBkMode(canvas.Dc(), TRANSPARENT);
        RECT rect{10, 10, 30, 20}; // narrower and lower than the text
        DrawTextW(canvas.Dc(), u"WWWWWW", -1, &rect, DT_SINGLELINE | noClip);
        const RECT ink = tovix::test::InkBox(canvas);
        if (noClip)
        {
            EXPECT_GT(ink.right, 30);
            EXPECT_GT(ink.bottom, 20);
        }
        else
        {
            EXPECT_TRUE(ink.left >= 10 && ink.top >= 10 && ink.right <= 30 && ink.bottom <= 20);
            // Ink reaching the very edge shows that the text was cut there, not shortened to the
            // letters that fit.
            EXPECT_EQ(ink.right, 30);
        }
        SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    }
}

TEST_F(DrawText, EllipsesCutALineToFitAndPrefixesUnderlineTheirLetter)
{
    // Room for three letters and the dots exactly, so one letter more would no longer fit.
    const int room = Width(u"abc...");
    for (const UINT ellipsis : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS})
    {
        SCOPED_TRACE(ellipsis);
        RECT rect{0, 0, room, 20};
        DrawTextW(m_dc, u"abcdefgh", -1, &rect, DT_SINGLELINE | DT_CALCRECT | ellipsis);
        EXPECT_EQ(rect.right, room);
        ExpectDrawnAs(u"abcdefgh", RECT{1, 1, 1 + room, 21}, DT_SINGLELINE | ellipsis, {{{1, 1}, u"abc..."}});
        // A text that already fits stays as it is, even with an ellipsis flag.
        ExpectDrawnAs(u"abc", RECT{1, 1, 1 + room, 21}, DT_SINGLELINE | ellipsis, {{{1, 1}, u"abc"}});
    }

    RECT rect{0, 0, 200, 20};
    DrawTextW(m_dc, u"&File && more", -1, &rect, DT_SINGLELINE | DT_CALCRECT);
    // The single & vanishes from the measured text and the doubled one counts as one &.
    EXPECT_EQ(rect.right, Width(u"File & more"));
    ExpectDrawnAs(u"a&&b", RECT{0, 0, 100, 20}, DT_SINGLELINE, {{{0, 0}, u"a&b"}});
    ExpectDrawnAs(u"a&b", RECT{0, 0, 100, 20}, DT_SINGLELINE | DT_NOPREFIX, {{{0, 0}, u"a&b"}});

    MemoryCanvas plain(60, 20);
    MemoryCanvas marked(60, 20);
    for (MemoryCanvas* canvas : {&plain, &marked})
    {
        SelectObject(canvas->Dc(), m_font);
        SetBkMode(canvas->Dc(), TRANSPARENT);
    }
    RECT box{0, 0, 60, 20};
    DrawTextW(plain.Dc(), u"ab", -1, &box, DT_SINGLELINE);
    DrawTextW(marked.Dc(), u"a&b", -1, &box, DT_SINGLELINE);
    int changed = 0;
    // Starts one past the last column. With no difference at all it would stay 60 and pass the
    // check on its place, which is why `changed` is checked as well.
    int firstChanged = 60;
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            if (plain.At(x, y) != marked.At(x, y))
            {
                ++changed;
                firstChanged = std::min(firstChanged, x);
            }
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_GE(firstChanged, Width(u"a")); // only under the b
    for (MemoryCanvas* canvas : {&plain, &marked})
        SelectObject(canvas->Dc(), GetStockObject(SYSTEM_FONT));
}

} // namespace
