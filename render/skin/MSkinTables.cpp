#include "render/skin/MSkinTables.h"

#include <array>
#include <cstddef>
#include <initializer_list>

// The four colour tables, each laid out from the few colours that make its skin. The layout below writes the
// sections in their fields' order (MSkinElements.h); the comments name the fields, two words for a gradient
// or a pair. Text colours are chosen against every brush they are drawn on (the skin test checks the
// contrast), and the bar colours agree with the inks of the bar pictures (BuiltInImages.py).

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
    constexpr void Section(DWORD tag, std::initializer_list<DWORD> fields)
    {
        words[at++] = tag;
        for (DWORD field : fields)
            words[at++] = field;
    }

    std::array<DWORD, kWords> words = {};
    std::size_t at = 0;
};

constexpr TableWriter Layout(const SkinPalette& p)
{
    const DWORD barMiddle = Mix(p.barTop, p.barBottom, 50);
    const DWORD accentMiddle = Mix(p.accentTop, p.accentBottom, 50);
    const DWORD buttonMiddle = Mix(p.buttonTop, p.buttonBottom, 50);
    const DWORD softFrame = Mix(p.frame, p.page, 50);
    const DWORD accentLight = Mix(p.accentTop, 0xFFFFFF, 40);
    const DWORD accentDark = Mix(p.accentBottom, 0x000000, 30);
    const DWORD progressMiddle = Mix(p.progressTop, p.progressBottom, 50);
    const DWORD selectLower = Mix(p.input, p.frame, 18);
    const DWORD focusedSelectLower = Mix(p.inputFocused, p.accentTop, 18);
    // Focused buttons whose one text colour serves both states: the button tinted with the accent.
    const DWORD tintTop = Mix(p.buttonTop, p.accentTop, 30);
    const DWORD tintBottom = Mix(p.buttonBottom, p.accentTop, 40);

    TableWriter t;
    t.words[t.at++] = p.flagA;
    t.words[t.at++] = p.flagB;
    // general: key, page background colour, overview pens, control background, empty page, page brush
    t.Section(0xFF000001,
              {kKeyColor, p.page, p.accentBottom, accentLight, p.controlBackground, p.emptyPage, p.page});
    // text: control text, page text, link states 1 to 3, focus brush, selection brush
    t.Section(0xFF000002,
              {p.controlText, p.pageText, p.link, p.visitedLink, p.activeLink, p.focus, p.selection});
    // edit: focus text; select fill, select frame (V V), focus pen; the same focused and the outer focus pen;
    // select arrows (V V), arrow box inner and outer pens, input focused, control frame pen, focused check
    // pen, input editing, input
    t.Section(0xFF000003, {p.focusText,    p.input,        p.input,        p.input,        selectLower,
                           p.accentBottom, p.inputFocused, p.inputFocused, p.inputFocused, focusedSelectLower,
                           accentLight,    p.buttonTop,    p.buttonBottom, p.accentTop,    p.accentBottom,
                           p.frame,        softFrame,      p.inputFocused, p.frame,        p.accentBottom,
                           p.inputEditing, p.input});
    // home rows: {fill, brush, frame pen, text} normal, then focused
    t.Section(0xFF000004,
              {p.page, p.page, softFrame, p.pageText, p.focus, p.focus, p.accentBottom, p.focusText});
    // radio: dot brush, dot pen
    t.Section(0xFF000005, {p.controlText, p.controlText});
    // status: upper progress, lower progress, background (V V V), edge pen, front pen, text
    t.Section(0xFF000006, {p.progressTop, progressMiddle, progressMiddle, p.progressBottom, p.barTop,
                           p.barBottom, p.barEdge, p.barShade, p.barText});
    // scroll: indicator (A), horizontal track (V), vertical track (H), thumb frame, thumb inner and grip
    // pens, horizontal thumb (H), vertical thumb (V), arrow frame and inner pens, horizontal arrow (H),
    // vertical arrow (V), arrow glyph pen
    t.Section(0xFF000007,
              {p.accentBottom, p.panel, Mix(p.panel, p.panelLine, 60), p.panel, Mix(p.panel, p.panelLine, 60),
               p.barShade, p.barEdge, p.barText, p.barTop, p.barBottom, p.barTop, p.barBottom, p.barShade,
               p.barEdge, p.barTop, p.barBottom, p.barTop, p.barBottom, p.barText});
    // blocks: {bar (V), arrow box (V), pen, outer pen, title} normal, then focused; box, box focus pen, box
    // frame pen, arrow pen. The box is filled in the control text colour, so that its plus or minus, drawn
    // in the control background colour, shows.
    t.Section(0xFF000008, {p.buttonTop, p.buttonBottom, p.accentTop, p.accentBottom, p.frame, softFrame,
                           p.buttonText, p.accentTop, p.accentBottom, p.accentTop, p.accentBottom, accentDark,
                           accentLight, p.accentText, p.controlText, p.accentBottom, p.frame, p.accentText});
    // command bar: background top and bottom (V V), edge pens, text, highlight (V), light and dark pens
    t.Section(0xFF000009, {p.barTop, barMiddle, barMiddle, p.barBottom, p.barEdge, p.barShade, p.barText,
                           p.accentTop, p.accentBottom, accentLight, accentDark});
    // tab bar: background (V V), title, three gradients; four tabs {fill top and bottom (V V), text, inner
    // and outer pens}: current of an inactive bar, current of an active bar, loading, idle; a gradient, two
    // pens, the two bottom-line pens, the strip-row pen
    t.Section(0xFF00000A,
              {p.barTop,     barMiddle,      barMiddle,      p.barBottom,    p.barText,      p.barTop,
               p.barBottom,  p.accentTop,    p.accentBottom, p.buttonTop,    p.buttonBottom, p.buttonTop,
               buttonMiddle, buttonMiddle,   p.buttonBottom, p.buttonText,   p.barEdge,      p.barShade,
               p.accentTop,  accentMiddle,   accentMiddle,   p.accentBottom, p.accentText,   accentLight,
               accentDark,   p.barTop,       barMiddle,      barMiddle,      p.barBottom,    p.barText,
               p.barEdge,    p.barShade,     p.barTop,       barMiddle,      barMiddle,      p.barBottom,
               p.barText,    p.barEdge,      p.barShade,     p.accentTop,    p.accentBottom, p.barEdge,
               p.barShade,   p.accentBottom, p.barShade,     p.barShade});
    // side bar: {top, bottom (V V), outer and inner pens} inactive, then active; vertical bar (V), pen,
    // horizontal bar (V), bottom-line pen
    t.Section(0xFF00000B, {p.barTop, barMiddle, barMiddle, p.barBottom, p.barShade, p.barEdge, p.accentTop,
                           accentMiddle, accentMiddle, p.accentBottom, accentDark, accentLight, p.barTop,
                           p.barBottom, p.barShade, p.barTop, p.barBottom, p.barShade});
    // downloads: plain frame pen, search box, a spare brush, disabled, CSS border; header and focused header
    // (V V each), header pen, header texts; row and focused row; progress and focused progress (Q Q each; the
    // first pair differs, so all four are gradients); row separator pen, row texts; list rows (V V), search
    // hint, search box pen
    t.Section(0xFF00000C, {p.frame,
                           p.input,
                           p.panel,
                           p.disabled,
                           p.pageText,
                           p.buttonTop,
                           buttonMiddle,
                           buttonMiddle,
                           p.buttonBottom,
                           p.accentTop,
                           accentMiddle,
                           accentMiddle,
                           p.accentBottom,
                           softFrame,
                           p.buttonText,
                           p.accentText,
                           p.page,
                           p.focus,
                           p.progressTop,
                           progressMiddle,
                           progressMiddle,
                           p.progressBottom,
                           accentLight,
                           p.accentTop,
                           p.accentTop,
                           p.accentBottom,
                           softFrame,
                           p.pageText,
                           p.focusText,
                           p.page,
                           Mix(p.page, p.frame, 10),
                           p.focus,
                           Mix(p.focus, p.accentTop, 15),
                           Mix(p.pageText, p.input, 25),
                           p.frame});
    // dialogs: title (V), background (V), title pens, title text, text, background colour, button pen;
    // button (V V), button text; focused button (V V), focused button pen
    t.Section(0xFF00000D, {p.accentTop,  p.accentBottom, p.dialogPage, Mix(p.dialogPage, p.panelLine, 50),
                           accentLight,  accentDark,     p.accentText, p.dialogText,
                           p.dialogPage, p.frame,        p.buttonTop,  buttonMiddle,
                           buttonMiddle, p.buttonBottom, p.buttonText, tintTop,
                           tintBottom,   tintTop,        tintBottom,   accentDark});
    // local pages: settings background, section header fill and border, rule, label
    t.Section(0xFF00000E,
              {p.dialogPage, Mix(p.dialogPage, p.accentTop, 18), p.accentBottom, p.frame, p.dialogText});
    // search bar: background (V), top pens, edit pen, edit brush, button pen, button brush
    t.Section(0xFF00000F,
              {p.barTop, p.barBottom, p.barEdge, p.barShade, p.frame, p.input, p.barShade, p.buttonTop});
    // menus: selected top and bottom (V V), normal top and bottom, selected text, text, mark pens, separator
    t.Section(0xFF000010, {p.accentTop, accentMiddle, accentMiddle, p.accentBottom, p.panel, p.panel,
                           p.accentText, p.panelText, p.panelText, p.accentText, p.panelLine});
    // window list: background, title gradients (V V), row text, row separator (dotted), highlight (V V),
    // highlighted text
    t.Section(0xFF000012, {p.panel, p.barTop, barMiddle, barMiddle, p.barBottom, p.panelText, p.panelLine,
                           p.accentTop, accentMiddle, accentMiddle, p.accentBottom, p.accentText});
    // last row and page buttons: {fill (V), second (V), outer pen, inner pen, text} normal, then highlighted
    t.Section(0xFF000013,
              {p.buttonTop, p.buttonBottom, p.buttonBottom, p.buttonTop, p.frame, p.buttonTop, p.buttonText,
               p.accentTop, p.accentBottom, tintTop, tintBottom, accentDark, accentLight, p.accentText});
    // native controls: seven pens, band (V), list text, pressed (V), scroll pen, list brush, caption (H)
    t.Section(0xFF000014, {p.barShade, p.barShade, p.barEdge, p.barEdge, p.barEdge, p.barShade, p.frame,
                           p.barTop, p.barBottom, p.dialogText, p.accentTop, p.accentBottom, p.frame,
                           p.dialogPage, p.accentTop, p.accentBottom});
    // search choice: focused fill (V), fill, focused text, text, border pens (dotted), ring pen, ring brush,
    // dot pen, dot brush, reserved
    t.Section(0xFF000015, {p.focus, Mix(p.focus, p.accentTop, 15), p.page, p.focusText, p.pageText,
                           p.accentBottom, p.frame, p.frame, p.input, p.controlText, p.controlText, 0});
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
