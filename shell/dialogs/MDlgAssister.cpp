/*
 * Makes a dialog's soft-key bar and sizes its controls from the current client area. Each call
 * looks up the window and measures it afresh, so the placing has to be repeated after a resize.
 */
#include "shell/dialogs/MDlgAssister.h"

#include "platform/mfc/CDialog.h"
#include "platform/window/MenuBar.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"

// Asked on each use, so the assister may be built before the dialog has its window.
HWND MDlgAssister::GetWindow() const
{
    return m_window ? m_window : m_dialog->GetSafeHwnd();
}

HWND MDlgAssister::CreateMenuBar(UINT resourceId)
{
    SHMENUBARINFO info = {sizeof(SHMENUBARINFO), GetWindow(), 0, resourceId, nullptr, 0, 0, nullptr, 0};
    return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

void MDlgAssister::PlaceControl(int id, int percent, int size, bool fromLeft)
{
    const HWND window = GetWindow();
    const HWND control = GetDlgItem(window, id);
    if (!control)
        return;
    RECT client = {};
    GetClientRect(window, &client);
    RECT dialogRect = {};
    GetWindowRect(window, &dialogRect);
    RECT controlRect = {};
    GetWindowRect(control, &controlRect);
    const int top = controlRect.top - dialogRect.top;
    const int height = controlRect.bottom - controlRect.top;
    const int clientWidth = client.right - client.left;
    int x = GetSystemMetrics(SM_CXBORDER) + 1;
    int width = clientWidth;
    // With a client width of 240 and 30 percent, the left case is 240 * 30 / 100 = 72 wide. The
    // right case starts at 240 * 70 / 100 = 168 and gets the remaining 72. A size above 0 replaces
    // only the width; the right case's start still follows the percentage.
    if (percent >= 1 && fromLeft)
        width = size > 0 ? size : clientWidth * percent / 100;
    else if (percent >= 1)
    {
        x = clientWidth * (100 - percent) / 100;
        width = size > 0 ? size : client.right - x;
    }
    SetWindowPos(control, nullptr, x, top, width, height, SWP_NOZORDER);
}

void MDlgAssister::FillClient(int id, int margin)
{
    const HWND window = GetWindow();
    RECT client = {};
    GetClientRect(window, &client);
    // A control the dialog lacks is skipped. Margin 2 in a client area of 240 by 200 gives 236 by
    // 196 at (2, 2).
    if (const HWND control = GetDlgItem(window, id))
        SetWindowPos(control, nullptr, margin, margin, client.right - 2 * margin, client.bottom - 2 * margin,
                     SWP_NOZORDER);
}
