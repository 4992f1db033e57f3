#pragma once

// The class library's combo box: a drop-down list (CBS_DROPDOWNLIST) drawn here with GDI. The window is a
// field showing the selected text with a drop button; dropped, it grows to the height it was made with and
// shows the items under the field, one row each. It tells its parent what happens as WM_COMMAND with its id
// and a CBN_ code, each offered to its own object first (OnChildNotify), as the class library reflects it.
//
// Dropped, the box has the keyboard focus and the pen capture:
// - a tap on an item chooses it: CBN_SELCHANGE (when the selection changed), CBN_SELENDOK, CBN_CLOSEUP;
// - Up and Down move the highlight, Return chooses the highlighted item (the same notifications);
// - Esc, a tap on the field or outside the box, the focus going elsewhere, or CB_SHOWDROPDOWN with
//   FALSE close it without a choice: CBN_SELENDCANCEL, CBN_CLOSEUP.
// A tap on the closed field, Return or F4 drop it down (CBN_DROPDOWN). The object may be deleted by the
// handler of any of these notifications; the box then does nothing more.

#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

#include <memory>
#include <string>
#include <vector>

constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr LRESULT CB_ERR = -1;

constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;

class CComboBox : public CWnd
{
public:
    CComboBox();
    ~CComboBox() override;

    // Makes the box as a child of `parent`: rect is the box with its list dropped, in the parent's client
    // coordinates; closed, the window is the field's height (the font's line height and 4). FALSE when the
    // window cannot be made.
    BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);

    // The messages' member forms.
    // CB_ADDSTRING: appends the text (lParam); answers its index.
    int AddString(LPCWSTR text);
    // CB_GETCOUNT.
    int GetCount();
    // CB_GETCURSEL: the selected index, CB_ERR for none.
    int GetCurSel();
    // CB_SETCURSEL: selects the index (wParam) and answers it; -1 or an index outside the items selects
    // nothing and answers CB_ERR.
    int SetCurSel(int index);
    // CB_SHOWDROPDOWN: TRUE drops the list (giving the box the focus), FALSE closes it without a choice.
    void ShowDropDown(BOOL show = TRUE);
    // CB_GETDROPPEDSTATE.
    BOOL GetDroppedState();
    // CB_GETLBTEXT with CB_GETLBTEXTLEN: the item's text; CB_ERR (text unchanged) outside the items.
    int GetLBText(int index, CString& text);
    // CB_RESETCONTENT: no items, nothing selected.
    void ResetContent();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void PaintList(HDC dc, const RECT& client);
    // The field's and a row's height in the current font.
    void MeasureFont();
    int GetRowCount() const;
    // The item under a client point of the list, -1 for none.
    int ItemAt(int x, int y) const;
    void Highlight(int index);
    void Drop();
    // Closes the list: with a choice, the highlighted item becomes the selection first.
    void CloseUp(bool chosen);
    void OnPenDown(int x, int y);
    void OnPenUp(int x, int y);
    void OnKeyDown(UINT key);
    void PlaceWindow(int height);

    std::vector<std::u16string> m_items;
    int m_selection = -1;
    int m_highlight = -1;
    // The first item the list shows.
    int m_top = 0;
    bool m_dropped = false;
    bool m_penInList = false;
    HFONT m_font = nullptr;
    int m_rowHeight = 0;
    int m_fieldHeight = 0;
    // The dropped window's height.
    int m_fullHeight = 0;
    // False once the object is gone, for the notifications that may delete it.
    std::shared_ptr<bool> m_alive;
};
