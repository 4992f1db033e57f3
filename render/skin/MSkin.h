#pragma once

#include "render/skin/MSkinElements.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MPen.h"

#include "platform/win/WinTypes.h"

#include <span>

// The current skin: the colours, pens and brushes of everything drawn around and inside pages, built from
// one of the four built-in colour tables and replaced whole when the user picks another theme. Painters read
// it at paint time and keep nothing of it; its brushes and pens are made once per skin. UI thread only: the
// skin is replaced between paints. The built-in images are MSkinImageTable's.
//
// Colour table: word 0 flag A, word 1 flag B (non-zero: set), then twenty sections tagged 0xFF000001 to
// 0xFF000010 and 0xFF000012 to 0xFF000015, each its tag and its element's field words (MSkinElements.h);
// 322 words in all. Reading follows MSkinSectionReader's cursor rule: one missing section empties its element
// and every later one.
//
// Page painters' roles, and the field that serves each (the accessors below answer them):
//   page background colour, page brush      general.pageBackgroundColor, general.page
//   skin's page brush over page backgrounds, page backgrounds hidden, server-page cells not painted: flag A
//   skin colours over page text colours     flag B (the dialog window turns it off while it paints)
//   page text colour, link colours 1 to 3   text.pageText, text.link1 .. link3
//   focus text colour and focus brush       edit.focusText, text.focus
//   selection brush and text colour         text.selection, edit.focusText
//   focus-frame pens (first, second)        edit.focusPen, edit.focusOuterPen
//   overview frame pens (first, second)     general.overviewPen, general.overviewOuterPen
//   plain frame, placeholder frame, cell border pen: download.plainFramePen
//   control frame pen, background, text     edit.controlFramePen, general.controlBackground, text.controlText
//   input brushes normal, focused, editing  edit.input, edit.inputFocused, edit.inputEditing
//   disabled brush                          download.disabled
//   focused check pen                       edit.focusedCheckPen
//   radio dot pen and brush                 radio.dotPen, radio.dot
//   button brush, inner pen, outer pen, text colour: buttonRow.normal / .highlighted .fill, .innerPen,
//                                           .outerPen, .text
//   browse button brush                     buttonRow.normal / .highlighted .second
//   block bar brush, pen, outer pen, title colour, arrow box brush: blocks.normal / .focused .bar, .pen,
//                                           .outerPen, .title, .arrowBox
//   select box fill and frame brushes       edit.selectFill, edit.selectFrame (focused:
//   edit.focusedSelect...) select arrow brush                      edit.selectArrow, edit.focusedSelectArrow
//   select box pen                          edit.controlFramePen, focused edit.focusedCheckPen
//   arrow box inner and outer pens          edit.arrowBoxInnerPen, edit.arrowBoxOuterPen
//   arrow pen                               blocks.arrowPen
//   focus pen for boxes, box frame pen, box brush: blocks.boxFocusPen, blocks.boxFramePen, blocks.box
//   cell focus pen                          blocks.boxFocusPen
//   list row brushes and row text colours   download.listRow, download.focusedListRow, download.rowText,
//                                           download.focusedRowText
//   search box pen, brush and hint colour   download.searchBoxPen, download.searchBox, download.searchHint
//   default border colour of CSS boxes      download.defaultBorder
//   hollow brush (paints nothing)           general.hollow
//   cursor image, button images             MSkinImageTable slot 19, and the slot of a button row's icon
class MSkin
{
public:
    static constexpr int kSkinCount = 4;
    static constexpr int kColorTableWords = 322;
    // The theme commands 0x1000 + index, index 0 to 0x62, routed by the base command listener: the setting
    // keeps the index, and an index above 3 shows skin 0.
    static constexpr UINT kThemeCommand = 0x1000;
    static constexpr UINT kLastThemeCommand = 0x1062;

    // Builds every element empty, stores the two flags, then reads the sections.
    explicit MSkin(std::span<const DWORD> table);
    // Destroys the elements, their brushes and pens, in reverse order.
    ~MSkin() = default;
    MSkin(const MSkin&) = delete;
    MSkin& operator=(const MSkin&) = delete;

    // Builds a new skin from the table, destroys the current one, makes the new one current; without the
    // memory for a new one the current one stays.
    static void Replace(std::span<const DWORD> table);
    // Replace with the built-in skin of the index; an index above 3 (or below 0) counts as 0.
    static void Select(int index);
    // The current skin; the built-in skin 0 until one is selected.
    static MSkin* GetCurrent();
    // The skin's name as the theme menu shows it: "Черная", "Розовая", "По умолчанию", "Ночь"; an index out
    // of range names skin 0.
    static const WCHAR* GetName(int index);
    // The built-in colour table of the index (out of range: skin 0's).
    static std::span<const DWORD> GetColorTable(int index);
    // The index of a theme command, -1 for any other command.
    static int GetThemeIndex(UINT command);

    // Hands the twenty elements of the table to visitor.Element(name, element), in table order.
    template <class Visitor> void VisitElements(Visitor& visitor);

    // Page painters' roles (the mapping above).
    DWORD GetPageBackgroundColor() const { return general.pageBackgroundColor; }
    MBrush* GetPageBrush() { return &general.page; }
    MBrush* GetEmptyPageBrush() { return &general.emptyPage; }
    bool UsesOwnPageBackground() const { return flagA != 0; }
    bool HidesPageBackgrounds() const { return flagA != 0; }
    bool SkipsCellPainting() const { return flagA != 0; }
    bool OverridesPageTextColors() const { return flagB != 0; }
    void SetPageTextColorOverride(bool on) { flagB = on; }
    DWORD GetPageTextColor() const { return text.pageText; }
    // State 1, 2 or 3; other states get state 1's colour.
    DWORD GetLinkColor(int state) const;
    DWORD GetFocusTextColor() const { return edit.focusText; }
    MBrush* GetFocusBrush() { return &text.focus; }
    MBrush* GetSelectionBrush() { return &text.selection; }
    DWORD GetSelectionTextColor() const { return edit.focusText; }
    MPen* GetFocusPen() const { return edit.focusPen.get(); }
    MPen* GetFocusOuterPen() const { return edit.focusOuterPen.get(); }
    MPen* GetOverviewPen() const { return general.overviewPen.get(); }
    MPen* GetOverviewOuterPen() const { return general.overviewOuterPen.get(); }
    MPen* GetPlainFramePen() const { return download.plainFramePen.get(); }
    MPen* GetPlaceholderPen() const { return download.plainFramePen.get(); }
    MPen* GetControlFramePen() const { return edit.controlFramePen.get(); }
    MBrush* GetControlBackgroundBrush() { return &general.controlBackground; }
    DWORD GetControlTextColor() const { return text.controlText; }
    MBrush* GetInputBrush() { return &edit.input; }
    MBrush* GetInputFocusedBrush() { return &edit.inputFocused; }
    MBrush* GetInputEditingBrush() { return &edit.inputEditing; }
    MBrush* GetDisabledBrush() { return &download.disabled; }
    MPen* GetFocusedCheckPen() const { return edit.focusedCheckPen.get(); }
    MPen* GetRadioDotPen() const { return radio.dotPen.get(); }
    MBrush* GetRadioDotBrush() { return &radio.dot; }
    MBrush* GetButtonBrush(bool focused) { return &ButtonLook(focused).fill; }
    MPen* GetButtonInnerPen(bool focused) { return ButtonLook(focused).innerPen.get(); }
    MPen* GetButtonOuterPen(bool focused) { return ButtonLook(focused).outerPen.get(); }
    DWORD GetButtonTextColor(bool focused) { return ButtonLook(focused).text; }
    MBrush* GetBrowseButtonBrush(bool focused) { return &ButtonLook(focused).second; }
    MBrush* GetBlockBarBrush(bool focused) { return &BlockLook(focused).bar; }
    MPen* GetBlockBarPen(bool focused) { return BlockLook(focused).pen.get(); }
    MPen* GetBlockBarOuterPen(bool focused) { return BlockLook(focused).outerPen.get(); }
    DWORD GetBlockTitleColor(bool focused) { return BlockLook(focused).title; }
    MBrush* GetArrowBoxBrush(bool focused) { return &BlockLook(focused).arrowBox; }
    MBrush* GetSelectFillBrush(bool focused) { return focused ? &edit.focusedSelectFill : &edit.selectFill; }
    MBrush* GetSelectFrameBrush(bool focused)
    {
        return focused ? &edit.focusedSelectFrame : &edit.selectFrame;
    }
    MBrush* GetSelectArrowBrush(bool focused)
    {
        return focused ? &edit.focusedSelectArrow : &edit.selectArrow;
    }
    MPen* GetSelectPen(bool focused) const { return focused ? GetFocusedCheckPen() : GetControlFramePen(); }
    MPen* GetArrowBoxInnerPen() const { return edit.arrowBoxInnerPen.get(); }
    MPen* GetArrowBoxOuterPen() const { return edit.arrowBoxOuterPen.get(); }
    MPen* GetArrowPen() const { return blocks.arrowPen.get(); }
    MPen* GetBoxFocusPen() const { return blocks.boxFocusPen.get(); }
    MPen* GetBoxFramePen() const { return blocks.boxFramePen.get(); }
    MBrush* GetBoxBrush() { return &blocks.box; }
    MBrush* GetListRowBrush(bool focused) { return focused ? &download.focusedListRow : &download.listRow; }
    DWORD GetRowTextColor(bool focused) const { return focused ? download.focusedRowText : download.rowText; }
    MPen* GetSearchBoxPen() const { return download.searchBoxPen.get(); }
    MBrush* GetSearchBoxBrush() { return &download.searchBox; }
    DWORD GetSearchHintColor() const { return download.searchHint; }
    DWORD GetDefaultBorderColor() const { return download.defaultBorder; }
    MPen* GetCellBorderPen() const { return download.plainFramePen.get(); }
    MPen* GetCellFocusPen() const { return blocks.boxFocusPen.get(); }
    MBrush* GetHollowBrush() { return &general.hollow; }

    // The elements in table order; element 0xFF000011 has no section.
    MSkinGeneral general;
    MSkinText text;
    MSkinEdit edit;
    MSkinHomeRows homeRows;
    MSkinRadio radio;
    MSkinStatus status;
    MSkinScroll scroll;
    MSkinBlocks blocks;
    MSkinCommandBar commandBar;
    MSkinTabBar tabBar;
    MSkinSideBar sideBar;
    MSkinDownload download;
    MSkinDialog dialog;
    MSkinLocalPage localPage;
    MSkinSearchBar searchBar;
    MSkinMenu menu;
    MSkinUnfilled unfilled;
    MSkinWindowList windowList;
    MSkinButtonRow buttonRow;
    MSkinNativeControls nativeControls;
    MSkinSearchChoice searchChoice;
    // Flag A is read by the page view engines and page controls, flag B by the dialog window and the text
    // painters. Only the night skin sets them.
    DWORD flagA = 0;
    DWORD flagB = 0;

private:
    MSkinButtonLook& ButtonLook(bool focused) { return focused ? buttonRow.highlighted : buttonRow.normal; }
    MSkinBlockLook& BlockLook(bool focused) { return focused ? blocks.focused : blocks.normal; }
};

template <class Visitor> void MSkin::VisitElements(Visitor& visitor)
{
    visitor.Element("general", general);
    visitor.Element("text", text);
    visitor.Element("edit", edit);
    visitor.Element("homeRows", homeRows);
    visitor.Element("radio", radio);
    visitor.Element("status", status);
    visitor.Element("scroll", scroll);
    visitor.Element("blocks", blocks);
    visitor.Element("commandBar", commandBar);
    visitor.Element("tabBar", tabBar);
    visitor.Element("sideBar", sideBar);
    visitor.Element("download", download);
    visitor.Element("dialog", dialog);
    visitor.Element("localPage", localPage);
    visitor.Element("searchBar", searchBar);
    visitor.Element("menu", menu);
    visitor.Element("windowList", windowList);
    visitor.Element("buttonRow", buttonRow);
    visitor.Element("nativeControls", nativeControls);
    visitor.Element("searchChoice", searchChoice);
}
