// The typesetter's rules one by one: breaks and the published height, where lines break, alignment codes,
// hidden content, continuing a page, unpaired pops, fonts, colours and links, the CSS records, block
// backgrounds and the relayout.

#include "tests/render/typeset/TypesetFixture.h"

#include "render/typeset/MBackground.h"
#include "render/typeset/MCSSBoxStyle.h"
#include "render/typeset/MTypesetRegion.h"

#include "render/page/MDivRegion.h"
#include "render/zone/IDisplayZone.h"
#include "render/page/MImageRegion.h"
#include "render/page/MStringRegion.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MResource.h"

#include <map>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// A page zone at the left edge, 40 pixels wide.
class LeftBar : public IDisplayZone
{
public:
    // Asks for 40 in the left field and gives -1 in the other three, so the space is taken from
    // the left edge alone.
    void GetLayoutRect(RECT* request) override { *request = RECT{40, -1, -1, -1}; }
    void Layout(const RECT& available, bool force) override
    {
        // The right edge is the fixed coordinate 40, so the bar is 40 pixels wide just when the
        // available area begins at 0, as it does in the test that uses it.
        m_rect = RECT{available.left, available.top, 40, available.bottom};
    }
    const RECT* GetRect() override { return &m_rect; }
    void Paint(MDrawContext*, IUINotify*) override {}
    LPCWSTR GetClassName() const override { return u"LeftBar"; }

private:
    // Zero until Layout has run. GetRect hands out a pointer to this field, so the pointer is good
    // no longer than the zone itself.
    RECT m_rect = {};
};

// A piece of a line-break case: text added in the base font, in bold, or as the text of a link.
struct Piece
{
    enum Kind
    {
        kPlain,
        kBold,
        kLink
    } kind;
    const char16_t* text;
};

class TypesetRules : public TypesetFixture
{
protected:
    // Walks back from the end, so commands or breaks after the last text do not matter. The kind
    // check is what makes the cast valid. The result is null on a page without text, and the
    // callers use it unchecked, so they must have added some.
    static MStringRegion* LastText(MQZPage& page)
    {
        for (int i = page.GetRegionCount() - 1; i >= 0; i--)
            if (page.GetRegion(i)->GetKind() == MRegion::kText)
                return static_cast<MStringRegion*>(page.GetRegion(i));
        return nullptr;
    }

    // A link is measured as underlined text, a bold piece as bold and the rest in the plain style,
    // so that a ruler is as wide as the same text on the page.
    static DWORD StyleOf(Piece::Kind kind)
    {
        return kind == Piece::kBold ? MFont::kBold : kind == Piece::kLink ? MFont::kUnderline : 0;
    }

    // Pieces are measured one by one and summed, since they become separate runs on the page too.
    // The ruler "see the " plus bold "boldword" is therefore the plain width of the first and the
    // bold width of the second.
    static int WidthOf(const std::vector<Piece>& pieces)
    {
        int width = 0;
        for (const Piece& piece : pieces)
        {
            SIZE size = {};
            MFont::Get(kPageFontSize, StyleOf(piece.kind))->MeasureText(size, piece.text, -1);
            width += size.cx;
        }
        return width;
    }

    // The page's text as it reads line by line: the lines joined by "|", without the blanks that end them.
    static std::string LinesOf(MQZPage& page)
    {
        // The maps sort by position, so the order of the regions in the page does not affect the
        // reading. Runs count as one line when their bottoms agree, whatever their heights.
        std::map<int, std::map<int, std::string>> lines; // by bottom, then by left
        for (const MRegion* region : page.GetRegions())
        {
            if (region->GetKind() != MRegion::kText)
                continue;
            const auto& run = static_cast<const MStringRegion&>(*region);
            for (int line = 0; line < run.GetLineCount(); line++)
            {
                CString text;
                run.GetTextRange(text, run.LineStart(line), run.LineEnd(line));
                // Appending rather than assigning keeps both texts when two pieces of a line start
                // at the same left edge, as an empty piece and its follower would.
                lines[run.LineTop(line) + run.GetLineHeight()][run.LineLeft(line)] += Utf8(text);
            }
        }
        std::string out;
        for (const auto& [bottom, pieces] : lines)
        {
            std::string line;
            for (const auto& [left, text] : pieces)
                line += text;
            // For an empty line, or one of blanks alone, find_last_not_of gives npos, and npos + 1
            // wraps to 0, so the whole line is erased. Blanks between pieces survive because the
            // trim comes after joining.
            line.erase(line.find_last_not_of(' ') + 1);
            out += (out.empty() ? "" : "|") + line;
        }
        return out;
    }
};

TEST_F(TypesetRules, AParagraphBreakPublishesTheHeightPast800)
{
    for (int y : {800, 801})
    {
        SCOPED_TRACE(y);
        PagePtr page = Typeset(240,
                               [y](MTypeSet& t)
                               {
                                   // The cursor is set by hand, which saves filling 800 pixels
                                   // with text to reach the limit.
                                   t.cursorY = y;
                                   t.AddParagraphBreak();
                               });
        // The page has had no relayout, so its height is what the break published. At exactly 800
        // nothing is published and the height stays 0; at 801 the height is the cursor's position
        // before the break moved it.
        EXPECT_EQ(page->GetContentHeight(), y == 800 ? 0 : 801);
    }
}

TEST_F(TypesetRules, ALineBreakAtTheLineStartDoesNothing)
{
    // The typesetter is gone when Typeset returns, so the cursor positions are carried out through
    // these variables and compared afterwards.
    int afterFirst = 0;
    int afterSecond = 0;
    int atStart = 0;
    Typeset(240,
            [&](MTypeSet& t)
            {
                t.AddLineBreak();
                atStart = t.cursorY;
                t.AddText(u"text");
                t.AddLineBreak();
                afterFirst = t.cursorY;
                t.AddLineBreak();
                afterSecond = t.cursorY;
            });
    EXPECT_EQ(atStart, 2);
    // The cursor starts at 2, the line of text takes 14 and 2 more follow it, which makes 18. The
    // second break leaves it there.
    EXPECT_EQ(afterFirst, 2 + 14 + 2);
    EXPECT_EQ(afterSecond, afterFirst);
}

// Each case is laid out as a load lays it out (the typesetter, then the relayout) in a line as wide as its
// ruler, the pieces measured in their fonts plus a number of pixels (link text leaves 2 after it), and read
// back line by line.
TEST_F(TypesetRules, LinesBreakBetweenWordsAndPunctuationStaysWithItsWord)
{
    using P = Piece;
    const struct
    {
        const char* name;
        std::vector<Piece> pieces;
        // The ruler is measured and never put on the page; it just sets how much of the pieces
        // fits. The ruler "see (verbose", one bracket short of the text, forces the whole
        // "(verbose)" down to the next line.
        std::vector<Piece> ruler;
        // Corrects the ruler by a few pixels. With -1 the ruler "Windows XP (a" no longer fits, so
        // the bracket goes down together with its "a". With 2 there is room for the gap after a
        // link, so that the comma behind it still fits.
        int morePixels;
        const char* lines;
    } rows[] = {
        {"a word in its own element moves to the next line whole",
         {{P::kPlain, u"see the "}, {P::kBold, u"boldwordlong"}},
         {{P::kPlain, u"see the "}, {P::kBold, u"boldword"}},
         0,
         "see the|boldwordlong"},
        {"so does a link's name with dots",
         {{P::kPlain, u"the module "}, {P::kLink, u"xml.parsers.expat"}, {P::kPlain, u" reads"}},
         {{P::kPlain, u"the module "}, {P::kLink, u"xml.parsers.ex"}},
         0,
         "the module|xml.parsers.expat reads"},
        {"a word after the blank a run begins with",
         {{P::kPlain, u"see the"}, {P::kPlain, u" boldwordlong"}},
         {{P::kPlain, u"see the boldword"}},
         0,
         "see the|boldwordlong"},
        {"a word longer than a line is cut where the line ends",
         {{P::kPlain, u"to "}, {P::kPlain, u"abcdefghijklmnop"}},
         {{P::kPlain, u"to abcdefgh"}},
         0,
         "to abcdefgh|ijklmnop"},
        {"a word that ends exactly at the line's end fits",
         {{P::kPlain, u"one "}, {P::kPlain, u"two three"}},
         {{P::kPlain, u"one two"}},
         0,
         "one two|three"},
        {"punctuation after a link stays with it",
         {{P::kPlain, u"see "}, {P::kLink, u"the manual"}, {P::kPlain, u", and other."}},
         {{P::kPlain, u"see "}, {P::kLink, u"the manual"}, {P::kPlain, u","}},
         2,
         "see the manual,|and other."},
        {"and takes the link's last word down with it where it does not fit after it",
         {{P::kPlain, u"see "}, {P::kLink, u"the manual"}, {P::kPlain, u")."}},
         {{P::kPlain, u"see "}, {P::kLink, u"the manual"}},
         0,
         "see the|manual)."},
        {"or the whole link, when it is one word",
         {{P::kPlain, u"see the "}, {P::kLink, u"manual"}, {P::kPlain, u", and"}},
         {{P::kPlain, u"see the "}, {P::kLink, u"manual"}},
         2,
         "see the|manual, and"},
        {"a run after punctuation it keeps on the line goes on below it",
         {{P::kPlain, u"the "}, {P::kBold, u"xml"}, {P::kPlain, u".parsers"}},
         {{P::kPlain, u"the "}, {P::kBold, u"xml"}, {P::kPlain, u".pa"}},
         0,
         "the xml.|parsers"},
        {"no line starts with closing punctuation inside a run",
         {{P::kPlain, u"one two!"}},
         {{P::kPlain, u"one two"}},
         0,
         "one|two!"},
        {"an opening bracket stays with the word after it",
         {{P::kPlain, u"Windows XP (a Java"}},
         {{P::kPlain, u"Windows XP (a"}},
         -1,
         "Windows XP|(a Java"},
        {"also as the first word of a run",
         {{P::kPlain, u"see "}, {P::kPlain, u"(verbose)"}},
         {{P::kPlain, u"see (verbose"}},
         0,
         "see|(verbose)"},
        {"and when it ends a run, with the word of the run after it",
         {{P::kPlain, u"see the manual ("}, {P::kLink, u"chapter"}, {P::kPlain, u")"}},
         {{P::kPlain, u"see the manual ("}, {P::kLink, u"chap"}},
         0,
         "see the manual|(chapter)"},
        {"a quote stays with its word",
         {{P::kPlain, u"he said \"hello\""}},
         {{P::kPlain, u"he said \"hel"}},
         0,
         "he said|\"hello\""},
        {"a hyphen still ends a line",
         {{P::kPlain, u"a sea-green sky"}},
         {{P::kPlain, u"a sea-gr"}},
         0,
         "a sea-|green|sky"},
        {"so does an ideograph", {{P::kPlain, u"新 中文字体"}}, {{P::kPlain, u"新 中文"}}, 0, "新 中文|字体"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The typesetter keeps 3 pixels free on both sides: text in a view of 240 runs from 3 to
        // 237. The view is therefore made 6 wider than the line, or rulers would be too tight.
        const int padding = 3;
        PagePtr page = Build(WidthOf(row.ruler) + row.morePixels + 2 * padding,
                             [&](MTypeSet& t)
                             {
                                 for (const Piece& piece : row.pieces)
                                 {
                                     // The font or link is opened before the text and closed
                                     // straight after it, so a piece becomes a run of its own and
                                     // the breaking rules have to work across runs.
                                     if (piece.kind == Piece::kBold)
                                         t.BeginBold();
                                     if (piece.kind == Piece::kLink)
                                         t.BeginLink(u"http://127.0.0.1:8080/", 0, false);
                                     t.AddText(piece.text);
                                     if (piece.kind == Piece::kBold)
                                         t.PopFont();
                                     if (piece.kind == Piece::kLink)
                                         t.EndLink();
                                 }
                             });
        // The comparison covers the order and place of the breaks, and not the exact pixel
        // positions, so the cases hold with other fonts as long as the ruler is measured in the
        // same ones.
        EXPECT_EQ(LinesOf(*page), row.lines);
    }
}

TEST_F(TypesetRules, AnItemsFirstParagraphBeginsOnItsMarkersLine)
{
    PagePtr page = Typeset(240,
                           [](MTypeSet& t)
                           {
                               t.BeginList(MTypeSet::kListDisc, 0);
                               t.AddListMarker();
                               // A paragraph break straight after a marker does not go down a
                               // line; otherwise the marker would stand alone above its text.
                               t.AddParagraphBreak();
                               t.AddText(u"first");
                               t.AddListMarker(); // an empty item
                               t.AddListMarker();
                               t.AddParagraphBreak();
                               // This break ends an empty paragraph. It must not move down either,
                               // so "third" is still expected beside its marker.
                               t.AddParagraphBreak();
                               t.AddText(u"third");
                           });
    std::vector<const MRegion*> texts;
    for (const MRegion* region : page->GetRegions())
        if (region->GetKind() == MRegion::kText)
            texts.push_back(region);
    // Markers are text regions too: three markers and two texts make five, in the order marker,
    // "first", empty marker, marker, "third". The test has to stop here if the count differs, as
    // the indexes below would be wrong.
    ASSERT_EQ(texts.size(), 5u) << Utf8(page->DumpRegions());
    EXPECT_EQ(texts[1]->GetY(), texts[0]->GetY());
    EXPECT_GT(texts[1]->GetX(), texts[0]->GetX());
    // The empty item's marker and the next one stand on lines of their own; an empty paragraph takes none.
    EXPECT_GT(texts[2]->GetY(), texts[1]->GetY());
    EXPECT_GT(texts[3]->GetY(), texts[2]->GetY());
    EXPECT_EQ(texts[4]->GetY(), texts[3]->GetY());
}

TEST_F(TypesetRules, AlignmentCodesSetTheirGroupOnly)
{
    // One code and the three alignments expected after it. The highest hex digit picks the group:
    // 1 for text, 2 for control and 4 for the third. So 0x20000008 changes controlAlign to itself
    // and leaves textAlign at 0 and thirdAlign at 0x40000000.
    struct Row
    {
        int code;
        int text;
        int control;
        int third;
    };
    // The last two rows name no single group: 0x30000004 carries the bits of both text and
    // control, and 0 carries none. Both leave the three starting values 0, 0x20000000 and
    // 0x40000000.
    const Row rows[] = {
        {0x10000004, 0x10000004, 0x20000000, 0x40000000}, {0x10000003, 0, 0x20000000, 0x40000000},
        {0x10000000, 0, 0x20000000, 0x40000000},          {0x20000008, 0, 0x20000008, 0x40000000},
        {0x20000000, 0, 0x20000000, 0x40000000},          {0x40000002, 0, 0x20000000, 0x40000002},
        {0x30000004, 0, 0x20000000, 0x40000000},          {0, 0, 0x20000000, 0x40000000},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        // A new page and typesetter for each row, so that a value set by one code cannot pass for
        // the starting value in the next.
        Typeset(240,
                [&](MTypeSet& t)
                {
                    t.AddTypesetCommand(MTypeSet::kAlignCode, row.code);
                    EXPECT_EQ(t.textAlign, row.text);
                    EXPECT_EQ(t.controlAlign, row.control);
                    EXPECT_EQ(t.thirdAlign, row.third);
                });
    }
}

TEST_F(TypesetRules, HiddenContentHasNoSizeAndLeavesTheCursor)
{
    PagePtr page = Typeset(240,
                           [](MTypeSet& t)
                           {
                               t.SetVisibility(0);
                               // The cursor is compared inside the steps, since the typesetter
                               // does not outlive them. Text, break and image would each move it
                               // if they were shown.
                               const POINT before = {t.cursorX, t.cursorY};
                               t.AddText(u"hidden words that would wrap over more than one line of the page");
                               t.AddLineBreak();
                               t.AddImage(u"http://127.0.0.1:8080/i.gif", 30, 30, false, u"", false);
                               EXPECT_EQ(t.cursorX, before.x);
                               EXPECT_EQ(t.cursorY, before.y);
                               t.SetVisibility(1);
                               t.AddText(u"shown");
                           });
    // Region 0 is the visibility command itself; 1 to 3 are the hidden text, break and image. They
    // stay in the page as regions, just without a size or an active control.
    for (int i = 1; i < 4; i++)
    {
        SCOPED_TRACE(i);
        const MRegion* region = page->GetRegion(i);
        EXPECT_TRUE(region->IsHidden());
        EXPECT_EQ(region->GetWidth(), 0);
        EXPECT_EQ(region->GetHeight(), 0);
        EXPECT_EQ(region->GetActiveControl(), nullptr);
    }
    EXPECT_FALSE(page->GetLastRegion()->IsHidden());
    EXPECT_GT(page->GetLastRegion()->GetWidth(), 0);
}

TEST_F(TypesetRules, ASecondTypesetterContinuesTheLastLine)
{
    PagePtr page = Typeset(240, [](MTypeSet& t) { t.AddText(u"first"); });
    EXPECT_EQ(page->GetResourceCount(), 1);
    EXPECT_EQ(page->GetResource(0)->GetType(), 2);
    // This pointer is used again after more text is added, so the test also relies on a region
    // staying where it is when the page grows.
    const MRegion* first = page->GetLastRegion();
    MTypeSet more;
    more.Init(page.get(), MFont::Get(kPageFontSize, 0), 240, 2);
    // Init on a page with content picks up the cursor from the last region rather than the top, so
    // " second" starts where "first" ends and on the same line.
    EXPECT_EQ(more.cursorX, first->GetRight());
    EXPECT_EQ(more.cursorY, first->GetY());
    more.AddText(u" second");
    EXPECT_EQ(page->GetLastRegion()->GetY(), first->GetY());
    EXPECT_EQ(page->GetLastRegion()->GetX(), first->GetRight());
    // The first typesetter left one resource, the default form. A second Init on the same page
    // must not add another, or the form would be there twice.
    EXPECT_EQ(page->GetResourceCount(), 1);
}

TEST_F(TypesetRules, UnpairedPopsAreHarmless)
{
    PagePtr page = Typeset(240,
                           [](MTypeSet& t)
                           {
                               t.PopAlign();
                               t.PopAlignBlock();
                               t.PopFont();
                               t.PopFont();
                               t.PopColor(false);
                               t.EndLink();
                               t.EndBackground();
                               t.EndCSSMarginPadding();
                               t.PopLineAlign();
                               t.AddText(u"after");
                           });
    // Only PopLineAlign leaves a reset command.
    ASSERT_EQ(page->GetRegionCount(), 2);
    auto* reset = static_cast<MTypesetRegion*>(page->GetRegion(0));
    EXPECT_EQ(reset->GetCommand(), MTypeSet::kLineAlign);
    EXPECT_EQ(reset->GetValue(), 0);
    // Fonts are compared by address here and in later tests, which works because MFont::Get gives
    // the same object for the same size and style.
    EXPECT_EQ(LastText(*page)->GetFont(), MFont::Get(kPageFontSize, 0));
    // A colour of -1 means that none was set: the extra PopColor did not leave a leftover value on
    // the text.
    EXPECT_EQ(LastText(*page)->GetColor(), -1);
}

TEST_F(TypesetRules, FontSizeStepsComeFromTheBaseFont)
{
    PagePtr page = Typeset(240,
                           [](MTypeSet& t)
                           {
                               t.SetBaseFont(MFont::Get(12, 0));
                               t.PushFontSize(20);
                               // The step counts from the base of 12, so the height is 12 + 2 =
                               // 14, although the current size is 20; counted from the current
                               // font it would be 22.
                               t.PushFontStyle(0, 2);
                               t.AddText(u"step");
                               t.PopFont();
                               // A size of 0 keeps the current size. The pop before it has taken
                               // the step away, so that size is 20 again and the result is 20 in
                               // italics.
                               t.PushFont(MFont::kItalic, 0, false);
                               t.AddText(u"same size");
                           });
    EXPECT_EQ(static_cast<MStringRegion*>(page->GetRegion(0))->GetFont()->GetHeight(), 14);
    EXPECT_EQ(LastText(*page)->GetFont(), MFont::Get(20, MFont::kItalic));
}

TEST_F(TypesetRules, ColoursAndLinks)
{
    PagePtr page = Typeset(240,
                           [](MTypeSet& t)
                           {
                               t.PushColor(0x123456);
                               // A link colour of 0 does not mean black: the link takes the colour
                               // in force, 0x123456, and the colour stack is the same after it.
                               t.AddLinkText(u"zero", u"http://127.0.0.1:8080/z", false, 0);
                               EXPECT_EQ(t.GetCurrentColor(), 0x123456);
                               t.SetPlainLinks(true);
                               MFont* before = t.GetCurrentFont();
                               // With plain links on, a link leaves the font as it is and does not
                               // underline it. EndLink must then not take away a font that
                               // BeginLink never pushed, hence the check after it.
                               t.BeginLink(u"http://127.0.0.1:8080/p", 0, false);
                               EXPECT_EQ(t.GetCurrentFont(), before);
                               t.AddText(u"plain");
                               t.EndLink();
                               EXPECT_EQ(t.GetCurrentFont(), before);
                               t.SetPlainLinks(false);
                               // Plain links are off again here, so it is this call's own
                               // arguments that keep the font unchanged.
                               t.BeginLink(u"ext:script:do", 1, true);
                               EXPECT_EQ(t.GetCurrentFont(), before);
                               t.EndLink();
                               EXPECT_EQ(t.GetCurrentFont(), before);
                           });
    EXPECT_EQ(page->GetRegion(0)->GetColor(), 0x123456);
    // The default form, the three links.
    EXPECT_EQ(page->GetResourceCount(), 4);
}

TEST_F(TypesetRules, CSSRecordsReadTheirKeywords)
{
    struct Row
    {
        int width;
        int colour;
        const char16_t* value;
        int answer;
        int style; // the style after the parse
    };
    // The rows cover these rules: the last known word wins (";dashed;solid" is solid), case and
    // blanks around a word do not matter, and an unknown word leaves kNone. A width or a colour is
    // enough for an answer of 1; with neither, even ";solid" is refused.
    const Row rows[] = {
        {2, 0, u";dashed;solid", 1, MCSSBorderStyle::kSolid},
        {-1, 0xFF, u";DOTTED", 1, MCSSBorderStyle::kDotted},
        {-1, -1, u";solid", 0, MCSSBorderStyle::kNone},
        {3, -1, u";bogus", 1, MCSSBorderStyle::kNone},
        {1, 1, u"; groove ", 1, MCSSBorderStyle::kGroove},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.value));
        MCSSBorderStyle side;
        side.width = row.width;
        side.colour = row.colour;
        side.value = row.value;
        EXPECT_EQ(side.Parse(), row.answer);
        EXPECT_EQ(side.style, row.style);
        EXPECT_EQ(side.unset, row.answer == 0);
        // A side that counts but has no width gets 1, so the DOTTED row goes from -1 to 1, while
        // the rows with 1, 2 and 3 keep theirs. A refused side stays at -1.
        EXPECT_EQ(side.width, row.answer ? (row.width < 0 ? 1 : row.width) : -1);
    }
    MCSSBKStyle background;
    background.value = u";no-repeat;repeat-x;nothing";
    EXPECT_EQ(background.Parse(), 1);
    // The last known word wins here too: repeat-x overrides no-repeat, and "nothing" after it is
    // passed over without undoing it.
    EXPECT_EQ(background.repeat, MCSSBKStyle::kRepeatX);
    MCSSListStyle list;
    list.value = u";upper-roman";
    list.Parse();
    // Roman numerals have no style of their own in the list record; upper-roman falls back to
    // upper letters.
    EXPECT_EQ(list.listStyle, MTypeSet::kListUpperLetters);
    MCSSMarginPaddingStyle record;
    record.marginLeft = 5;
    MCSSMarginPaddingStyle target;
    target.marginLeft = 1;
    target.marginRight = 2;
    // Overlay copies the fields the record has set and leaves the rest: marginLeft goes from 1 to
    // 5, while marginRight keeps its 2 because the record never set it.
    target.Overlay(record);
    EXPECT_EQ(target.marginLeft, 5);
    EXPECT_EQ(target.marginRight, 2);
}

TEST_F(TypesetRules, BlockBackgrounds)
{
    PagePtr page = Typeset(240,
                           [](MTypeSet& t)
                           {
                               // A colour of 0 is read as white, not black, as the next check
                               // shows. White inside it is then the same colour and adds no
                               // further background.
                               t.BeginBackground(0, false);
                               EXPECT_EQ(t.GetBackgroundColor(), 0xFFFFFF);
                               t.AddText(u"white");
                               t.BeginBackground(0xFFFFFF, false);
                               t.AddText(u"also white");
                               t.EndBackground();
                               // Opened and closed with no content, so this green must not remain
                               // among the page's backgrounds.
                               t.BeginBackground(0x00FF00, false);
                               t.EndBackground();
                               t.EndBackground();
                               EXPECT_EQ(t.GetBackgroundColor(), -1);
                               t.BeginColorBlock(0xFF0000);
                               t.AddText(u"red");
                               // A colour block closes the one still open before it, so red and
                               // blue stand side by side and a single EndColorBlock is enough for
                               // both.
                               t.BeginColorBlock(0x0000FF);
                               t.AddText(u"blue, closing red");
                               t.EndColorBlock();
                           });
    // White, red and blue: the second white was the same as the first and the green was empty. The
    // count must hold before the backgrounds are fetched by index.
    ASSERT_EQ(page->GetBackgroundCount(), 3);
    const auto* white = static_cast<MBackground*>(page->GetBackground(0));
    EXPECT_EQ(white->GetColor(), 0xFFFFFF);
    EXPECT_EQ(white->GetStart(), 0);
    EXPECT_EQ(static_cast<MBackground*>(page->GetBackground(1))->GetColor(), 0xFF0000);
    EXPECT_EQ(static_cast<MBackground*>(page->GetBackground(2))->GetColor(), 0x0000FF);
}

TEST_F(TypesetRules, BordersOfTwoLeaveGapsOfFour)
{
    int boxTop = 0;
    PagePtr page = Typeset(240,
                           [&](MTypeSet& t)
                           {
                               MCSSBoxStyle box;
                               box.top.width = 2;
                               box.top.colour = 0;
                               box.top.Parse();
                               // The copy is taken after Parse, so the bottom side is already
                               // parsed and needs no call of its own. The left and right sides
                               // stay unset.
                               box.bottom = box.top;
                               boxTop = t.cursorY;
                               t.BeginCSSBox(box);
                               t.AddText(u"x");
                               t.EndBackground();
                           });
    // Opening the box puts two regions in front of the text, so the text is region 2. The kind is
    // checked so that a change in their number shows up here and not as a wrong position.
    const MRegion* text = page->GetRegion(2);
    EXPECT_EQ(text->GetKind(), MRegion::kText);
    // The border is 2 thick, yet the text starts 4 below the box's top, and the box ends 4 below
    // the text in the same way.
    EXPECT_EQ(text->GetY(), boxTop + 4);
    const auto* box = static_cast<MBackground*>(page->GetBackground(0));
    EXPECT_EQ(box->GetBottom(), text->GetBottom() + 4);
}

TEST_F(TypesetRules, ADottedBorderIsSquaresOfItsThickness)
{
    MCSSBoxStyle style;
    style.left.width = 3;
    style.left.colour = 0x000000;
    style.left.value = u";dotted";
    style.left.Parse();
    MCSSBackground box(style);
    MDrawContext surface(RECT{0, 0, 10, 30});
    MBrush white;
    white.SetColor(0xFFFFFF);
    // The style has no background colour, so the surface is made white first; the pixels between
    // the dots then have a known colour.
    surface.FillAll(&white);
    box.PaintFill(&surface, RECT{0, 0, 10, 30});
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(tovix::gdi::ReadPixels(surface.GetDC(), pixels, width, height));
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 4; x++)
        {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Squares of 3 alternate with gaps of 3, a period of 6. Row 7 gives 7 % 6 = 1 and is
            // black; row 9 gives 3 and is white. The loop goes one column past the border, where x
            // = 3 has to stay white.
            const bool inSquare = x < 3 && y % 6 < 3;
            // The mask drops the top byte, which is not part of the colour. Rows are found with
            // the width that ReadPixels reported, not with the 10 asked for.
            EXPECT_EQ(pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF,
                      inSquare ? 0x000000u : 0xFFFFFFu);
        }
}

TEST_F(TypesetRules, RightAlignmentTakesEffectInTheRelayout)
{
    const TypesetSteps steps = [](MTypeSet& t)
    {
        t.PushLineAlign(MTypeSetInfo::kAlignRight);
        t.AddText(u"right");
        t.AddLineBreak();
        t.PopLineAlign();
    };
    PagePtr loading = Typeset(240, steps);
    // While loading, the line still begins at the left padding of 3, because the width of the
    // whole line is known only when it has ended. Region 0 is the alignment command, so the text
    // is region 1.
    EXPECT_EQ(loading->GetRegion(1)->GetX(), 3);
    PagePtr loaded = Build(240, steps);
    // The relayout moves the line to the right padding: 240 - 3 = 237.
    EXPECT_EQ(loaded->GetRegion(1)->GetRight(), 237);
    PagePtr empty = NewPage();
    // A page that never had a typesetter must get through the relayout too, with no regions to
    // place and a height of 0.
    empty->Relayout();
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->GetContentHeight(), 0);
}

TEST_F(TypesetRules, OpeningABlockMovesWhatFollowsDown)
{
    auto owned = std::make_unique<MDivRegion>(true, true);
    // The id is set through this pointer before the page takes the region over; afterwards the
    // region belongs to the page.
    MDivRegion* start = owned.get();
    start->SetId(u"more");
    PagePtr page = Build(240,
                         [&owned](MTypeSet& t)
                         {
                             t.AddText(u"before");
                             t.AddParagraphBreak();
                             t.AddRegion(std::move(owned));
                             t.AddText(u"inside, hidden while the block is collapsed");
                             t.AddRegion(std::make_unique<MDivRegion>(true, false));
                             t.AddText(u"after");
                         });
    const MRegion* after = page->GetLastRegion();
    // The regions are "before", the break, the block's start, the text inside, the block's end and
    // "after", so the text inside is region 3.
    const MRegion* inside = page->GetRegion(3);
    const int collapsedY = after->GetY();
    EXPECT_TRUE(inside->IsHidden());
    EXPECT_EQ(after->GetX(), 3);
    // Showing the block lays the page out again by itself, so the positions below are read with no
    // Relayout call in the test.
    ASSERT_TRUE(page->ShowDivBlock(u"more", true));
    EXPECT_FALSE(inside->IsHidden());
    // Text in an open block is indented by 5, from 3 to 8, while the text after the block's end is
    // back at 3.
    EXPECT_EQ(inside->GetX(), 8);
    EXPECT_GT(after->GetY(), collapsedY + inside->GetHeight());
    EXPECT_EQ(after->GetX(), 3);
    ASSERT_TRUE(page->ToggleDivBlock(u"more"));
    // Closing the block must bring the text after it back to exactly the old position, so that
    // opening and closing repeatedly does not make the page drift.
    EXPECT_EQ(after->GetY(), collapsedY);
    EXPECT_FALSE(page->ShowDivBlock(u"none", true));
}

TEST_F(TypesetRules, ImagesFitTheBoxBelowTheTopWhenTheRequestAsks)
{
    struct Row
    {
        int cursorY;
        int width;
        int height;
    };
    // The image is 400 by 100. At 10 from the top it keeps that size. At 21 it is fitted to the
    // line of 240 - 2 * 3 = 234, and its height follows: 100 * 234 / 400 = 58.5, cut to 58.
    const Row rows[] = {{10, 400, 100}, {21, 234, 58}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.cursorY);
        PagePtr page = NewPage();
        // The mode is set before the typesetter is started and the image added, so that it is in
        // force when the image is first placed.
        page->GetRequest().mode = MPageRequest::kModeProxy;
        MTypeSet typeset;
        typeset.Init(page.get(), MFont::Get(kPageFontSize, 0), 240, 2);
        // The space is the distance still missing, because the cursor does not start at 0; it ends
        // up exactly at the row's position.
        typeset.AddVerticalSpace(row.cursorY - typeset.cursorY);
        typeset.AddImage(u"http://127.0.0.1:8080/w.gif", 400, 100, false, u"", false);
        page->Relayout();
        const MRegion* image = page->GetLastRegion();
        EXPECT_EQ(image->GetWidth(), row.width);
        EXPECT_EQ(image->GetHeight(), row.height);
    }
}

TEST_F(TypesetRules, APageZoneNarrowsTheBox)
{
    PagePtr page = Typeset(240,
                           [](MTypeSet& t)
                           {
                               t.AddPageZone(zentlib::MakeRef<LeftBar>());
                               t.AddText(u"beside the bar");
                           });
    // The bar takes 40 and one more pixel separates it from the page, so the view starts at 41;
    // the padding of 3 then puts the text at 44.
    EXPECT_EQ(page->GetViewRect().left, 41);
    EXPECT_EQ(page->GetLastRegion()->GetX(), 44);
    EXPECT_FALSE(page->IsEmpty());
    page->Relayout();
    // The relayout has to respect the zone as the first pass did, or the text would slide under
    // the bar at 3.
    EXPECT_EQ(page->GetLastRegion()->GetX(), 44);
    page->Reset();
    EXPECT_TRUE(page->IsEmpty());
    // Reset takes the zone away together with the content, so the view begins at the left edge
    // again.
    EXPECT_EQ(page->GetViewRect().left, 0);
}

} // namespace
} // namespace tovix::test
