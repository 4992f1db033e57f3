#pragma once

// The class library's list view in report view: rows of texts in columns (column 0 is the row's own text,
// the others its sub-items), drawn here with GDI under an optional header of the column titles. One row at
// most is selected (LVS_SINGLESEL or not). Rows scroll by whole rows: the scroll position is the first row
// shown, its limit the row count less the rows a page holds.
//
// - Pictures: with an image list, each row's image before its text.
// - Check boxes (LVS_EX_CHECKBOXES): a box at each row's left; a tap on it or Space toggles the selected
//   row's (GetCheck, SetCheck).
// - Owner-drawn fixed rows (LVS_OWNERDRAWFIXED): the row height comes from WM_MEASUREITEM (when the window is
//   bound, its font set and its size changed) and each row is drawn through WM_DRAWITEM; both go to the
//   parent after the list's own object (OnChildNotify), as the class library reflects them.
// - Input: the pen selects the row under it; lifting it tells the parent NM_CLICK, a second tap on the row
//   within 500 ms NM_DBLCLK and LVN_ITEMACTIVATE; Up and Down move the selection; Return tells NM_RETURN and
//   LVN_ITEMACTIVATE. State changes of a row tell LVN_ITEMCHANGED. Each notification is a WM_NOTIFY with the
//   control's id, offered to the object first.
// - WM_VSCROLL (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP, SB_BOTTOM) and LVM_SCROLL (pixels,
//   taken as whole rows) scroll; WM_SETREDRAW FALSE keeps the list from drawing until it is TRUE again.

#include "platform/mfc/CImageList.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"
#include "platform/window/Menus.h"

#include <string>
#include <vector>

// Styles.
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

// Row states.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index)
{
    return index << 12;
}

// GetNextItem.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

// Column alignment.
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;

// SetImageList.
constexpr int LVSIL_SMALL = 1;

// GetItemRect.
constexpr UINT LVIR_BOUNDS = 0;

constexpr UINT LVM_GETITEMCOUNT = 0x1004;
constexpr UINT LVM_DELETEALLITEMS = 0x1009;
constexpr UINT LVM_SCROLL = 0x1014;

// Owner draw.
constexpr UINT ODT_LISTVIEW = 102;
constexpr UINT ODS_FOCUS = 0x0010;

// Notifications (the code of NMHDR).
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RETURN = static_cast<UINT>(-4);
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_ITEMACTIVATE = static_cast<UINT>(-114);
constexpr UINT LVIF_STATE = 0x0008;

struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// NM_CLICK, NM_DBLCLK, NM_RETURN, LVN_ITEMACTIVATE: the row (-1 for none) and the pen's client point.
struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    POINT ptAction;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// LVN_ITEMCHANGED: the row whose state changed.
struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

class CListCtrl : public CWnd
{
public:
    // A child of `parent` at rect; FALSE when the window cannot be made.
    BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);

    // Columns: width -1 is a tenth of the list's width. Answer the column's index, -1 when it cannot be.
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int GetColumnCount() const;

    // Rows. InsertItem puts the row at the index (past the end: last) and answers where it went.
    int InsertItem(int index, LPCWSTR text, int image = 0);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int index, int column, LPCWSTR text);
    CString GetItemText(int index, int column) const;
    // At most capacity - 1 characters and a NUL; answers the number copied.
    int GetItemText(int index, int column, LPWSTR text, int capacity) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemImage(int index, int image);
    // The row's image index, -1 outside the rows.
    int GetItemImage(int index) const;

    // States (LVIS_SELECTED, LVIS_FOCUSED, the state image of the check box); index -1 is every row.
    // Selecting a row deselects the others.
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    // The first row after `start` (-1: from the first) with the LVNI_ states, -1 for none.
    int GetNextItem(int start, UINT flags) const;
    BOOL SetCheck(int index, BOOL checked = TRUE);
    BOOL GetCheck(int index) const;

    // The small pictures (LVSIL_SMALL; not owned): each row shows its image before its text. Answers the
    // list it had.
    CImageList* SetImageList(CImageList* images, int kind);

    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;

    // Scrolling, by rows.
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL EnsureVisible(int index, BOOL partialOK);
    // LVM_SCROLL by size.cy pixels.
    BOOL Scroll(SIZE size);
    // SB_VERT: the first row shown and its greatest value; 0 for SB_HORZ.
    int GetScrollPos(int bar) const;
    int GetScrollLimit(int bar) const;
    void SetRedraw(BOOL redraw = TRUE);

    // The row's rectangle in client coordinates, as wide as the columns together; FALSE outside the rows.
    BOOL GetItemRect(int index, RECT* rect, UINT code) const;
    // The row under a client point, -1 for none.
    int HitTest(POINT point) const;
    int GetRowHeight() const { return m_rowHeight; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    struct Column
    {
        std::u16string heading;
        int format;
        int width;
    };
    struct Row
    {
        std::vector<std::u16string> texts;
        int image = 0;
        UINT state = 0;
        DWORD_PTR data = 0;
    };

    bool IsRow(int index) const;
    HFONT Font() const;
    void MeasureRows();
    int HeaderHeight() const;
    int RowsWidth() const;
    void ScrollTo(int top);
    void OnVScroll(WORD request);
    void Refresh();
    void Paint();
    void PaintHeader(HDC dc, const RECT& client);
    void PaintRow(HDC dc, int index, const RECT& rect);
    void PaintCheckBox(HDC dc, const RECT& rect, bool checked);
    void ChangeState(int index, UINT state, UINT mask);
    void Select(int index);
    void Notify(UINT code, int index, POINT point);
    void OnPenDown(POINT point);
    void OnPenUp(POINT point);
    void OnKeyDown(UINT key);
    RECT CheckBoxRect(const RECT& row) const;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    DWORD m_exStyle = 0;
    CImageList* m_images = nullptr;
    HFONT m_font = nullptr;
    int m_top = 0;
    int m_rowHeight = 16;
    int m_textHeight = 12;
    bool m_redraw = true;
    int m_penRow = -1;
    bool m_penDown = false;
    int m_lastTapRow = -1;
    DWORD m_lastTapTicks = 0;
};
