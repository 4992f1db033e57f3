/*
 * Shows a wrapped text label, aligned by its style, on the window colour. Each paint reads the
 * window text afresh, so a text change just passes through the base class and asks for a repaint.
 * The font set by message is kept as a bare handle, with the system font standing in while it is
 * null.
 */
#include "platform/mfc/CStatic.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/detail/ControlPaint.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(0, text, style | WS_CHILD, rect, parent, id);
}

void CStatic::Paint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client = {};
    GetClientRect(&client);
    tovix::mfc::Fill(dc, client, GetSysColor(COLOR_WINDOW));
    CString text;
    GetWindowText(text);
    const HGDIOBJ oldFont = SelectObject(dc, m_font ? m_font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const DWORD alignment = GetStyle() & (SS_CENTER | SS_RIGHT);
    // With both alignment bits set, neither comparison holds and the text goes left.
    const UINT format = alignment == SS_CENTER ? DT_CENTER : alignment == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextW(dc, text, text.GetLength(), &client, format | DT_WORDBREAK | DT_NOPREFIX);
    // The old font goes back before the paint ends, so the device context does not keep hold of
    // m_font.
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &paint);
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Invalidate(FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETTEXT:
    {
        const LRESULT answer = CWnd::WindowProc(message, wParam, lParam);
        // No erase is needed, as Paint fills the whole client area.
        Invalidate(FALSE);
        return answer;
    }
    case WM_LBUTTONUP:
        if (GetStyle() & SS_NOTIFY)
            NotifyParent(STN_CLICKED);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
