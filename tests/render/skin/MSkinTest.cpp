/*
 * Checks how MSkin turns a table of words into pens, brushes and colours, and whether the built-in
 * tables give readable text. A table starts with two words, followed by sections that each open
 * with a tag from 0xFF000001 up; Elements() names one field per section that tells whether it was
 * read. The tests drop sections, cut a table short or edit a word, then look at what got filled.
 * The last test measures the contrast of text colours on what they are drawn over, so a new colour
 * needs an entry in PairsOf or PageColoursOf to be covered.
 */
#include "render/skin/MSkin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// Whether an element was read: a field that every built-in table fills.
struct ElementRow
{
    // The word that opens the element's section in the table. Its order matters as well: a test
    // compares tags with < to tell earlier sections from later ones.
    DWORD tag;
    std::function<bool(const MSkin&)> filled;
};

// One row for each section, built on the first call and shared by the tests. The tags rise from
// row to row, with no row for 0xFF000011. The field tested must be one that stays null or zero
// when its section is not read and is set by all four built-in tables, so a colour that may be
// black would not do.
const std::vector<ElementRow>& Elements()
{
    static const std::vector<ElementRow> rows = {
        {0xFF000001, [](const MSkin& s) { return s.general.overviewPen != nullptr; }},
        {0xFF000002, [](const MSkin& s) { return s.text.selection.GetHandle() != nullptr; }},
        {0xFF000003, [](const MSkin& s) { return s.edit.focusedCheckPen != nullptr; }},
        {0xFF000004, [](const MSkin& s) { return s.homeRows.focused.framePen != nullptr; }},
        {0xFF000005, [](const MSkin& s) { return s.radio.dotPen != nullptr; }},
        {0xFF000006, [](const MSkin& s) { return s.status.frontPen != nullptr; }},
        {0xFF000007, [](const MSkin& s) { return s.scroll.arrowGlyphPen != nullptr; }},
        {0xFF000008, [](const MSkin& s) { return s.blocks.arrowPen != nullptr; }},
        {0xFF000009, [](const MSkin& s) { return s.commandBar.darkPen != nullptr; }},
        {0xFF00000A, [](const MSkin& s) { return s.tabBar.stripRowPen != nullptr; }},
        {0xFF00000B, [](const MSkin& s) { return s.sideBar.bottomLinePen != nullptr; }},
        {0xFF00000C, [](const MSkin& s) { return s.download.searchBoxPen != nullptr; }},
        {0xFF00000D, [](const MSkin& s) { return s.dialog.focusedButtonPen != nullptr; }},
        {0xFF00000E, [](const MSkin& s) { return s.localPage.rule != 0; }},
        {0xFF00000F, [](const MSkin& s) { return s.searchBar.button.GetHandle() != nullptr; }},
        {0xFF000010, [](const MSkin& s) { return s.menu.separatorPen != nullptr; }},
        {0xFF000012, [](const MSkin& s) { return s.windowList.rowSeparatorPen != nullptr; }},
        {0xFF000013, [](const MSkin& s) { return s.buttonRow.highlighted.innerPen != nullptr; }},
        {0xFF000014, [](const MSkin& s) { return s.nativeControls.scrollPen != nullptr; }},
        {0xFF000015, [](const MSkin& s) { return s.searchChoice.dot.GetHandle() != nullptr; }},
    };
    return rows;
}

// The table without the section of the tag (its tag and the words up to the next tag).
std::vector<DWORD> WithoutSection(std::span<const DWORD> table, DWORD tag)
{
    std::vector<DWORD> out(table.begin(), table.end());
    // The first two words stand before the first section, so the search for a tag begins after
    // them.
    std::size_t start = 2;
    // The tag must be in the table: without it start ends up at the table's size and the range to
    // erase would lie past the end.
    while (start < out.size() && out[start] != tag)
        start++;
    std::size_t end = start + 1;
    // Any word from 0xFF000000 to 0xFF0000FF counts as the next tag: 0xFF000006 masked gives
    // 0xFF000000, while a colour such as 0x00D6D6F7 gives 0x00D6D600 and is passed over. For the
    // last section the loop stops at the end of the table.
    while (end < out.size() && (out[end] & 0xFFFFFF00) != 0xFF000000)
        end++;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(start),
              out.begin() + static_cast<std::ptrdiff_t>(end));
    return out;
}

TEST(MSkinTest, EveryBuiltInTableFillsEveryElementAndOnlyNightSetsTheFlags)
{
    for (int index = 0; index < MSkin::kSkinCount; index++)
    {
        SCOPED_TRACE(index);
        const std::span<const DWORD> table = MSkin::GetColorTable(index);
        // Fatal, because the check of table[3] further down reads the table directly.
        ASSERT_EQ(table.size(), static_cast<std::size_t>(MSkin::kColorTableWords));
        const MSkin skin(table);
        for (const ElementRow& row : Elements())
            EXPECT_TRUE(row.filled(skin)) << std::hex << row.tag;
        // Skin 3 is the dark one, and the only one expected to set the flags and to override the
        // text colours of pages.
        const bool night = index == 3;
        EXPECT_EQ(skin.flagA != 0, night);
        EXPECT_EQ(skin.flagB != 0, night);
        EXPECT_EQ(skin.OverridesPageTextColors(), night);
        // The first section's fixed colours.
        EXPECT_EQ(table[3], 0xD6D6F7u);
        EXPECT_EQ(skin.general.pageBackgroundColor, night ? 0x2E2E2Eu : 0xFFFFFFu);
        EXPECT_EQ(skin.general.controlBackground.GetColor(), night ? 0x4A525Du : 0xFFFFFFu);
        EXPECT_EQ(skin.general.page.GetColor(), night ? 0x2E2E2Eu : 0xFFFFFFu);
        // The unfilled element and the hollow brush paint nothing.
        for (const MBrush& brush : skin.unfilled.brushes)
            EXPECT_EQ(brush.GetHandle(), nullptr);
        EXPECT_EQ(skin.general.hollow.GetHandle(), GetStockObject(NULL_BRUSH));
    }
}

// Counts each element's words as its fields are listed.
struct WordCounter
{
    // VisitElements calls this once per element. The count starts again at zero, Fields then calls
    // back one method below for each field, and the sum is stored under the element's tag. The tag
    // word itself is not counted.
    template <class Record> void Element(const char*, Record& element)
    {
        words = 0;
        element.Fields(*this);
        counts.push_back({Record::kTag, words});
    }
    void Value(const char*, DWORD&) { words += 1; }
    void Solid(const char*, MBrush&) { words += 1; }
    void Translucent(const char*, MBrush&) { words += 1; }
    void Pen(const char*, MSkinPen&) { words += 1; }
    void DottedPen(const char*, MSkinPen&) { words += 1; }
    // Gradients take two words, one colour for each end. A Pair takes two as well, even where
    // equal colours make it a solid brush.
    void Vertical(const char*, MBrush&) { words += 2; }
    void Horizontal(const char*, MBrush&) { words += 2; }
    void Pair(const char*, MBrush&) { words += 2; }
    // A word that the table holds but no field receives; it still has to be counted, or the
    // section would come out too short.
    void Reserved() { words += 1; }
    // A group of fields inside an element. The count is not reset here, so the group's words add
    // to those of the element around it.
    template <class Look> void Group(const char*, Look& look) { look.Fields(*this); }

    int words = 0;
    // Filled in the order of the visit, which makes the order of the elements part of the
    // comparison with the expected list.
    std::vector<std::pair<DWORD, int>> counts;
};

TEST(MSkinTest, EachSectionHasItsFormatsWordCount)
{
    const std::vector<std::pair<DWORD, int>> expected = {
        {0xFF000001, 7},  {0xFF000002, 7},  {0xFF000003, 22}, {0xFF000004, 8},  {0xFF000005, 2},
        {0xFF000006, 9},  {0xFF000007, 19}, {0xFF000008, 18}, {0xFF000009, 11}, {0xFF00000A, 46},
        {0xFF00000B, 18}, {0xFF00000C, 35}, {0xFF00000D, 20}, {0xFF00000E, 5},  {0xFF00000F, 8},
        {0xFF000010, 11}, {0xFF000012, 12}, {0xFF000013, 14}, {0xFF000014, 16}, {0xFF000015, 12},
    };
    // Not const, since the visitor's methods take the fields by non-const reference. The counter
    // leaves them unchanged, and the counts come from the field lists, not from the table's words.
    MSkin skin(MSkin::GetColorTable(0));
    WordCounter counter;
    skin.VisitElements(counter);
    EXPECT_EQ(counter.counts, expected);
}

// Sections depend on the ones before them. With 0xFF000005 removed, elements 1 to 4 are filled and
// 6 to 15 (hex) stay empty, although their words are still in the table.
TEST(MSkinTest, AMissingSectionEmptiesItsElementAndEveryLaterOne)
{
    const std::span<const DWORD> table = MSkin::GetColorTable(0);
    // The first section, an early one, a middle one and the last two: removing the first leaves
    // every element empty, removing the last costs only that one.
    for (DWORD missing : {0xFF000001u, 0xFF000005u, 0xFF00000Cu, 0xFF000014u, 0xFF000015u})
    {
        SCOPED_TRACE(std::to_string(missing & 0xFF));
        const std::vector<DWORD> cut = WithoutSection(table, missing);
        // Makes sure that a section really was removed before the skin is judged.
        ASSERT_LT(cut.size(), table.size());
        const MSkin skin(cut);
        for (const ElementRow& row : Elements())
            EXPECT_EQ(row.filled(skin), row.tag < missing) << std::hex << row.tag;
    }
    // A table cut short keeps what it has and reads nothing past its end.
    const MSkin shortSkin(table.first(40));
    // Word 2 is the first tag, so the first two sections, of 7 words each, end at word 17 and lie
    // whole within the 40 words kept.
    EXPECT_TRUE(shortSkin.text.selection.GetHandle() != nullptr);
    // The third section's tag is word 18 and its 22 words run up to word 40, but the last word
    // kept is 39: the section is one word short.
    EXPECT_EQ(shortSkin.edit.input.GetHandle(), nullptr);
    EXPECT_EQ(shortSkin.searchChoice.dot.GetHandle(), nullptr);
    // The braces are needed: with parentheses the line would declare a function instead of making
    // a skin.
    const MSkin empty{std::span<const DWORD>()};
    EXPECT_EQ(empty.flagA, 0u);
    EXPECT_EQ(empty.general.overviewPen, nullptr);
}

// The download section's first pair decides whether its four pairs are solid brushes or gradients.
TEST(MSkinTest, TheFirstPairOfASectionDecidesItsPairs)
{
    // A copy, because the test changes one of its words.
    std::vector<DWORD> table(MSkin::GetColorTable(2).begin(), MSkin::GetColorTable(2).end());
    std::size_t pairs = 2;
    while (table[pairs] != 0xFF00000C)
        pairs++;
    // One step over the tag, then 18 words into the section. The four pairs follow one another
    // from there, two words each.
    pairs += 1 + 18; // the first pair's words within the section
    {
        const MSkin skin(table);
        // The test needs a table whose first pair has two different colours; if skin 2 lost that,
        // the gradient checks below would mean nothing.
        ASSERT_NE(table[pairs], table[pairs + 1]);
        EXPECT_EQ(skin.download.progressUpper.GetMode(), MBrush::kVerticalGradient);
        EXPECT_EQ(skin.download.focusedProgressLower.GetMode(), MBrush::kVerticalGradient);
    }
    // Only the first pair is made equal. The other three keep their words and must still become
    // solid, because the first pair decides for all four.
    table[pairs + 1] = table[pairs];
    const MSkin skin(table);
    for (const MBrush* brush : {&skin.download.progressUpper, &skin.download.progressLower,
                                &skin.download.focusedProgressUpper, &skin.download.focusedProgressLower})
    {
        EXPECT_EQ(brush->GetMode(), MBrush::kSolid);
        EXPECT_NE(brush->GetHandle(), nullptr);
    }
    EXPECT_EQ(skin.download.progressUpper.GetColor(), table[pairs]);
    // A solid brush takes the first word of its own pair, and the second pair begins two words
    // after the first.
    EXPECT_EQ(skin.download.progressLower.GetColor(), table[pairs + 2]);
}

// Each row selects an index and compares the current skin with one made directly from the table
// that should be shown. Besides 4, the rows try 0x62, the highest index a theme command gives, and
// -1, which must also end at skin 0.
TEST(MSkinTest, SelectTakesAnIndexAboveThreeAsSkinZero)
{
    struct Row
    {
        int index;
        int shown;
    };
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, 2}, Row{3, 3}, Row{4, 0}, Row{0x62, 0}, Row{-1, 0}})
    {
        SCOPED_TRACE(row.index);
        MSkin::Select(row.index);
        const MSkin expected(MSkin::GetColorTable(row.shown));
        EXPECT_EQ(MSkin::GetCurrent()->commandBar.text, expected.commandBar.text);
        EXPECT_EQ(MSkin::GetCurrent()->flagA, expected.flagA);
        EXPECT_EQ(MSkin::GetCurrent()->general.emptyPage.GetColor(), expected.general.emptyPage.GetColor());
    }
    // The current skin is shared by the whole process, so skin 0 is put back for whatever runs
    // next.
    MSkin::Select(0);
}

TEST(MSkinTest, NamesAndThemeCommands)
{
    EXPECT_EQ(std::u16string(MSkin::GetName(0)), u"Черная");
    EXPECT_EQ(std::u16string(MSkin::GetName(1)), u"Розовая");
    EXPECT_EQ(std::u16string(MSkin::GetName(2)), u"По умолчанию");
    EXPECT_EQ(std::u16string(MSkin::GetName(3)), u"Ночь");
    // An index outside 0 to 3 gets the name of skin 0, in line with what Select shows for it.
    EXPECT_EQ(std::u16string(MSkin::GetName(9)), u"Черная");
    struct Row
    {
        UINT command;
        int index;
    };
    // Tries both edges of the command range and one step beyond each, where the answer is -1. The
    // last command gives 0x62, which is no skin of its own: Select shows skin 0 for it.
    for (const Row& row :
         {Row{MSkin::kThemeCommand - 1, -1}, Row{MSkin::kThemeCommand, 0}, Row{MSkin::kThemeCommand + 3, 3},
          Row{MSkin::kLastThemeCommand, 0x62}, Row{MSkin::kLastThemeCommand + 1, -1}})
        EXPECT_EQ(MSkin::GetThemeIndex(row.command), row.index) << std::hex << row.command;
}

// WCAG 2.x relative luminance and contrast ratio.
double Luminance(DWORD colour)
{
    auto channel = [](DWORD value)
    {
        // Scales the byte to 0..1 before undoing the sRGB curve, which is a straight line for very
        // dark values and a power above them.
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The colour is read as 0xRRGGBB. The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * channel((colour >> 16) & 0xFF) + 0.7152 * channel((colour >> 8) & 0xFF) +
           0.0722 * channel(colour & 0xFF);
}

// The order of the two colours does not matter. The result runs from 1 for equal colours to 1.05 /
// 0.05 = 21 for black and white; white on the night page colour 0x2E2E2E has a luminance of about
// 0.027 below it and gives about 13.6.
double Contrast(DWORD a, DWORD b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every colour a brush paints with: its solid colour, or both ends of its gradient; none when never set.
std::vector<DWORD> ColoursOf(const MBrush& brush)
{
    // A solid brush without a handle was never set, and its colour must not be taken for one that
    // is painted.
    if (brush.GetMode() == MBrush::kSolid)
        return brush.GetHandle() ? std::vector<DWORD>{brush.GetColor()} : std::vector<DWORD>{};
    std::vector<DWORD> colours;
    for (int i = 0; i < 2; i++)
    {
        // TRIVERTEX channels are 16 bits wide with the colour in the high byte: a Red of 0x2E00
        // shifted right by 8 gives 0x2E, which then moves to bits 16 to 23.
        const TRIVERTEX& v = brush.GetGradientVertices()[i];
        colours.push_back(static_cast<DWORD>((v.Red >> 8) << 16 | (v.Green >> 8) << 8 | (v.Blue >> 8)));
    }
    return colours;
}

// A text colour with the brushes it may appear on; it has to be readable on each of them. The
// pointers lead into the skin given to PairsOf, so that skin must outlive the list.
struct TextPair
{
    const char* what;
    DWORD text;
    std::vector<const MBrush*> backgrounds;
};

// The text colours as the painters draw them, each on the brushes it is drawn over.
std::vector<TextPair> PairsOf(MSkin& s)
{
    const MBrush* page = &s.general.page;
    return {
        {"page text", s.text.pageText, {page}},
        {"link 1", s.text.link1, {page}},
        {"link 2", s.text.link2, {page}},
        {"link 3", s.text.link3, {page}},
        {"focused link", s.edit.focusText, {&s.text.focus, &s.text.selection}},
        {"control text",
         s.text.controlText,
         {&s.edit.input, &s.edit.inputFocused, &s.edit.inputEditing, &s.general.controlBackground,
          &s.download.disabled}},
        {"select box",
         s.text.pageText,
         {&s.edit.selectFill, &s.edit.selectFrame, &s.edit.focusedSelectFill, &s.edit.focusedSelectFrame}},
        {"button",
         s.buttonRow.normal.text,
         {&s.buttonRow.normal.fill, &s.buttonRow.normal.second, &s.buttonRow.highlighted.second}},
        {"focused button", s.buttonRow.highlighted.text, {&s.buttonRow.highlighted.fill}},
        {"block title", s.blocks.normal.title, {&s.blocks.normal.bar}},
        {"a block button's plus and minus", s.general.controlBackground.GetColor(), {&s.blocks.box}},
        {"focused block title", s.blocks.focused.title, {&s.blocks.focused.bar}},
        {"list row", s.download.rowText, {&s.download.listRow, &s.download.row}},
        {"focused list row", s.download.focusedRowText, {&s.download.focusedListRow, &s.download.focusedRow}},
        {"download header", s.download.headerText, {&s.download.headerUpper, &s.download.headerLower}},
        {"focused download header",
         s.download.focusedHeaderText,
         {&s.download.focusedHeaderUpper, &s.download.focusedHeaderLower}},
        {"search hint", s.download.searchHint, {&s.download.searchBox}},
        {"home row", s.homeRows.normal.text, {&s.homeRows.normal.fill}},
        {"focused home row", s.homeRows.focused.text, {&s.homeRows.focused.fill}},
        {"status", s.status.text, {&s.status.background}},
        {"command bar", s.commandBar.text, {&s.commandBar.backgroundTop, &s.commandBar.backgroundBottom}},
        {"tab bar title", s.tabBar.title, {&s.tabBar.backgroundTop, &s.tabBar.backgroundBottom}},
        {"tab current, inactive bar",
         s.tabBar.inactiveCurrent.text,
         {&s.tabBar.inactiveCurrent.fillTop, &s.tabBar.inactiveCurrent.fillBottom}},
        {"tab current, active bar",
         s.tabBar.activeCurrent.text,
         {&s.tabBar.activeCurrent.fillTop, &s.tabBar.activeCurrent.fillBottom}},
        {"tab loading", s.tabBar.loading.text, {&s.tabBar.loading.fillTop, &s.tabBar.loading.fillBottom}},
        {"tab idle", s.tabBar.idle.text, {&s.tabBar.idle.fillTop, &s.tabBar.idle.fillBottom}},
        {"menu", s.menu.text, {&s.menu.normalTop, &s.menu.normalBottom}},
        {"selected menu item", s.menu.selectedText, {&s.menu.selectedTop, &s.menu.selectedBottom}},
        {"window list", s.windowList.rowText, {&s.windowList.background}},
        {"window list highlight",
         s.windowList.highlightText,
         {&s.windowList.highlight, &s.windowList.highlightSecond}},
        {"dialog title", s.dialog.titleText, {&s.dialog.title}},
        {"dialog button",
         s.dialog.buttonText,
         {&s.dialog.buttonUpper, &s.dialog.buttonLower, &s.dialog.focusedButtonUpper,
          &s.dialog.focusedButtonLower}},
        {"native list", s.nativeControls.listText, {&s.nativeControls.list}},
        {"search choice", s.searchChoice.text, {&s.searchChoice.fill}},
        {"focused search choice", s.searchChoice.focusedText, {&s.searchChoice.focusedFill}},
    };
}

// Colours that pages draw as page backgrounds, and the text drawn on them.
struct ColourPair
{
    // Names the pair in the message of a failed check.
    const char* what;
    DWORD text;
    DWORD background;
};

// These backgrounds are plain colour values in the skin, so they are compared directly, without
// going through ColoursOf.
std::vector<ColourPair> PageColoursOf(const MSkin& s)
{
    return {
        {"page text on the page colour", s.text.pageText, s.general.pageBackgroundColor},
        {"dialog text on dialog pages", s.dialog.text, s.dialog.backgroundColor},
        {"page text on dialog pages", s.text.pageText, s.dialog.backgroundColor},
        {"page text on the settings page", s.text.pageText, s.localPage.settingsBackground},
        {"section titles", s.text.pageText, s.localPage.sectionHeader},
        {"labels", s.localPage.label, s.dialog.backgroundColor},
    };
}

TEST(MSkinTest, EverySkinsTextReadsOnWhatItIsDrawnOver)
{
    constexpr double kReadable = 4.5; // WCAG AA for normal text
    for (int index = 0; index < MSkin::kSkinCount; index++)
    {
        // Has to live through the loop below, since the pairs point at its brushes.
        MSkin skin(MSkin::GetColorTable(index));
        for (const TextPair& pair : PairsOf(skin))
        {
            for (const MBrush* brush : pair.backgrounds)
            {
                const std::vector<DWORD> colours = ColoursOf(*brush);
                // Without this check a brush that was never set would pass unseen, as the loop
                // over its colours would not run at all.
                EXPECT_FALSE(colours.empty())
                    << "skin " << index << ": " << pair.what << " on an empty brush";
                // Both ends of a gradient are tested, since the text may lie over either.
                for (DWORD background : colours)
                    EXPECT_GE(Contrast(pair.text, background), kReadable)
                        << "skin " << index << ": " << pair.what << std::hex << " 0x" << pair.text << " on 0x"
                        << background;
            }
        }
        for (const ColourPair& pair : PageColoursOf(skin))
            EXPECT_GE(Contrast(pair.text, pair.background), kReadable)
                << "skin " << index << ": " << pair.what << std::hex << " 0x" << pair.text << " on 0x"
                << pair.background;
    }
}

} // namespace
} // namespace tovix::test
