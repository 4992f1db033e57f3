#include "render/skin/MSkinTables.h"

#include <array>
#include <cstddef>
#include <initializer_list>

// The four colour tables, each laid out from the few colours that make its skin. The sections below list
// their fields in order (MSkinElements.h); the comments name the fields, two words for a gradient or a pair.
// Text colours are chosen against every brush they are drawn on (the skin test checks the contrast), and the
// bar colours agree with the inks of the bar pictures (BuiltInImages.py).

namespace
{

constexpr std::size_t kWords = 322;
constexpr DWORD kKeyColor = 0xD6D6F7;

struct SkinPalette
{
    DWORD flagA;
    DWORD flagB;
    // The page and its controls.
    DWORD page;              // the page background
    DWORD controlBackground; // multiple-choice lists, the plus of a block
    DWORD emptyPage;
    DWORD pageText;
    DWORD link;
    DWORD visitedLink;
    DWORD activeLink;
    DWORD focus;     // behind focused links and rows
    DWORD focusText; // on focus and selection
    DWORD selection;
    DWORD frame; // control and page frames
    DWORD input;
    DWORD inputFocused;
    DWORD inputEditing;
    DWORD disabled;
    DWORD controlText;
    // The bars, lists, menus and dialogs.
    DWORD barTop;
    DWORD barBottom;
    DWORD barText;
    DWORD barEdge;  // the light line along a bar's edge
    DWORD barShade; // the dark one
    DWORD accentTop;
    DWORD accentBottom;
    DWORD accentText;
    DWORD panel; // menus and the window list
    DWORD panelText;
    DWORD panelLine;
    DWORD dialogPage; // dialog and settings pages
    DWORD dialogText;
    DWORD buttonTop;
    DWORD buttonBottom;
    DWORD buttonText;
    DWORD progressTop;
    DWORD progressBottom;
};

// a + (b - a) x percent / 100, channel by channel.
constexpr DWORD Mix(DWORD a, DWORD b, int percent)
{
    DWORD out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int from = static_cast<int>((a >> shift) & 0xFF);
        const int to = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<DWORD>(from + (to - from) * percent / 100) << shift;
    }
    return out;
}

struct TableWriter
{
    std::array<DWORD, kWords> words = {};
    std::size_t at = 0;
};

// The palette and the shades the sections mix from it.
struct SkinColours : SkinPalette
{
    DWORD key = kKeyColor;
    DWORD barMiddle = 0;
    DWORD accentMiddle = 0;
    DWORD buttonMiddle = 0;
    DWORD progressMiddle = 0;
    DWORD softFrame = 0;
    DWORD accentLight = 0;
    DWORD accentDark = 0;
    DWORD selectLower = 0;
    DWORD focusedSelectLower = 0;
    // Focused buttons whose one text colour serves both states: the button tinted with the accent.
    DWORD tintTop = 0;
    DWORD tintBottom = 0;
    DWORD scrollTrack = 0;
    DWORD listRow = 0;   // the lower end of a download list row
    DWORD focusTint = 0; // the focus a little toward the accent
    DWORD searchHint = 0;
    DWORD dialogTitleLine = 0;
    DWORD sectionHeader = 0;
    DWORD none = 0; // a reserved word
};

constexpr SkinColours Shades(const SkinPalette& p)
{
    SkinColours c{p};
    c.barMiddle = Mix(p.barTop, p.barBottom, 50);
    c.accentMiddle = Mix(p.accentTop, p.accentBottom, 50);
    c.buttonMiddle = Mix(p.buttonTop, p.buttonBottom, 50);
    c.progressMiddle = Mix(p.progressTop, p.progressBottom, 50);
    c.softFrame = Mix(p.frame, p.page, 50);
    c.accentLight = Mix(p.accentTop, 0xFFFFFF, 40);
    c.accentDark = Mix(p.accentBottom, 0x000000, 30);
    c.selectLower = Mix(p.input, p.frame, 18);
    c.focusedSelectLower = Mix(p.inputFocused, p.accentTop, 18);
    c.tintTop = Mix(p.buttonTop, p.accentTop, 30);
    c.tintBottom = Mix(p.buttonBottom, p.accentTop, 40);
    c.scrollTrack = Mix(p.panel, p.panelLine, 60);
    c.listRow = Mix(p.page, p.frame, 10);
    c.focusTint = Mix(p.focus, p.accentTop, 15);
    c.searchHint = Mix(p.pageText, p.input, 25);
    c.dialogTitleLine = Mix(p.dialogPage, p.panelLine, 50);
    c.sectionHeader = Mix(p.dialogPage, p.accentTop, 18);
    return c;
}

using C = SkinColours;

// One section of a table: its tag, then its fields, each a colour of the skin.
struct SectionLayout
{
    DWORD tag;
    std::initializer_list<DWORD C::*> fields;
};

constexpr SectionLayout kSections[] = {
    // general: key, page background colour, overview pens, control background, empty page, page brush
    {0xFF000001,
     {&C::key, &C::page, &C::accentBottom, &C::accentLight, &C::controlBackground, &C::emptyPage, &C::page}},
    // text: control text, page text, link states 1 to 3, focus brush, selection brush
    {0xFF000002,
     {&C::controlText, &C::pageText, &C::link, &C::visitedLink, &C::activeLink, &C::focus, &C::selection}},
    // edit: focus text; select fill, select frame (V V), focus pen; the same focused and the outer focus pen;
    // select arrows (V V), arrow box inner and outer pens, input focused, control frame pen, focused check
    // pen, input editing, input
    {0xFF000003,
     {&C::focusText,    &C::input,        &C::input,        &C::input,        &C::selectLower,
      &C::accentBottom, &C::inputFocused, &C::inputFocused, &C::inputFocused, &C::focusedSelectLower,
      &C::accentLight,  &C::buttonTop,    &C::buttonBottom, &C::accentTop,    &C::accentBottom,
      &C::frame,        &C::softFrame,    &C::inputFocused, &C::frame,        &C::accentBottom,
      &C::inputEditing, &C::input}},
    // home rows: {fill, brush, frame pen, text} normal, then focused
    {0xFF000004,
     {&C::page, &C::page, &C::softFrame, &C::pageText, &C::focus, &C::focus, &C::accentBottom,
      &C::focusText}},
    // radio: dot brush, dot pen
    {0xFF000005, {&C::controlText, &C::controlText}},
    // status: upper progress, lower progress, background (V V V), edge pen, front pen, text
    {0xFF000006,
     {&C::progressTop, &C::progressMiddle, &C::progressMiddle, &C::progressBottom, &C::barTop, &C::barBottom,
      &C::barEdge, &C::barShade, &C::barText}},
    // scroll: indicator (A), horizontal track (V), vertical track (H), thumb frame, thumb inner and grip
    // pens, horizontal thumb (H), vertical thumb (V), arrow frame and inner pens, horizontal arrow (H),
    // vertical arrow (V), arrow glyph pen
    {0xFF000007,
     {&C::accentBottom, &C::panel, &C::scrollTrack, &C::panel, &C::scrollTrack, &C::barShade, &C::barEdge,
      &C::barText, &C::barTop, &C::barBottom, &C::barTop, &C::barBottom, &C::barShade, &C::barEdge,
      &C::barTop, &C::barBottom, &C::barTop, &C::barBottom, &C::barText}},
    // blocks: {bar (V), arrow box (V), pen, outer pen, title} normal, then focused; box, box focus pen, box
    // frame pen, arrow pen. The box is filled in the control text colour, so that its plus or minus, drawn
    // in the control background colour, shows.
    {0xFF000008,
     {&C::buttonTop, &C::buttonBottom, &C::accentTop, &C::accentBottom, &C::frame, &C::softFrame,
      &C::buttonText, &C::accentTop, &C::accentBottom, &C::accentTop, &C::accentBottom, &C::accentDark,
      &C::accentLight, &C::accentText, &C::controlText, &C::accentBottom, &C::frame, &C::accentText}},
    // command bar: background top and bottom (V V), edge pens, text, highlight (V), light and dark pens
    {0xFF000009,
     {&C::barTop, &C::barMiddle, &C::barMiddle, &C::barBottom, &C::barEdge, &C::barShade, &C::barText,
      &C::accentTop, &C::accentBottom, &C::accentLight, &C::accentDark}},
    // tab bar: background (V V), title, three gradients; four tabs {fill top and bottom (V V), text, inner
    // and outer pens}: current of an inactive bar, current of an active bar, loading, idle; a gradient, two
    // pens, the two bottom-line pens, the strip-row pen
    {0xFF00000A, {&C::barTop,       &C::barMiddle,    &C::barMiddle,    &C::barBottom,    &C::barText,
                  &C::barTop,       &C::barBottom,    &C::accentTop,    &C::accentBottom, &C::buttonTop,
                  &C::buttonBottom, &C::buttonTop,    &C::buttonMiddle, &C::buttonMiddle, &C::buttonBottom,
                  &C::buttonText,   &C::barEdge,      &C::barShade,     &C::accentTop,    &C::accentMiddle,
                  &C::accentMiddle, &C::accentBottom, &C::accentText,   &C::accentLight,  &C::accentDark,
                  &C::barTop,       &C::barMiddle,    &C::barMiddle,    &C::barBottom,    &C::barText,
                  &C::barEdge,      &C::barShade,     &C::barTop,       &C::barMiddle,    &C::barMiddle,
                  &C::barBottom,    &C::barText,      &C::barEdge,      &C::barShade,     &C::accentTop,
                  &C::accentBottom, &C::barEdge,      &C::barShade,     &C::accentBottom, &C::barShade,
                  &C::barShade}},
    // side bar: {top, bottom (V V), outer and inner pens} inactive, then active; vertical bar (V), pen,
    // horizontal bar (V), bottom-line pen
    {0xFF00000B,
     {&C::barTop, &C::barMiddle, &C::barMiddle, &C::barBottom, &C::barShade, &C::barEdge, &C::accentTop,
      &C::accentMiddle, &C::accentMiddle, &C::accentBottom, &C::accentDark, &C::accentLight, &C::barTop,
      &C::barBottom, &C::barShade, &C::barTop, &C::barBottom, &C::barShade}},
    // downloads: plain frame pen, search box, a spare brush, disabled, CSS border; header and focused header
    // (V V each), header pen, header texts; row and focused row; progress and focused progress (Q Q each; the
    // first pair differs, so all four are gradients); row separator pen, row texts; list rows (V V), search
    // hint, search box pen
    {0xFF00000C,
     {&C::frame,          &C::input,          &C::panel,        &C::disabled,     &C::pageText,
      &C::buttonTop,      &C::buttonMiddle,   &C::buttonMiddle, &C::buttonBottom, &C::accentTop,
      &C::accentMiddle,   &C::accentMiddle,   &C::accentBottom, &C::softFrame,    &C::buttonText,
      &C::accentText,     &C::page,           &C::focus,        &C::progressTop,  &C::progressMiddle,
      &C::progressMiddle, &C::progressBottom, &C::accentLight,  &C::accentTop,    &C::accentTop,
      &C::accentBottom,   &C::softFrame,      &C::pageText,     &C::focusText,    &C::page,
      &C::listRow,        &C::focus,          &C::focusTint,    &C::searchHint,   &C::frame}},
    // dialogs: title (V), background (V), title pens, title text, text, background colour, button pen;
    // button (V V), button text; focused button (V V), focused button pen
    {0xFF00000D, {&C::accentTop,  &C::accentBottom, &C::dialogPage,   &C::dialogTitleLine, &C::accentLight,
                  &C::accentDark, &C::accentText,   &C::dialogText,   &C::dialogPage,      &C::frame,
                  &C::buttonTop,  &C::buttonMiddle, &C::buttonMiddle, &C::buttonBottom,    &C::buttonText,
                  &C::tintTop,    &C::tintBottom,   &C::tintTop,      &C::tintBottom,      &C::accentDark}},
    // local pages: settings background, section header fill and border, rule, label
    {0xFF00000E, {&C::dialogPage, &C::sectionHeader, &C::accentBottom, &C::frame, &C::dialogText}},
    // search bar: background (V), top pens, edit pen, edit brush, button pen, button brush
    {0xFF00000F,
     {&C::barTop, &C::barBottom, &C::barEdge, &C::barShade, &C::frame, &C::input, &C::barShade,
      &C::buttonTop}},
    // menus: selected top and bottom (V V), normal top and bottom, selected text, text, mark pens, separator
    {0xFF000010,
     {&C::accentTop, &C::accentMiddle, &C::accentMiddle, &C::accentBottom, &C::panel, &C::panel,
      &C::accentText, &C::panelText, &C::panelText, &C::accentText, &C::panelLine}},
    // window list: background, title gradients (V V), row text, row separator (dotted), highlight (V V),
    // highlighted text
    {0xFF000012,
     {&C::panel, &C::barTop, &C::barMiddle, &C::barMiddle, &C::barBottom, &C::panelText, &C::panelLine,
      &C::accentTop, &C::accentMiddle, &C::accentMiddle, &C::accentBottom, &C::accentText}},
    // last row and page buttons: {fill (V), second (V), outer pen, inner pen, text} normal, then highlighted
    {0xFF000013,
     {&C::buttonTop, &C::buttonBottom, &C::buttonBottom, &C::buttonTop, &C::frame, &C::buttonTop,
      &C::buttonText, &C::accentTop, &C::accentBottom, &C::tintTop, &C::tintBottom, &C::accentDark,
      &C::accentLight, &C::accentText}},
    // native controls: seven pens, band (V), list text, pressed (V), scroll pen, list brush, caption (H)
    {0xFF000014,
     {&C::barShade, &C::barShade, &C::barEdge, &C::barEdge, &C::barEdge, &C::barShade, &C::frame, &C::barTop,
      &C::barBottom, &C::dialogText, &C::accentTop, &C::accentBottom, &C::frame, &C::dialogPage,
      &C::accentTop, &C::accentBottom}},
    // search choice: focused fill (V), fill, focused text, text, border pens (dotted), ring pen, ring brush,
    // dot pen, dot brush, reserved
    {0xFF000015,
     {&C::focus, &C::focusTint, &C::page, &C::focusText, &C::pageText, &C::accentBottom, &C::frame, &C::frame,
      &C::input, &C::controlText, &C::controlText, &C::none}},
};

constexpr TableWriter Layout(const SkinPalette& palette)
{
    const SkinColours colours = Shades(palette);
    TableWriter t;
    t.words[t.at++] = colours.flagA;
    t.words[t.at++] = colours.flagB;
    for (const SectionLayout& section : kSections)
    {
        t.words[t.at++] = section.tag;
        for (DWORD C::*field : section.fields)
            t.words[t.at++] = colours.*field;
    }
    return t;
}

constexpr SkinPalette kBlack = {
    .flagA = 0,
    .flagB = 0,
    .page = 0xFFFFFF,
    .controlBackground = 0xFFFFFF,
    .emptyPage = 0x3A3A3A,
    .pageText = 0x000000,
    .link = 0x0645AD,
    .visitedLink = 0x6B3FA0,
    .activeLink = 0xB3261E,
    .focus = 0xFFD8A8,
    .focusText = 0x000000,
    .selection = 0xFFC27A,
    .frame = 0x8A8A8A,
    .input = 0xFFFFFF,
    .inputFocused = 0xFFF6E8,
    .inputEditing = 0xFFFBE0,
    .disabled = 0xE6E6E6,
    .controlText = 0x000000,
    .barTop = 0x505050,
    .barBottom = 0x1A1A1A,
    .barText = 0xF2F2F2,
    .barEdge = 0x707070,
    .barShade = 0x000000,
    .accentTop = 0xFFB347,
    .accentBottom = 0xF08A00,
    .accentText = 0x1A1A1A,
    .panel = 0x2B2B2B,
    .panelText = 0xEDEDED,
    .panelLine = 0x4A4A4A,
    .dialogPage = 0xF2F2F2,
    .dialogText = 0x1A1A1A,
    .buttonTop = 0xF7F7F7,
    .buttonBottom = 0xD4D4D4,
    .buttonText = 0x1A1A1A,
    .progressTop = 0xFFC46B,
    .progressBottom = 0xE07B00,
};

constexpr SkinPalette kPink = {
    .flagA = 0,
    .flagB = 0,
    .page = 0xFFFFFF,
    .controlBackground = 0xFFFFFF,
    .emptyPage = 0xF7D7E6,
    .pageText = 0x2B0A1E,
    .link = 0xB0125B,
    .visitedLink = 0x7A1F8A,
    .activeLink = 0xC2185B,
    .focus = 0xF9C6DC,
    .focusText = 0x2B0A1E,
    .selection = 0xF4A6C8,
    .frame = 0xC07A9A,
    .input = 0xFFFFFF,
    .inputFocused = 0xFFF0F6,
    .inputEditing = 0xFFF8FB,
    .disabled = 0xF0E4EA,
    .controlText = 0x2B0A1E,
    .barTop = 0xFCE1EE,
    .barBottom = 0xF3A9C9,
    .barText = 0x4A0E2E,
    .barEdge = 0xFFFFFF,
    .barShade = 0xC2668F,
    .accentTop = 0xD0336F,
    .accentBottom = 0xAD1457,
    .accentText = 0xFFFFFF,
    .panel = 0xFFF0F6,
    .panelText = 0x4A0E2E,
    .panelLine = 0xE8B5CB,
    .dialogPage = 0xFFF5F9,
    .dialogText = 0x2B0A1E,
    .buttonTop = 0xFFFFFF,
    .buttonBottom = 0xF6CADB,
    .buttonText = 0x4A0E2E,
    .progressTop = 0xF48FB1,
    .progressBottom = 0xD81B60,
};

constexpr SkinPalette kDefault = {
    .flagA = 0,
    .flagB = 0,
    .page = 0xFFFFFF,
    .controlBackground = 0xFFFFFF,
    .emptyPage = 0xE4ECF7,
    .pageText = 0x000000,
    .link = 0x0B57D0,
    .visitedLink = 0x6A3DB8,
    .activeLink = 0xC5221F,
    .focus = 0xCFE3FF,
    .focusText = 0x000000,
    .selection = 0xA8CCFF,
    .frame = 0x7F98B8,
    .input = 0xFFFFFF,
    .inputFocused = 0xF0F6FF,
    .inputEditing = 0xFFFDE8,
    .disabled = 0xE6EAF0,
    .controlText = 0x000000,
    .barTop = 0xF2F6FC,
    .barBottom = 0xC3D4EA,
    .barText = 0x14284A,
    .barEdge = 0xFFFFFF,
    .barShade = 0x8CA3C4,
    .accentTop = 0x2F6FCC,
    .accentBottom = 0x1A4F9C,
    .accentText = 0xFFFFFF,
    .panel = 0xF4F8FD,
    .panelText = 0x14284A,
    .panelLine = 0xC8D6EA,
    .dialogPage = 0xF4F8FD,
    .dialogText = 0x14284A,
    .buttonTop = 0xFFFFFF,
    .buttonBottom = 0xD5E2F3,
    .buttonText = 0x14284A,
    .progressTop = 0x7FC36E,
    .progressBottom = 0x3A9A3A,
};

// The night skin: the only one with both flags set, its page 0x2E2E2E and its control background 0x4A525D.
constexpr SkinPalette kNight = {
    .flagA = 1,
    .flagB = 1,
    .page = 0x2E2E2E,
    .controlBackground = 0x4A525D,
    .emptyPage = 0x1E1E1E,
    .pageText = 0xD0D4DA,
    .link = 0x8AB4F8,
    .visitedLink = 0xC58AF9,
    .activeLink = 0xF28B82,
    .focus = 0x4A6A94,
    .focusText = 0xFFFFFF,
    .selection = 0x3D5A80,
    .frame = 0x6B7480,
    .input = 0x3A3F46,
    .inputFocused = 0x444B55,
    .inputEditing = 0x4A525D,
    .disabled = 0x33363B,
    .controlText = 0xE6E9ED,
    .barTop = 0x3A3F47,
    .barBottom = 0x202328,
    .barText = 0xC9D1DC,
    .barEdge = 0x565D67,
    .barShade = 0x0E0F11,
    .accentTop = 0x466FA0,
    .accentBottom = 0x2F5584,
    .accentText = 0xFFFFFF,
    .panel = 0x26292E,
    .panelText = 0xC9D1DC,
    .panelLine = 0x3A3F46,
    .dialogPage = 0x2E2E2E,
    .dialogText = 0xD0D4DA,
    .buttonTop = 0x4A525D,
    .buttonBottom = 0x343A42,
    .buttonText = 0xE6E9ED,
    .progressTop = 0x5E8FC9,
    .progressBottom = 0x2F5584,
};

constexpr TableWriter kTables[] = {Layout(kBlack), Layout(kPink), Layout(kDefault), Layout(kNight)};
static_assert(kTables[0].at == kWords && kTables[1].at == kWords && kTables[2].at == kWords &&
                  kTables[3].at == kWords,
              "a colour table is 322 words");

} // namespace

std::span<const DWORD> GetSkinColorTable(int index)
{
    return kTables[index].words;
}
