#pragma once

#include "render/gfx/MBrush.h"
#include "render/gfx/MPen.h"

#include "platform/win/WinTypes.h"

#include <memory>

// The elements of a skin: one record per section of the colour table (the letter after each field is its
// kind: C value, B solid brush, A translucent brush, P pen, D dotted pen, V top-to-bottom gradient, H
// left-to-right gradient, Q pair, X reserved). Each record's Fields hands its fields to a visitor in the
// section's word order, by kind (Value, Solid, Translucent, Pen, DottedPen, Vertical, Horizontal, Pair,
// Reserved, and Group for a nested look): the colour table reader fills them that way (MSkinSectionReader),
// and the skin probe lists them. A field its table does not fill stays empty: a brush never set paints
// nothing, a pen not made is null. Painters read the fields directly; the roles that page painters know by
// name are MSkin's accessors (MSkin.h).

using MSkinPen = std::unique_ptr<MPen>;

// 0xFF000001: the general element.
struct MSkinGeneral
{
    static constexpr DWORD kTag = 0xFF000001;
    MSkinGeneral() { hollow.SetNull(); }

    DWORD keyColor = 0;            // C: 0xD6D6F7, the built-in images' transparent colour
    DWORD pageBackgroundColor = 0; // C
    MSkinPen overviewPen;          // P: the overview's frame of the normal view; the download headers' pen
    MSkinPen overviewOuterPen;     // P: the same frame grown by one pixel
    MBrush controlBackground;      // B
    MBrush emptyPage;              // B: where a window has no page to show
    MBrush page;                   // B: the page background of the view engines
    MBrush hollow;                 // filled by no section: the stock brush that paints nothing

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Value("keyColor", keyColor);
        v.Value("pageBackgroundColor", pageBackgroundColor);
        v.Pen("overviewPen", overviewPen);
        v.Pen("overviewOuterPen", overviewOuterPen);
        v.Solid("controlBackground", controlBackground);
        v.Solid("emptyPage", emptyPage);
        v.Solid("page", page);
    }
};

// 0xFF000002: text colours.
struct MSkinText
{
    static constexpr DWORD kTag = 0xFF000002;

    DWORD controlText = 0; // C: form fields, the overlay edit box
    DWORD pageText = 0;    // C
    DWORD link1 = 0;       // C: link state 1
    DWORD link2 = 0;       // C: link state 2
    DWORD link3 = 0;       // C: link state 3
    MBrush focus;          // B: behind a focused link
    MBrush selection;      // B: behind selected text and options

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Value("controlText", controlText);
        v.Value("pageText", pageText);
        v.Value("link1", link1);
        v.Value("link2", link2);
        v.Value("link3", link3);
        v.Solid("focus", focus);
        v.Solid("selection", selection);
    }
};

// 0xFF000003: edit fields and the page's select boxes.
struct MSkinEdit
{
    static constexpr DWORD kTag = 0xFF000003;

    DWORD focusText = 0;       // C: focused links and selected text
    MBrush selectFill;         // V
    MBrush selectFrame;        // V: the lower half of the select box
    MSkinPen focusPen;         // P: the focus frame
    MBrush focusedSelectFill;  // V
    MBrush focusedSelectFrame; // V
    MSkinPen focusOuterPen;    // P: the focus frame grown by one pixel
    MBrush selectArrow;        // V
    MBrush focusedSelectArrow; // V
    MSkinPen arrowBoxInnerPen; // P
    MSkinPen arrowBoxOuterPen; // P
    MBrush inputFocused;       // B
    MSkinPen controlFramePen;  // P: the field frame
    MSkinPen focusedCheckPen;  // P
    MBrush inputEditing;       // B: the field while the edit box is over it
    MBrush input;              // B: the idle field

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Value("focusText", focusText);
        v.Vertical("selectFill", selectFill);
        v.Vertical("selectFrame", selectFrame);
        v.Pen("focusPen", focusPen);
        v.Vertical("focusedSelectFill", focusedSelectFill);
        v.Vertical("focusedSelectFrame", focusedSelectFrame);
        v.Pen("focusOuterPen", focusOuterPen);
        v.Vertical("selectArrow", selectArrow);
        v.Vertical("focusedSelectArrow", focusedSelectArrow);
        v.Pen("arrowBoxInnerPen", arrowBoxInnerPen);
        v.Pen("arrowBoxOuterPen", arrowBoxOuterPen);
        v.Solid("inputFocused", inputFocused);
        v.Pen("controlFramePen", controlFramePen);
        v.Pen("focusedCheckPen", focusedCheckPen);
        v.Solid("inputEditing", inputEditing);
        v.Solid("input", input);
    }
};

// One look of a home-page row.
struct MSkinHomeRowLook
{
    MBrush fill;       // B
    MBrush second;     // B
    MSkinPen framePen; // P
    DWORD text = 0;    // C

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Solid("fill", fill);
        v.Solid("second", second);
        v.Pen("framePen", framePen);
        v.Value("text", text);
    }
};

// 0xFF000004: the rows of the home page.
struct MSkinHomeRows
{
    static constexpr DWORD kTag = 0xFF000004;

    MSkinHomeRowLook normal;
    MSkinHomeRowLook focused;

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Group("normal", normal);
        v.Group("focused", focused);
    }
};

// 0xFF000005: the dot of a checked radio button.
struct MSkinRadio
{
    static constexpr DWORD kTag = 0xFF000005;

    MBrush dot;      // B
    MSkinPen dotPen; // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Solid("dot", dot);
        v.Pen("dotPen", dotPen);
    }
};

// 0xFF000006: the status strip.
struct MSkinStatus
{
    static constexpr DWORD kTag = 0xFF000006;

    MBrush upperProgress; // V
    MBrush lowerProgress; // V
    MBrush background;    // V
    MSkinPen edgePen;     // P
    MSkinPen frontPen;    // P
    DWORD text = 0;       // C

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("upperProgress", upperProgress);
        v.Vertical("lowerProgress", lowerProgress);
        v.Vertical("background", background);
        v.Pen("edgePen", edgePen);
        v.Pen("frontPen", frontPen);
        v.Value("text", text);
    }
};

// 0xFF000007: scroll bars (also the dialogs' list scroll bar).
struct MSkinScroll
{
    static constexpr DWORD kTag = 0xFF000007;

    MBrush indicator;       // A
    MBrush horizontalTrack; // V
    MBrush verticalTrack;   // H
    MSkinPen thumbFramePen; // P
    MSkinPen thumbInnerPen; // P
    MSkinPen gripPen;       // P
    MBrush horizontalThumb; // H
    MBrush verticalThumb;   // V
    MSkinPen arrowFramePen; // P
    MSkinPen arrowInnerPen; // P
    MBrush horizontalArrow; // H: also fills the corner square
    MBrush verticalArrow;   // V
    MSkinPen arrowGlyphPen; // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Translucent("indicator", indicator);
        v.Vertical("horizontalTrack", horizontalTrack);
        v.Horizontal("verticalTrack", verticalTrack);
        v.Pen("thumbFramePen", thumbFramePen);
        v.Pen("thumbInnerPen", thumbInnerPen);
        v.Pen("gripPen", gripPen);
        v.Horizontal("horizontalThumb", horizontalThumb);
        v.Vertical("verticalThumb", verticalThumb);
        v.Pen("arrowFramePen", arrowFramePen);
        v.Pen("arrowInnerPen", arrowInnerPen);
        v.Horizontal("horizontalArrow", horizontalArrow);
        v.Vertical("verticalArrow", verticalArrow);
        v.Pen("arrowGlyphPen", arrowGlyphPen);
    }
};

// One look of a page block's bar.
struct MSkinBlockLook
{
    MBrush bar;        // V
    MBrush arrowBox;   // V
    MSkinPen pen;      // P
    MSkinPen outerPen; // P
    DWORD title = 0;   // C

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("bar", bar);
        v.Vertical("arrowBox", arrowBox);
        v.Pen("pen", pen);
        v.Pen("outerPen", outerPen);
        v.Value("title", title);
    }
};

// 0xFF000008: the page's show/hide blocks and boxes.
struct MSkinBlocks
{
    static constexpr DWORD kTag = 0xFF000008;

    MSkinBlockLook normal;
    MSkinBlockLook focused;
    MBrush box;           // B
    MSkinPen boxFocusPen; // P
    MSkinPen boxFramePen; // P
    MSkinPen arrowPen;    // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Group("normal", normal);
        v.Group("focused", focused);
        v.Solid("box", box);
        v.Pen("boxFocusPen", boxFocusPen);
        v.Pen("boxFramePen", boxFramePen);
        v.Pen("arrowPen", arrowPen);
    }
};

// 0xFF000009: the command bar.
struct MSkinCommandBar
{
    static constexpr DWORD kTag = 0xFF000009;

    MBrush backgroundTop;    // V
    MBrush backgroundBottom; // V
    MSkinPen edgePen;        // P
    MSkinPen secondEdgePen;  // P
    DWORD text = 0;          // C
    MBrush highlight;        // V
    MSkinPen lightPen;       // P
    MSkinPen darkPen;        // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("backgroundTop", backgroundTop);
        v.Vertical("backgroundBottom", backgroundBottom);
        v.Pen("edgePen", edgePen);
        v.Pen("secondEdgePen", secondEdgePen);
        v.Value("text", text);
        v.Vertical("highlight", highlight);
        v.Pen("lightPen", lightPen);
        v.Pen("darkPen", darkPen);
    }
};

// One state of a tab.
struct MSkinTabLook
{
    MBrush fillTop;    // V
    MBrush fillBottom; // V
    DWORD text = 0;    // C
    MSkinPen innerPen; // P
    MSkinPen outerPen; // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("fillTop", fillTop);
        v.Vertical("fillBottom", fillBottom);
        v.Value("text", text);
        v.Pen("innerPen", innerPen);
        v.Pen("outerPen", outerPen);
    }
};

// 0xFF00000A: the tab bar.
struct MSkinTabBar
{
    static constexpr DWORD kTag = 0xFF00000A;

    MBrush backgroundTop;    // V
    MBrush backgroundBottom; // V
    DWORD title = 0;         // C
    MBrush gradients[3];     // V V V
    // In this order: the current tab of an inactive bar, the current tab of an active bar, another window
    // that is loading, another idle window.
    MSkinTabLook inactiveCurrent;
    MSkinTabLook activeCurrent;
    MSkinTabLook loading;
    MSkinTabLook idle;
    MBrush gradient;              // V
    MSkinPen pens[2];             // P P
    MSkinPen bottomLinePen;       // P
    MSkinPen secondBottomLinePen; // P
    MSkinPen stripRowPen;         // P: the bottom of the strip row

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("backgroundTop", backgroundTop);
        v.Vertical("backgroundBottom", backgroundBottom);
        v.Value("title", title);
        v.Vertical("gradients[0]", gradients[0]);
        v.Vertical("gradients[1]", gradients[1]);
        v.Vertical("gradients[2]", gradients[2]);
        v.Group("inactiveCurrent", inactiveCurrent);
        v.Group("activeCurrent", activeCurrent);
        v.Group("loading", loading);
        v.Group("idle", idle);
        v.Vertical("gradient", gradient);
        v.Pen("pens[0]", pens[0]);
        v.Pen("pens[1]", pens[1]);
        v.Pen("bottomLinePen", bottomLinePen);
        v.Pen("secondBottomLinePen", secondBottomLinePen);
        v.Pen("stripRowPen", stripRowPen);
    }
};

// One state of the side bar and the framed buttons.
struct MSkinSideBarLook
{
    MBrush top;        // V
    MBrush bottom;     // V
    MSkinPen outerPen; // P
    MSkinPen innerPen; // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("top", top);
        v.Vertical("bottom", bottom);
        v.Pen("outerPen", outerPen);
        v.Pen("innerPen", innerPen);
    }
};

// 0xFF00000B: the side bar and framed buttons.
struct MSkinSideBar
{
    static constexpr DWORD kTag = 0xFF00000B;

    MSkinSideBarLook inactive;
    MSkinSideBarLook active;
    MBrush verticalBar;     // V
    MSkinPen pen;           // P
    MBrush horizontalBar;   // V
    MSkinPen bottomLinePen; // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Group("inactive", inactive);
        v.Group("active", active);
        v.Vertical("verticalBar", verticalBar);
        v.Pen("pen", pen);
        v.Vertical("horizontalBar", horizontalBar);
        v.Pen("bottomLinePen", bottomLinePen);
    }
};

// 0xFF00000C: the download pages, and the page's list rows and search boxes.
struct MSkinDownload
{
    static constexpr DWORD kTag = 0xFF00000C;

    MSkinPen plainFramePen;      // P: page frames, image placeholders, server-page cells
    MBrush searchBox;            // B
    MBrush reserved;             // B: no painter reads it
    MBrush disabled;             // B: read-only and disabled form fields
    DWORD defaultBorder = 0;     // C: CSS boxes whose border colour is unset
    MBrush headerUpper;          // V
    MBrush headerLower;          // V
    MBrush focusedHeaderUpper;   // V
    MBrush focusedHeaderLower;   // V
    MSkinPen headerPen;          // P
    DWORD headerText = 0;        // C
    DWORD focusedHeaderText = 0; // C
    MBrush row;                  // B
    MBrush focusedRow;           // B
    MBrush progressUpper;        // Q
    MBrush progressLower;        // Q
    MBrush focusedProgressUpper; // Q
    MBrush focusedProgressLower; // Q
    MSkinPen rowSeparatorPen;    // P
    DWORD rowText = 0;           // C: also the page's list rows
    DWORD focusedRowText = 0;    // C
    MBrush listRow;              // V: the page's list rows
    MBrush focusedListRow;       // V
    DWORD searchHint = 0;        // C
    MSkinPen searchBoxPen;       // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Pen("plainFramePen", plainFramePen);
        v.Solid("searchBox", searchBox);
        v.Solid("reserved", reserved);
        v.Solid("disabled", disabled);
        v.Value("defaultBorder", defaultBorder);
        v.Vertical("headerUpper", headerUpper);
        v.Vertical("headerLower", headerLower);
        v.Vertical("focusedHeaderUpper", focusedHeaderUpper);
        v.Vertical("focusedHeaderLower", focusedHeaderLower);
        v.Pen("headerPen", headerPen);
        v.Value("headerText", headerText);
        v.Value("focusedHeaderText", focusedHeaderText);
        v.Solid("row", row);
        v.Solid("focusedRow", focusedRow);
        v.Pair("progressUpper", progressUpper);
        v.Pair("progressLower", progressLower);
        v.Pair("focusedProgressUpper", focusedProgressUpper);
        v.Pair("focusedProgressLower", focusedProgressLower);
        v.Pen("rowSeparatorPen", rowSeparatorPen);
        v.Value("rowText", rowText);
        v.Value("focusedRowText", focusedRowText);
        v.Vertical("listRow", listRow);
        v.Vertical("focusedListRow", focusedListRow);
        v.Value("searchHint", searchHint);
        v.Pen("searchBoxPen", searchBoxPen);
    }
};

// 0xFF00000D: the dialog title bar, dialog buttons and message boxes.
struct MSkinDialog
{
    static constexpr DWORD kTag = 0xFF00000D;

    MBrush title;              // V
    MBrush background;         // V
    MSkinPen titlePen;         // P
    MSkinPen secondTitlePen;   // P
    DWORD titleText = 0;       // C
    DWORD text = 0;            // C
    DWORD backgroundColor = 0; // C: dialog pages' page background
    MSkinPen buttonPen;        // P
    MBrush buttonUpper;        // V
    MBrush buttonLower;        // V
    DWORD buttonText = 0;      // C
    MBrush focusedButtonUpper; // V
    MBrush focusedButtonLower; // V
    MSkinPen focusedButtonPen; // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("title", title);
        v.Vertical("background", background);
        v.Pen("titlePen", titlePen);
        v.Pen("secondTitlePen", secondTitlePen);
        v.Value("titleText", titleText);
        v.Value("text", text);
        v.Value("backgroundColor", backgroundColor);
        v.Pen("buttonPen", buttonPen);
        v.Vertical("buttonUpper", buttonUpper);
        v.Vertical("buttonLower", buttonLower);
        v.Value("buttonText", buttonText);
        v.Vertical("focusedButtonUpper", focusedButtonUpper);
        v.Vertical("focusedButtonLower", focusedButtonLower);
        v.Pen("focusedButtonPen", focusedButtonPen);
    }
};

// 0xFF00000E: colours of the dialog and local pages.
struct MSkinLocalPage
{
    static constexpr DWORD kTag = 0xFF00000E;

    DWORD settingsBackground = 0;  // C
    DWORD sectionHeader = 0;       // C: the section header box's fill
    DWORD sectionHeaderBorder = 0; // C
    DWORD rule = 0;                // C: horizontal rules
    DWORD label = 0;               // C

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Value("settingsBackground", settingsBackground);
        v.Value("sectionHeader", sectionHeader);
        v.Value("sectionHeaderBorder", sectionHeaderBorder);
        v.Value("rule", rule);
        v.Value("label", label);
    }
};

// 0xFF00000F: the search bar.
struct MSkinSearchBar
{
    static constexpr DWORD kTag = 0xFF00000F;

    MBrush background;     // V
    MSkinPen topPen;       // P
    MSkinPen secondTopPen; // P
    MSkinPen editPen;      // P
    MBrush edit;           // B
    MSkinPen buttonPen;    // P
    MBrush button;         // B

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("background", background);
        v.Pen("topPen", topPen);
        v.Pen("secondTopPen", secondTopPen);
        v.Pen("editPen", editPen);
        v.Solid("edit", edit);
        v.Pen("buttonPen", buttonPen);
        v.Solid("button", button);
    }
};

// 0xFF000010: the owner-drawn menus.
struct MSkinMenu
{
    static constexpr DWORD kTag = 0xFF000010;

    MBrush selectedTop;       // V
    MBrush selectedBottom;    // V
    MBrush normalTop;         // B
    MBrush normalBottom;      // B
    DWORD selectedText = 0;   // C
    DWORD text = 0;           // C
    MSkinPen markPen;         // P
    MSkinPen selectedMarkPen; // P
    MSkinPen separatorPen;    // P

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("selectedTop", selectedTop);
        v.Vertical("selectedBottom", selectedBottom);
        v.Solid("normalTop", normalTop);
        v.Solid("normalBottom", normalBottom);
        v.Value("selectedText", selectedText);
        v.Value("text", text);
        v.Pen("markPen", markPen);
        v.Pen("selectedMarkPen", selectedMarkPen);
        v.Pen("separatorPen", separatorPen);
    }
};

// 0xFF000011: five brushes that no table fills, so that they paint nothing (the clipboard page's items).
struct MSkinUnfilled
{
    static constexpr DWORD kTag = 0xFF000011;

    MBrush brushes[5];
};

// 0xFF000012: the window list.
struct MSkinWindowList
{
    static constexpr DWORD kTag = 0xFF000012;

    MBrush background;        // B
    MBrush titleTop;          // V
    MBrush titleBottom;       // V
    DWORD rowText = 0;        // C
    MSkinPen rowSeparatorPen; // D
    MBrush highlight;         // V
    MBrush highlightSecond;   // V
    DWORD highlightText = 0;  // C

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Solid("background", background);
        v.Vertical("titleTop", titleTop);
        v.Vertical("titleBottom", titleBottom);
        v.Value("rowText", rowText);
        v.DottedPen("rowSeparatorPen", rowSeparatorPen);
        v.Vertical("highlight", highlight);
        v.Vertical("highlightSecond", highlightSecond);
        v.Value("highlightText", highlightText);
    }
};

// One look of the window list's last row, and of the page's buttons.
struct MSkinButtonLook
{
    MBrush fill;       // V: the page button's brush
    MBrush second;     // V: the file field's browse button
    MSkinPen outerPen; // P
    MSkinPen innerPen; // P
    DWORD text = 0;    // C

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("fill", fill);
        v.Vertical("second", second);
        v.Pen("outerPen", outerPen);
        v.Pen("innerPen", innerPen);
        v.Value("text", text);
    }
};

// 0xFF000013: the window list's last row; the page's buttons and file fields.
struct MSkinButtonRow
{
    static constexpr DWORD kTag = 0xFF000013;

    MSkinButtonLook normal;
    MSkinButtonLook highlighted;

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Group("normal", normal);
        v.Group("highlighted", highlighted);
    }
};

// 0xFF000014: the native dialogs' controls.
struct MSkinNativeControls
{
    static constexpr DWORD kTag = 0xFF000014;

    MSkinPen pens[7];   // P x 7: the edit's 3-D frame (four), the band's lines (three)
    MBrush band;        // V
    DWORD listText = 0; // C
    MBrush pressed;     // V
    MSkinPen scrollPen; // P
    MBrush list;        // B: the list's rows and the edit's background
    MBrush caption;     // H

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Pen("pens[0]", pens[0]);
        v.Pen("pens[1]", pens[1]);
        v.Pen("pens[2]", pens[2]);
        v.Pen("pens[3]", pens[3]);
        v.Pen("pens[4]", pens[4]);
        v.Pen("pens[5]", pens[5]);
        v.Pen("pens[6]", pens[6]);
        v.Vertical("band", band);
        v.Value("listText", listText);
        v.Vertical("pressed", pressed);
        v.Pen("scrollPen", scrollPen);
        v.Solid("list", list);
        v.Horizontal("caption", caption);
    }
};

// 0xFF000015: the search-engine choice rows.
struct MSkinSearchChoice
{
    static constexpr DWORD kTag = 0xFF000015;

    MBrush focusedFill;        // V
    MBrush fill;               // B
    DWORD focusedText = 0;     // C
    DWORD text = 0;            // C
    MSkinPen focusedBorderPen; // D
    MSkinPen borderPen;        // D
    MSkinPen ringPen;          // P
    MBrush ring;               // B
    MSkinPen dotPen;           // P
    MBrush dot;                // B

    template <class Visitor> void Fields(Visitor& v)
    {
        v.Vertical("focusedFill", focusedFill);
        v.Solid("fill", fill);
        v.Value("focusedText", focusedText);
        v.Value("text", text);
        v.DottedPen("focusedBorderPen", focusedBorderPen);
        v.DottedPen("borderPen", borderPen);
        v.Pen("ringPen", ringPen);
        v.Solid("ring", ring);
        v.Pen("dotPen", dotPen);
        v.Solid("dot", dot);
        v.Reserved();
    }
};
