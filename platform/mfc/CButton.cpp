/*
 * Draws a push button and turns pen and key input into BN_CLICKED for the parent. WindowProc
 * receives the messages; Press changes the pressed state and asks for a repaint, and Paint picks
 * its colours from that state.
 */
#include "platform/mfc/CButton.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(0, text, style | WS_CHILD | WS_TABSTOP, rect, parent, id);
}

void CButton::Paint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client = {};
    GetClientRect(&client);
    const HBRUSH face = CreateSolidBrush(GetSysColor(m_pressed ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    const HGDIOBJ oldBrush = SelectObject(dc, face);
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    // The brush must be out of the context before it is deleted.
    SelectObject(dc, oldBrush);
    DeleteObject(face);
    CString text;
    GetWindowText(text);
    const HGDIOBJ oldFont = SelectObject(dc, m_font ? m_font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(m_pressed ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, text, text.GetLength(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &paint);
}

void CButton::Press(bool pressed)
{
    // An unchanged state costs no repaint.
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Invalidate(FALSE);
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETFONT:
        // The handle is only kept, not owned: the button never deletes it.
        m_font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Invalidate(FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_LBUTTONDOWN:
        Press(true);
        // With the capture, the lift arrives here even when the pen has slid off the button.
        SetCapture(m_hWnd);
        return 0;
    case WM_LBUTTONUP:
    {
        // Read before Press clears it: a lift whose pen-down was elsewhere must not click.
        const bool wasPressed = m_pressed;
        Press(false);
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
        RECT client = {};
        GetClientRect(&client);
        // The right and bottom edges are outside: on a button 80 wide, a lift at x = 79 clicks and
        // one at x = 80 does not.
        if (wasPressed && PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            NotifyParent(BN_CLICKED);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            NotifyParent(BN_CLICKED);
        return 0;
    case BM_CLICK:
        NotifyParent(BN_CLICKED);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
