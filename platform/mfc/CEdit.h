#pragma once

// The class library's edit box, drawn here with GDI: single-line (scrolled sideways to the caret) or
// multi-line (ES_MULTILINE: wrapped at word ends to its width, unless ES_AUTOHSCROLL, and scrolled up and
// down to the caret). The caret and selection move with the keys (with Shift the selection grows) and the
// pen (a tap places the caret, a drag selects); characters arrive as WM_CHAR. Line breaks are "\r\n".
//
// It tells its parent of a change by the user or EM_REPLACESEL as WM_COMMAND with EN_CHANGE, and of the
// focus with EN_SETFOCUS and EN_KILLFOCUS, each offered to its own object first (OnChildNotify). WM_SETTEXT
// sends no EN_CHANGE (setting the text is not the user's change). Before painting it asks for its colours
// with WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC while read-only), offered to its own object first and then to the
// parent: the answer is the background brush, the DC's text and background colours the text's.
//
// A password box (ES_PASSWORD, or EM_SETPASSWORDCHAR) shows its character for every one and never lets its
// text onto the clipboard (WM_COPY and WM_CUT do nothing). Cut, copy and paste use the process's clipboard
// (Clipboard.h) as CF_UNICODETEXT; a single-line box pastes up to the first line break. A text limit
// (EM_LIMITTEXT) holds typing and pasting, not WM_SETTEXT; there is none until one is set. A multi-line box
// wants Return for itself in a dialog (WM_GETDLGCODE answers DLGC_WANTALLKEYS).

#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/detail/EditLayout.h"

#include <string>

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_MAXTEXT = 0x0501;

class CEdit : public CWnd
{
public:
    CEdit() = default;

    // Makes the box as a child of `parent` with ES_ styles; FALSE when the window cannot be made.
    BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);

    // The messages' member forms.
    // EM_SETSEL: from `start` to `end` (the caret), each clamped to the text; -1 as `start` selects nothing
    // (the caret stays), -1 as `end` means the text's end.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // EM_GETSEL: the selection in order.
    void GetSel(int& start, int& end) const;
    // EM_REPLACESEL: the selection becomes the text (held by the limit), the caret after it.
    void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
    // EM_LIMITTEXT: at most `count` characters; 0 takes the limit away.
    void SetLimitText(UINT count);
    void LimitText(int count = 0) { SetLimitText(static_cast<UINT>(count)); }
    UINT GetLimitText() const;
    // EM_SETPASSWORDCHAR: 0 shows the text itself.
    void SetPasswordChar(WCHAR character);
    WCHAR GetPasswordChar() const;
    // EM_SETREADONLY: the user cannot change the text.
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    int GetLineCount() const;
    // EM_LINESCROLL: scrolls by lines down (negative: up) and, when not wrapped, by characters sideways.
    void LineScroll(int lines, int characters = 0);
    int GetFirstVisibleLine() const;
    int LineIndex(int line = -1) const;
    int LineFromChar(int position = -1) const;
    int LineLength(int position = -1) const;
    void Cut();
    void Copy();
    void Paste();
    void Clear();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A dialog's edit made from its template: its style and text as Create would have taken them.
    void PreSubclassWindow() override;

private:
    LRESULT OnEditMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    void OnCreate(const CREATESTRUCTW& create);
    bool IsMultiLine() const { return (m_style & ES_MULTILINE) != 0; }
    bool IsReadOnly() const { return (m_style & ES_READONLY) != 0; }
    bool Wraps() const { return IsMultiLine() && !(m_style & ES_AUTOHSCROLL); }
    size_t SelStart() const { return std::min(m_anchor, m_caret); }
    size_t SelEnd() const { return std::max(m_anchor, m_caret); }

    // The text's area within the client area.
    RECT TextRect() const;
    int LineHeight() const { return m_lineHeight; }
    int VisibleLines() const;
    void Relayout();
    void ScrollToCaret();
    void Changed();

    // Puts the text in place of the selection, as much as the limit lets; answers whether anything changed.
    bool Insert(std::u16string text);
    // A position one character before or after another, a line break as one.
    size_t Step(size_t position, bool forward) const;
    void MoveCaret(size_t position, bool extend);
    void OnKeyDown(UINT key);
    void OnChar(char16_t character);
    void OnPen(UINT message, int x, int y);
    size_t PositionAt(int x, int y) const;
    std::u16string SelectedText() const;
    std::u16string LineText(size_t line) const;

    void Paint();
    HBRUSH AskColours(HDC dc);
    void PaintLine(HDC dc, size_t line, int y, const RECT& area, COLORREF text);

    std::u16string m_text;
    tovix::mfc::EditLayout m_layout;
    DWORD m_style = 0;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    size_t m_limit = 0;
    WCHAR m_passwordChar = 0;
    HFONT m_font = nullptr;
    int m_lineHeight = 1;
    size_t m_topLine = 0;
    int m_scrollX = 0;
    bool m_focused = false;
    bool m_dragging = false;
    bool m_modified = false;
};
