#pragma once

#include "shell/dialogs/CVScrollBar.h"

#include "render/gfx/IImageObject.h"

#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/CString.h"

#include <memory>

// The dialogs' owner-drawn list (the list must have LVS_OWNERDRAWFIXED): rows as tall as a number of text
// lines, optionally numbered ("  1.") with one of two skin icons and a separator, their text fitted into two
// lines, in the skin's colours, with the program's own scroll bar (CVScrollBar) beside it.
class CListCtrlEx : public CListCtrl
{
public:
    CListCtrlEx();

    void SetNumbered(bool numbered) { m_numbered = numbered; }
    // The background and unselected rows in the skin's list brush; rows show column 1 instead of column 0.
    void SetSkinBackground(bool skin) { m_skinBackground = skin; }
    // A pen down clears the selection first, and every key moves the scroll bar's thumb.
    void SetDeselectOnTap(bool deselect) { m_deselectOnTap = deselect; }
    // The text colour of unselected rows (0x00RRGGBB).
    void SetTextColor(COLORREF colour) { m_textColour = colour; }
    // The row height in text lines (below 1 counts as 1); measured anew when the font or the size changes.
    void SetLinesPerRow(int lines) { m_linesPerRow = lines; }

    // Makes the scroll bar as a child of the list's parent, at the list's right edge.
    void CreateScrollBar();
    // Moves the scroll bar to the list's right edge and puts its thumb at the scroll position.
    void PlaceScrollBar();
    // Column 0 is the list's width, less room for the scroll bar when the rows are taller than the list.
    void FitColumn();
    // The text without its line breaks, broken again before the character that first passes column 0's
    // width less 45 pixels, and cut with "．．．" where it passes twice that less 20 (pixels doubled on a
    // high-resolution screen), measured in the list's font.
    CString FitTwoLines(const CString& text);

    CVScrollBar& GetScrollBar() { return m_scrollBar; }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void MeasureItem(MEASUREITEMSTRUCT& measure);
    void DrawItem(const DRAWITEMSTRUCT& draw);
    void DrawNumberAndIcon(HDC dc, int index, const RECT& numberArea);
    IImageObject* RowIcon(int image);
    HFONT Font();

    bool m_numbered = false;
    int m_linesPerRow = 1;
    bool m_skinBackground = false;
    bool m_deselectOnTap = false;
    COLORREF m_textColour;
    std::unique_ptr<IImageObject> m_icons[2];
    CVScrollBar m_scrollBar;
};
