/*
 * Gives a frame a soft-key menu bar through a zero-sized child window: the menu bar is made with
 * that child as its parent, and WM_COMMAND arriving there is passed unchanged to the child's own
 * parent.
 */
#include "platform/mfc/CCommandBar.h"

#include "platform/window/MenuBar.h"

BOOL CCommandBar::Create(CWnd* parent, UINT id)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    return CreateEx(0, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, parent->GetSafeHwnd(), id);
}

BOOL CCommandBar::InsertMenuBar(UINT resourceId)
{
    if (!m_hWnd)
        return FALSE;
    SHMENUBARINFO info = {};
    info.cbSize = sizeof info;
    info.hwndParent = m_hWnd;
    info.nToolBarId = resourceId;
    return SHCreateMenuBar(&info);
}

HWND CCommandBar::GetMenuBar() const
{
    return m_hWnd ? SHFindMenuBar(m_hWnd) : nullptr;
}

BOOL CCommandBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // TRUE is answered even without a parent, so WindowProc does not pass the command on to CWnd.
    if (const HWND parent = GetParent())
        ::SendMessageW(parent, WM_COMMAND, wParam, lParam);
    return TRUE;
}

LRESULT CCommandBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}
