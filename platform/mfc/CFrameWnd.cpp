/*
 * Creates a top-level window and routes its messages to overridable handlers. LoadFrame fills a
 * creation structure, lets PreCreateWindow alter it and calls CreateEx; WM_CREATE then runs
 * OnCreate and, unless it refuses, publishes the window. Messages that are not fully handled fall
 * through to CWnd::WindowProc. The published handle is kept apart from m_hWnd, and the destructor
 * uses it to withdraw the publication.
 */
#include "platform/mfc/CFrameWnd.h"

#include "platform/mfc/CWinApp.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/detail/RemoteWindows.h"

#include <string>

CFrameWnd::~CFrameWnd()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    if (m_published)
        tovix::window::UnpublishWindow(m_published);
}

BOOL CFrameWnd::LoadFrame(UINT, DWORD style, CWnd* parent)
{
    CREATESTRUCTW create = {};
    create.hwndParent = parent ? parent->GetSafeHwnd() : nullptr;
    create.x = 0;
    create.y = 0;
    create.cx = CW_USEDEFAULT;
    create.cy = CW_USEDEFAULT;
    create.style = static_cast<LONG>(style & ~WS_CHILD);
    create.lpszClass = GetLibraryClass();
    create.lpszName = u"";
    if (!create.lpszClass || !PreCreateWindow(create))
        return FALSE;
    // CW_USEDEFAULT is a marker, not a size: adding a left edge set by PreCreateWindow would turn
    // it into an ordinary coordinate.
    const RECT rect = {create.x, create.y, create.cx == CW_USEDEFAULT ? CW_USEDEFAULT : create.x + create.cx,
                       create.y + create.cy};
    return CreateEx(create.dwExStyle, create.lpszClass, create.lpszName, static_cast<DWORD>(create.style),
                    rect, create.hwndParent, 0);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW&)
{
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCTW*)
{
    return 0;
}

void CFrameWnd::OnActivate(UINT, HWND, BOOL) {}

void CFrameWnd::OnSetFocus(CWnd*) {}

void CFrameWnd::OnSettingChange(UINT, LPCWSTR) {}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) != ID_APP_EXIT)
        return FALSE;
    // Posted rather than sent, so the command finishes before the frame starts to close.
    PostMessage(WM_CLOSE);
    return TRUE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        if (OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam)) == -1)
            return -1;
        WCHAR className[65] = {};
        if (GetClassNameW(m_hWnd, className, 65) > 0 && tovix::window::PublishWindow(m_hWnd, className))
            m_published = m_hWnd;
        return 0;
    }
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam) != 0);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandlePermanent(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_SETTINGCHANGE:
        OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCWSTR>(lParam));
        return 0;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_SIZE:
        // The new client size is in lParam; a frame without a view just skips this.
        if (HWND view = GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
            ::MoveWindow(view, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_NCDESTROY:
        // Only the application's main window ends the message loop; destroying another frame
        // leaves it running.
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
            PostQuitMessage(0);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
