// Golden dumps of pages built by typesetter call sequences at 240 and 480 pixels, each laid out again as a
// load ends; a second relayout at the same width changes nothing.

#include "tests/render/typeset/GoldenPageFixture.h"

#include "render/typeset/MCSSBoxStyle.h"

#include "render/gfx/IImageObject.h"
#include "tests/render/gfx/ImageTestUtil.h"
#include "tests/support/GifWriter.h"
#include "tests/support/Golden.h"

namespace tovix::test
{
namespace
{

// Runs named sequences of typesetter calls and compares a text dump of the finished pages with
// stored golden files. A case in the table is a name and a function that drives an MTypeSet; the
// base fixture's ForEachGoldenPage turns the table into pages and hands them to a test with a
// name. One test compares the dump with the stored text, the other compares the dump before and
// after one more relayout. The cases share no state, so a new one can be added without touching
// the others, but a change in a case's calls changes its golden text.
const CString kProse =
    u"Новости дня: the quick brown fox jumps over the lazy dog, and keeps running through the "
    u"long grass until the evening comes.";

// A one-colour GIF of the size, as an image object.
std::unique_ptr<IImageObject> SolidImage(int width, int height)
{
    // The picture is made in memory: the layout is encoded to GIF bytes and MakeImage turns these
    // into the object, so the image cases need no files or network.
    GifLayout layout;
    layout.width = width;
    layout.height = height;
    layout.globalPalette = {0x336699, 0xFFFFFF};
    GifFrameLayout frame;
    frame.width = width;
    frame.height = height;
    // Index 0 in every pixel selects the first palette entry, 0x336699; the second entry fills up
    // the palette and is not drawn.
    frame.indices.assign(static_cast<size_t>(width * height), 0);
    layout.frames.push_back(frame);
    return MakeImage(EncodeGif(layout));
}

const GoldenCase kCases[] = {
    {"paragraphs",
     [](MTypeSet& t)
     {
         t.AddText(kProse);
         t.AddParagraphBreak();
         t.AddText(u"Second paragraph.");
         // Two line breaks in a row do not leave an empty line: the second finds the cursor at the
         // line start and does nothing, as ALineBreakAtTheLineStartDoesNothing checks.
         t.AddLineBreak();
         t.AddLineBreak();
         t.AddText(u"After two breaks.");
         t.AddLineBreak();
         t.AddIndent();
         t.AddText(u"Indented,");
         t.AddHorizontalSpace(10);
         t.AddText(u"spaced.");
         t.AddVerticalSpace(12);
         t.AddParagraphBreak();
         // The CR LF is inside the text itself, so this covers a line end met by AddText, while
         // the next call gives one through AddLineEnd.
         t.AddText(u"Line one\r\nline two after a line end in the text.");
         t.AddLineEnd();
         t.AddText(u"next");
     }},
    {"fonts",
     [](MTypeSet& t)
     {
         t.PushFontSize(20);
         t.BeginBold();
         t.AddText(u"Заголовок");
         t.PopFont();
         // The step of 2 is counted from the base font, not from the 20 pushed above, so this text
         // comes out smaller than the heading before it.
         t.PushFontStyle(0, 2);
         t.AddText(u" small step");
         t.PopFont();
         t.PopFont();
         t.AddParagraphBreak();
         t.BeginBigFont();
         t.AddText(u"Big");
         t.PopFont();
         t.BeginSmallFont();
         t.AddText(u"small");
         t.PopFont();
         t.BeginItalic();
         t.BeginUnderline();
         t.AddText(u"italic underlined");
         t.EndStrike();
         t.BeginStrike();
         t.AddText(u"struck");
         // Four pops answer the four font calls since the last balanced point (italic, underline,
         // EndStrike, BeginStrike), so that the text after them starts from the base font again.
         t.PopFont();
         t.PopFont();
         t.PopFont();
         t.PopFont();
         t.AddText(u"base again");
         t.PushFont(MFont::kBold, 18, true);
         t.AddText(u"scalable 18");
         t.PopFont();
     }},
    {"colours",
     [](MTypeSet& t)
     {
         t.PushColor(0xCC0000);
         t.AddText(u"red");
         t.PushColor(0x0000CC);
         t.AddText(u" blue");
         // Colours form a stack: this pop uncovers the red below the blue, and the next one
         // empties the stack and goes back to the default colour.
         t.PopColor(false);
         t.AddText(u" red again");
         t.PopColor(false);
         t.AddText(u" default");
         t.AddParagraphBreak();
         t.BeginBackground(0x101010, false);
         // The text colour is close to the background's, 0x202020 on 0x101010, so the dump records
         // what colour is kept for text that would be hard to read.
         t.PushColor(0x202020);
         t.AddText(u"dark on dark");
         t.PopColor(true);
         t.EndBackground();
         t.AddLinkText(u"link in green", u"http://127.0.0.1:8080/g", false, 0x00AA00);
     }},
    {"links",
     [](MTypeSet& t)
     {
         t.AddText(u"See ");
         t.BeginLink(u"http://127.0.0.1:8080/news", 0, false);
         t.AddText(u"the news of the day, which is long enough to wrap over the line");
         t.EndLink();
         t.AddText(u" and ");
         t.AddLinkText(u"weather", u"http://127.0.0.1:8080/w", true, -1);
         t.AddParagraphBreak();
         t.BeginLink(u"http://127.0.0.1:8080/first", 0, false);
         t.AddText(u"first");
         // The second link begins while the first is still open and a single EndLink follows,
         // which covers a page that forgets to close a link.
         t.BeginLink(u"http://127.0.0.1:8080/second", 0, false);
         t.AddText(u"second");
         t.EndLink();
         t.SetPlainLinks(true);
         t.BeginLink(u"#top", 0, false);
         t.AddText(u" plain");
         t.EndLink();
         t.AddAnchor(u"bottom");
         t.AddStyledLinkText(u"styled", u"ext:page:home", MFont::kBold, -1, 4);
     }},
    {"lists",
     [](MTypeSet& t)
     {
         const int styles[] = {MTypeSet::kListDecimal,      MTypeSet::kListUpperLetters,
                               MTypeSet::kListLowerLetters, MTypeSet::kListDisc,
                               MTypeSet::kListSquare,       MTypeSet::kListCircle};
         for (int style : styles)
         {
             // A list is followed by the next BeginList with no closing call between them, so the
             // dump also shows how numbering starts anew at 1 for each style.
             t.BeginList(style, 1);
             for (int item = 0; item < 2; item++)
             {
                 t.AddListMarker();
                 t.AddText(u" item");
             }
         }
         // Starting at 26 puts the first marker on the last letter of the alphabet and the second
         // one past it, the edge where lettering has to go on in some other way.
         t.BeginList(MTypeSet::kListUpperLetters, 26);
         t.AddListMarker();
         t.AddListMarker();
     }},
    {"images",
     [](MTypeSet& t)
     {
         t.AddImage(u"http://127.0.0.1:8080/a.gif", 40, 30, false, u"", false);
         // The same address as above, but with width and height 0, so the size has to come from
         // elsewhere than the call.
         t.AddImage(u"http://127.0.0.1:8080/a.gif", 0, 0, false, u"", true);
         t.AddText(u"after");
         t.AddImage(u"http://127.0.0.1:8080/alt.gif", 0, 0, false, u"a picture of the sea", true);
         t.AddImage(u"http://127.0.0.1:8080/none.gif", 0, 0, false, u"", true);
         t.AddImage(u"http://127.0.0.1:8080/wide.gif", 0, 0, true, u"", true);
         t.BeginLink(u"http://127.0.0.1:8080/big", 0, false);
         t.AddImage(u"http://127.0.0.1:8080/c.gif", 64, 48, true, u"", false);
         t.EndLink();
         t.AddHorizontalRule(0x808080, 0);
         t.AddHorizontalRule(0x808080, 2);
         // The pictures arrive after the images were placed, as they do on a loading page. The key
         // is the address followed by "#0,0", the zeros matching the images added without a size;
         // the relayout that follows can then use the real 50 by 20.
         t.DeliverResource(u"http://127.0.0.1:8080/a.gif#0,0", SolidImage(50, 20));
         // At 300 pixels this picture is wider than the 240 view but not the 480 one, so the two
         // golden files cover both an image that is too wide and one that fits.
         t.DeliverResource(u"http://127.0.0.1:8080/wide.gif#0,0", SolidImage(300, 40));
     }},
    {"css-boxes",
     [](MTypeSet& t)
     {
         MCSSBoxStyle box;
         box.background.colour = 0xFFEEDD;
         box.top.width = 2;
         box.top.colour = 0x0000FF;
         box.top.Parse();
         box.bottom.width = 2;
         box.bottom.colour = 0x0000FF;
         // The style keyword goes into value as a list with semicolons in front of its words, and
         // Parse reads it from there, so value has to be set before the call.
         box.bottom.value = u";dotted";
         box.bottom.Parse();
         // This side has a colour but no width; Parse then takes a width of 1, as
         // CSSRecordsReadTheirKeywords checks for such a record.
         box.left.colour = 0x00FF00;
         box.left.Parse();
         MCSSMarginPaddingStyle spacing;
         spacing.marginLeft = 8;
         spacing.marginRight = 8;
         spacing.paddingTop = 4;
         t.BeginBlock();
         t.BeginCSSMarginPadding(spacing);
         t.BeginCSSBox(box);
         t.AddText(u"Inside a box with borders, a margin and a background colour.");
         // Boxes close in the reverse order of their opening: the first EndBackground below ends
         // this styled box, the second ends the CSS box around it, and the margins and the outer
         // block follow.
         t.BeginBlock();
         t.BeginStyledBox(0xDDDDFF, 0xAAAAFF, true, 0x000000, 0x000000, 0x000000, 0x000000);
         t.AddText(u"nested styled box");
         t.EndBackground();
         t.EndBlock();
         t.EndBackground();
         t.EndCSSMarginPadding();
         t.EndBlock();
         t.BeginBlock();
         t.BeginBackground(0xFFFF00, false);
         t.AddText(u"yellow block");
         // A background of the colour already in force adds no new one, yet it still needs its own
         // EndBackground, or the outer yellow block would stay open.
         t.BeginBackground(0xFFFF00, false);
         t.AddText(u" same colour inside");
         t.EndBackground();
         // A background closed with nothing in it leaves no trace on the page; BlockBackgrounds
         // counts the backgrounds to check the same rule.
         t.BeginBackground(0x00FFFF, false);
         t.EndBackground();
         t.EndBackground();
         t.EndBlock();
         MCSSBoxStyle picture;
         picture.background.imageUrl = u"http://127.0.0.1:8080/bg.gif";
         picture.background.value = u";no-repeat";
         picture.background.Parse();
         t.BeginBlock();
         t.BeginCSSBox(picture);
         t.AddText(u"over a picture");
         t.EndBackground();
         t.EndBlock();
         t.DeliverResource(u"http://127.0.0.1:8080/bg.gif#0,0", SolidImage(16, 16));
     }},
    {"alignment",
     [](MTypeSet& t)
     {
         t.PushAlign(MTypeSetInfo::kAlignCentre);
         t.AddText(u"centred title");
         t.PopAlign();
         t.AddParagraphBreak();
         t.PushAlign(MTypeSetInfo::kAlignRight);
         t.AddText(u"right");
         t.PopAlign();
         t.AddParagraphBreak();
         t.PushLineAlign(MTypeSetInfo::kAlignRight);
         t.AddText(u"a line ");
         t.AddText(u"aligned right");
         t.AddLineBreak();
         t.PopLineAlign();
         t.PushLineAlign(MTypeSetInfo::kAlignCentre);
         t.AddText(u"a centred line");
         t.AddLineBreak();
         t.PopLineAlign();
         t.AddText(u"left ");
         t.PushAlignBlock(MTypeSetInfo::kAlignRight);
         t.AddText(u"block at right");
         t.PopAlignBlock();
         t.AddLineBreak();
         t.PushAlignBlock(MTypeSetInfo::kAlignCentre);
         t.AddText(u"centred block");
         t.PopAlignBlock();
         // AlignmentCodesSetTheirGroupOnly shows that this code leaves the text alignment at 0.
         // The three pops after it have no push of their own, and the last lines of the case
         // record what they leave behind.
         t.AddTypesetCommand(MTypeSet::kAlignCode, 0x10000003);
         t.PopAlign();
         t.PopLineAlign();
         t.PopAlignBlock();
     }},
    {"hidden",
     [](MTypeSet& t)
     {
         t.AddText(u"shown");
         t.AddParagraphBreak();
         t.SetVisibility(0);
         // The hidden text, break and image stay on the page as regions without a size, so the
         // dump lists them although the cursor does not move.
         t.AddText(u"hidden text");
         t.AddLineBreak();
         t.AddImage(u"http://127.0.0.1:8080/h.gif", 20, 20, false, u"", false);
         t.SetVisibility(1);
         t.AddText(u"shown again");
     }},
};

class TypesetGolden : public GoldenPageFixture
{
};

TEST_F(TypesetGolden, CallSequencesAt240And480)
{
    ForEachGoldenPage(kCases, [](MQZPage& page, const std::string& name)
                      { EXPECT_TRUE(MatchesGoldenText(Dump(page), name + ".txt")); });
}

TEST_F(TypesetGolden, ASecondRelayoutChangesNothing)
{
    ForEachGoldenPage(kCases,
                      [](MQZPage& page, const std::string&)
                      {
                          // The page has already had the relayout that ends a load, so this
                          // compares the second layout with the first and not with the golden
                          // file. It catches a relayout that builds on its own earlier result,
                          // such as an offset added twice.
                          const std::string once = Dump(page);
                          page.Relayout();
                          EXPECT_EQ(Dump(page), once);
                      });
}

} // namespace
} // namespace tovix::test
