/*
 * Implements a drop-down list as a single window that grows and shrinks: closed it is as high as
 * the field, open it has the full height given to Create, with the rows painted below the field.
 * The public methods send CB_ messages to the window, so calls and messages share one path through
 * WindowProc. Pen and key input goes to Drop, Highlight and CloseUp, which change the state that
 * Paint reads. Drop and CloseUp also notify the parent, whose handler may destroy the object, so
 * they check for that before touching a member again.
 */
#include "platform/mfc/CComboBox.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/detail/ControlPaint.h"
#include "platform/window/Paint.h"

#include <algorithm>

namespace
{

using tovix::mfc::Fill;
using tovix::mfc::Frame;

constexpr COLORREF kFieldColour = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kTextColour = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kFrameColour = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kButtonColour = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kHighlightColour = RGB(0x00, 0x00, 0x80);
constexpr COLORREF kHighlightTextColour = RGB(0xFF, 0xFF, 0xFF);
constexpr UINT kDropKey = 0x73; // F4

// A filled triangle pointing down, centred in the rectangle.
void DownArrow(HDC dc, const RECT& rect, COLORREF colour)
{
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    // A button 20 wide gives half = 5, and so five lines of 10, 8, 6, 4 and 2 pixels, each one
    // pixel further in at both ends.
    const int half = std::max(1, (rect.right - rect.left) / 4);
    const int cx = (rect.left + rect.right) / 2;
    const int top = (rect.top + rect.bottom) / 2 - half / 2;
    for (int i = 0; i < half; ++i)
    {
        MoveToEx(dc, cx - half + i, top + i, nullptr);
        LineTo(dc, cx + half - i, top + i);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawItemText(HDC dc, const std::u16string& text, RECT rect, COLORREF colour)
{
    // The rectangle is a copy, so this margin does not reach the caller's.
    rect.left += 3;
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

} // namespace

// The flag is shared so that it can outlive the object: a method holds its own copy across a
// notification and reads there whether the destructor has run.
CComboBox::CComboBox() : m_alive(std::make_shared<bool>(true)) {}

CComboBox::~CComboBox()
{
    *m_alive = false;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    // The height asked for is that of the open control. The window is made with it and then shrunk
    // to the field, whose height is known only once the font has been measured.
    m_fullHeight = rect.bottom - rect.top;
    if (!CreateEx(0, u"", style | WS_CHILD, rect, parent, id))
        return FALSE;
    MeasureFont();
    PlaceWindow(m_fieldHeight);
    return TRUE;
}

int CComboBox::AddString(LPCWSTR text)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::GetCount()
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel()
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int index)
{
    // An index of -1 survives the cast to WPARAM and back, and clears the selection.
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

void CComboBox::ShowDropDown(BOOL show)
{
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show));
}

BOOL CComboBox::GetDroppedState()
{
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE));
}

int CComboBox::GetLBText(int index, CString& text)
{
    const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR)
        return CB_ERR;
    // One more than the length, for the terminator that CB_GETLBTEXT copies as well.
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.c_str();
    return static_cast<int>(length);
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}

void CComboBox::MeasureFont()
{
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = SelectObject(dc, m_font ? m_font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // Never 0, because GetRowCount and ItemAt divide by it.
    m_rowHeight = std::max<int>(1, metrics.tmHeight);
    m_fieldHeight = m_rowHeight + 4;
}

void CComboBox::PlaceWindow(int height)
{
    RECT rect = {};
    GetWindowRect(&rect);
    POINT corner = {rect.left, rect.top};
    // GetWindowRect answers in screen coordinates, while a child is moved in those of its parent.
    ScreenToClient(GetParent(), &corner);
    ::MoveWindow(m_hWnd, corner.x, corner.y, rect.right - rect.left, height, TRUE);
}

int CComboBox::GetRowCount() const
{
    // The 2 is the list's top and bottom frame lines. With a full height of 100, a field of 20 and
    // rows of 16, 78 / 16 gives 4 whole rows; a height too small for any still counts as one.
    return std::max(1, (m_fullHeight - m_fieldHeight - 2) / m_rowHeight);
}

int CComboBox::ItemAt(int x, int y) const
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const int listTop = m_fieldHeight + 1;
    // A y above the list has to be refused before the division, which rounds towards zero and
    // would take a point just above for row 0. With the capture held, points outside the window
    // arrive too.
    if (x < 0 || x >= client.right || y < listTop)
        return -1;
    // With a field of 20, rows of 16 and m_top 3, y = 60 gives (60 - 21) / 16 = 2, so item 5. The
    // row test below shuts out the strip left under the last whole row.
    const int index = m_top + (y - listTop) / m_rowHeight;
    return (y - listTop) / m_rowHeight < GetRowCount() && index < static_cast<int>(m_items.size()) ? index
                                                                                                   : -1;
}

void CComboBox::Highlight(int index)
{
    if (m_items.empty())
        return;
    // Clamping stops the arrow keys at both ends; it needs at least one item, hence the return
    // above. The list then scrolls just far enough: with 4 rows and m_top 0, item 6 moves m_top to
    // 3.
    m_highlight = std::clamp(index, 0, static_cast<int>(m_items.size()) - 1);
    if (m_highlight < m_top)
        m_top = m_highlight;
    else if (m_highlight >= m_top + GetRowCount())
        m_top = m_highlight - GetRowCount() + 1;
    Invalidate(FALSE);
}

void CComboBox::Drop()
{
    if (m_dropped)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    // Sent while the list still counts as closed, so the parent can fill it now and the new items
    // are there when the highlight is set below.
    NotifyParent(CBN_DROPDOWN);
    if (!*alive)
        return;
    m_dropped = true;
    m_penInList = false;
    m_top = 0;
    m_highlight = -1;
    // Starts at the selection, scrolled into view, or at the first item when there is none. An
    // empty list keeps -1, which CloseUp does not take for a choice.
    Highlight(std::max(0, m_selection));
    PlaceWindow(m_fullHeight);
    SetFocus();
    // A pen-down outside the window now comes here too, and OnPenDown closes the list on it.
    SetCapture(m_hWnd);
    Invalidate(FALSE);
}

void CComboBox::CloseUp(bool chosen)
{
    if (!m_dropped)
        return;
    // Cleared before anything that can send messages, so a nested CloseUp, as from WM_KILLFOCUS,
    // returns at once and the parent is not told twice.
    m_dropped = false;
    m_penInList = false;
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    PlaceWindow(m_fieldHeight);
    const std::shared_ptr<bool> alive = m_alive;
    if (chosen && m_highlight >= 0 && m_highlight != m_selection)
    {
        // Stored before the notice, so a handler that asks for the selection gets the new one.
        // Choosing the selected item again skips CBN_SELCHANGE but still ends in CBN_SELENDOK and
        // CBN_CLOSEUP.
        m_selection = m_highlight;
        NotifyParent(CBN_SELCHANGE);
        if (!*alive)
            return;
    }
    NotifyParent(chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!*alive)
        return;
    NotifyParent(CBN_CLOSEUP);
}

void CComboBox::OnPenDown(int x, int y)
{
    if (!m_dropped)
    {
        Drop();
        return;
    }
    const int item = ItemAt(x, y);
    // A press on the field or outside the rows cancels.
    if (item < 0)
    {
        CloseUp(false);
        return;
    }
    // Marks a stroke that began on an item. The tap that opens the list does not set it, so its
    // lift chooses nothing.
    m_penInList = true;
    Highlight(item);
}

void CComboBox::OnPenUp(int x, int y)
{
    if (!m_dropped || !m_penInList)
        return;
    const int item = ItemAt(x, y);
    m_penInList = false;
    // Lifted off the items, the pen leaves the list open with its last highlight.
    if (item >= 0)
    {
        m_highlight = item;
        CloseUp(true);
    }
}

void CComboBox::OnKeyDown(UINT key)
{
    if (!m_dropped)
    {
        // While closed, the arrow keys do not change the selection.
        if (key == VK_RETURN || key == kDropKey)
            Drop();
        return;
    }
    switch (key)
    {
    case VK_UP:
        Highlight(m_highlight - 1);
        break;
    case VK_DOWN:
        Highlight(m_highlight + 1);
        break;
    case VK_RETURN:
        // Takes the highlighted item; with an empty list the highlight is -1 and the selection
        // stays as it was.
        CloseUp(true);
        break;
    case VK_ESCAPE:
    case kDropKey:
        CloseUp(false);
        break;
    default:
        break;
    }
}

void CComboBox::Paint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const HGDIOBJ oldFont = SelectObject(dc, m_font ? m_font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    // The field keeps its height at the top of the open window. The button is a square at its
    // right end: 100 wide and 20 high, it covers x from 80 to 100.
    const RECT field = {0, 0, client.right, std::min<int>(client.bottom, m_fieldHeight)};
    const RECT button = {field.right - field.bottom, field.top, field.right, field.bottom};
    Fill(dc, field, kFieldColour);
    Fill(dc, button, kButtonColour);
    Frame(dc, field, kFrameColour);
    Frame(dc, button, kFrameColour);
    DownArrow(dc, button, kTextColour);
    // The index is in range because items are only appended or cleared all together, and clearing
    // resets it.
    if (m_selection >= 0)
        DrawItemText(dc, m_items[static_cast<size_t>(m_selection)],
                     RECT{field.left, field.top, button.left, field.bottom}, kTextColour);
    if (m_dropped)
        PaintList(dc, client);
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &paint);
}

void CComboBox::PaintList(HDC dc, const RECT& client)
{
    const RECT list = {0, m_fieldHeight, client.right, client.bottom};
    Fill(dc, list, kFieldColour);
    for (int row = 0; row < GetRowCount() && m_top + row < static_cast<int>(m_items.size()); ++row)
    {
        const int index = m_top + row;
        // Rows lie one pixel inside the frame and must match ItemAt: with a field of 20 and rows
        // of 16, row 1 runs from y = 37 up to 53.
        const RECT rect = {1, list.top + 1 + row * m_rowHeight, client.right - 1,
                           list.top + 1 + (row + 1) * m_rowHeight};
        const bool highlighted = index == m_highlight;
        if (highlighted)
            Fill(dc, rect, kHighlightColour);
        DrawItemText(dc, m_items[static_cast<size_t>(index)], rect,
                     highlighted ? kHighlightTextColour : kTextColour);
    }
    Frame(dc, list, kFrameColour);
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case CB_ADDSTRING:
        // The text is copied, so the caller's buffer may go; null adds an empty item.
        m_items.emplace_back(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        Invalidate(FALSE);
        return static_cast<LRESULT>(m_items.size()) - 1;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(m_items.size());
    case CB_GETCURSEL:
        return m_selection < 0 ? CB_ERR : m_selection;
    case CB_SETCURSEL:
    {
        const auto index = static_cast<int>(wParam);
        // An index out of range clears the selection. The parent is not notified, unlike for a
        // choice made by pen or key.
        m_selection = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
        Invalidate(FALSE);
        return m_selection < 0 ? CB_ERR : m_selection;
    }
    case CB_GETLBTEXTLEN:
    case CB_GETLBTEXT:
    {
        const auto index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return CB_ERR;
        const std::u16string& text = m_items[static_cast<size_t>(index)];
        // Copies the terminator too, so the caller's buffer needs CB_GETLBTEXTLEN + 1 units.
        if (message == CB_GETLBTEXT && lParam)
            std::copy(text.c_str(), text.c_str() + text.size() + 1, reinterpret_cast<LPWSTR>(lParam));
        return static_cast<LRESULT>(text.size());
    }
    case CB_RESETCONTENT:
        m_items.clear();
        // Both would otherwise point at items that are gone, and Paint reads m_items by the
        // selection.
        m_selection = m_highlight = -1;
        m_top = 0;
        Invalidate(FALSE);
        return 0;
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop();
        else
            CloseUp(false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_dropped ? TRUE : FALSE;
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        MeasureFont();
        // An open list keeps its full height; CloseUp later shrinks it to the new field height.
        if (!m_dropped)
            PlaceWindow(m_fieldHeight);
        if (lParam)
            Invalidate(FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_LBUTTONDOWN:
        OnPenDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // The highlight follows only a stroke that began on an item, and stays put while the pen
        // is off the items.
        if (m_dropped && m_penInList)
        {
            const int item = ItemAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (item >= 0)
                Highlight(item);
        }
        return 0;
    case WM_LBUTTONUP:
        OnPenUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus cancels an open list and does nothing to a closed one.
        CloseUp(false);
        return 0;
    case WM_ERASEBKGND:
        // Reported as erased, because Paint fills the field and the list itself and a separate
        // erase would only flicker.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
