/*
 * Wraps a native edit control that stands in for a field, enforcing its limits and reporting its
 * text. What the user types or pastes arrives as EN_CHANGE in OnChildNotify and goes to OnChange,
 * which drops line breaks, cuts to the limit, repairs the caret and reports. Changes made in code
 * go through SetText or ReplaceSel. All reading goes through GetText, which raises m_ownRead so
 * that WindowProc lets the read pass.
 */
#include "ui/edit/CCEdit.h"

#include "contracts/BridgeCommand.h"
#include "contracts/MEditBoxRequest.h"
#include "render/gfx/ColorRef.h"
#include "render/skin/MSkin.h"

#include <algorithm>

namespace
{

constexpr UINT kBoxId = 1000;
constexpr DWORD kTextStyle =
    WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_OEMCONVERT | ES_WANTRETURN; // 0x50001444
// No ES_MULTILINE here: Windows masks the characters of single-line edit controls only.
constexpr DWORD kPasswordStyle = WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOVSCROLL | ES_OEMCONVERT;
constexpr int kSelectAll = 100000;

} // namespace

CCEdit::~CCEdit()
{
    // The window goes first: it must not paint with the brush once it is deleted.
    DestroyWindow();
    if (m_brush)
        DeleteObject(m_brush);
}

std::unique_ptr<CFont> CCEdit::FontOf(int pixels)
{
    if (pixels <= 0)
        return nullptr;
    LOGFONTW logFont = {};
    logFont.lfHeight = pixels;
    auto font = std::make_unique<CFont>();
    return font->CreateFontIndirect(&logFont) ? std::move(font) : nullptr;
}

BOOL CCEdit::Open(const RECT& rect, std::unique_ptr<CFont> font, const CString& text, HWND parent,
                  bool password, int limit, bool oneLine)
{
    // Zero is kept as it is and means no limit, since Limit cuts nothing for it. Both values are
    // set before the text goes in because OnChange relies on them.
    m_limit = limit < 0 ? kDefaultLimit : limit;
    m_oneLine = oneLine;
    if (!CreateEx(0, u"", password ? kPasswordStyle : kTextStyle, rect, parent, kBoxId))
        return FALSE;
    if (password)
        SetPasswordChar(u'*');
    // The control uses the font without owning it, so the member keeps it alive as long as the
    // box.
    m_font = std::move(font);
    CWnd::SetFont(m_font.get());
    SetWindowText(text);
    CEdit::SetSel(0, kSelectAll);
    SetFocus();
    return TRUE;
}

void CCEdit::MoveTo(const RECT& rect)
{
    // The move sends WM_MOVE, and OnMove hides the box at a new position, so showing it has to
    // come after.
    MoveWindow(rect);
    ShowWindow(SW_SHOW);
    SetFocus();
}

void CCEdit::SetField(const MEditControl* control, const MEditBarBtn* field)
{
    m_control = control;
    m_field = field;
}

RECT CCEdit::GetRect() const
{
    RECT rect = {};
    GetWindowRect(&rect);
    MapWindowPoints(nullptr, GetParent(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

CString CCEdit::GetText()
{
    const int length = GetWindowTextLengthW(m_hWnd);
    // One place more than the length for the terminating null; the resize then keeps the number of
    // characters really copied.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    m_ownRead = true;
    text.resize(static_cast<size_t>(GetWindowTextW(m_hWnd, text.data(), length + 1)));
    m_ownRead = false;
    return CString(text.c_str());
}

void CCEdit::SetText(const CString& text)
{
    if (GetText() == text)
        return;
    SetWindowText(text);
    Report(text);
}

bool CCEdit::Limit(CString& text) const
{
    if (m_limit <= 0 || text.GetLength() <= m_limit)
        return false;
    text = text.Left(m_limit);
    return true;
}

bool CCEdit::DropLineBreaks(CString& text) const
{
    // The two counts are added rather than joined with a logical or, which would skip removing the
    // second character once the first was found.
    return m_oneLine && text.Remove(u'\r') + text.Remove(u'\n') > 0;
}

void CCEdit::ReplaceSel(const CString& inserted)
{
    CString text = inserted;
    DropLineBreaks(text);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // The length the text would have if nothing were cut, taken before the replacement changes the
    // selection and the length.
    const int whole = GetWindowTextLengthW(m_hWnd) - (end - start) + text.GetLength();
    CEdit::ReplaceSel(text);
    CString now = GetText();
    if (Limit(now))
        SetWindowText(now); // no change of the user's, so it reports nothing of its own
    if (now.GetLength() < whole)
    {
        // A cut in OnChange leaves the caret at the limit, so it is put back. With a limit of 10,
        // 8 characters, 2 to 4 selected and 6 inserted, 12 were expected and 10 remain; the caret
        // goes to 2 + 6 = 8.
        const int caret = std::min(start + text.GetLength(), now.GetLength());
        CEdit::SetSel(caret, caret);
    }
    SetText(now);
}

CString CCEdit::GetSelText()
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    return start == end ? CString() : GetText().Mid(start, end - start);
}

void CCEdit::OnChange()
{
    CString text = GetText();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // Taken before the breaks go, to count how many stood ahead of the caret: "ab\r\ncd" with the
    // caret at 6 becomes "abcd" with the caret at 4.
    CString beforeCaret = text.Left(end);
    if (DropLineBreaks(text))
    {
        // Pasted lines are joined, with the caret still after what was pasted.
        DropLineBreaks(beforeCaret);
        SetWindowText(text);
        CEdit::SetSel(beforeCaret.GetLength(), beforeCaret.GetLength());
    }
    if (Limit(text))
    {
        SetWindowText(text);
        CEdit::SetSel(m_limit, m_limit);
    }
    SetText(text);
    // SetText stays silent when the box already holds this text, so the user's change is reported
    // here.
    Report(text);
}

void CCEdit::Report(const CString& text)
{
    if (!m_control && !m_field)
        return;
    MEditTextNotice notice;
    notice.text = text.GetString();
    notice.control = m_control;
    notice.field = m_field;
    SendToView<EditBoxCommand::kTextChanged>(&notice);
}

void CCEdit::OnMove(int x, int y)
{
    if (x == m_lastPosition.x && y == m_lastPosition.y)
    {
        m_moved = false;
        return;
    }
    m_moved = true;
    m_lastPosition = POINT{x, y};
    ShowWindow(SW_HIDE);
}

HBRUSH CCEdit::CtlColor(HDC dc)
{
    MSkin* skin = MSkin::GetCurrent();
    const COLORREF background = RgbToColorRef(skin->edit.inputEditing.GetColor());
    SetTextColor(dc, RgbToColorRef(skin->text.controlText));
    SetBkColor(dc, background);
    if (!m_brush)
        m_brush = CreateSolidBrush(background); // kept: a later skin does not recolour an open box
    return m_brush;
}

BOOL CCEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    // Windows sends WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT for a disabled or read-only edit
    // control, so both get the same colours.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC)
    {
        *result = reinterpret_cast<LRESULT>(CtlColor(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
    {
        OnChange();
        return TRUE;
    }
    return FALSE;
}

LRESULT CCEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETTEXT:
    case EM_GETLINE:
        if (!m_ownRead)
            return 0;
        // The permission covers one message; a further read needs GetText to raise it again.
        m_ownRead = false;
        break;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_CHAR:
        if (m_oneLine && (wParam == u'\r' || wParam == u'\n'))
            return 0;
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
