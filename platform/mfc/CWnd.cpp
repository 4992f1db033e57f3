#include "platform/mfc/CWnd.h"

#include "platform/mfc/CFont.h"
#include "platform/mfc/CMenu.h"
#include "platform/window/Paint.h"

#include <mutex>
#include <unordered_map>

namespace
{

constexpr const char16_t* kClassName = u"TovixLibraryWindow";

// Which object each bound window has. Windows of every thread are in it, so it is guarded.
struct HandleMap
{
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> objects;
};

HandleMap& Handles()
{
    static HandleMap* map = new HandleMap(); // left to the process's end: windows may go at any time
    return *map;
}

bool RegisterLibraryClass(WNDPROC procedure)
{
    static const ATOM atom = [procedure]
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass);
    }();
    return atom != 0;
}

} // namespace

CWnd::~CWnd()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    Unbind();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    HandleMap& map = Handles();
    std::lock_guard<std::mutex> guard(map.lock);
    const auto found = map.objects.find(window);
    return found == map.objects.end() ? nullptr : found->second;
}

void CWnd::Bind(HWND window)
{
    m_hWnd = window;
    HandleMap& map = Handles();
    std::lock_guard<std::mutex> guard(map.lock);
    map.objects[window] = this;
}

void CWnd::Unbind()
{
    if (!m_hWnd)
        return;
    HandleMap& map = Handles();
    std::lock_guard<std::mutex> guard(map.lock);
    const auto found = map.objects.find(m_hWnd);
    if (found != map.objects.end() && found->second == this)
        map.objects.erase(found);
    m_hWnd = nullptr;
}

LPCWSTR CWnd::GetLibraryClass()
{
    return RegisterLibraryClass(&CWnd::Procedure) ? kClassName : nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR windowName, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(exStyle, GetLibraryClass(), windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    HWND parent, UINT id)
{
    if (m_hWnd || !className)
        return FALSE;
    const HWND window = CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, parent,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, this);
    return window != nullptr;
}

HWND CWnd::Detach()
{
    const HWND window = m_hWnd;
    Unbind();
    return window;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

HWND CWnd::GetParent() const
{
    return ::GetParent(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageW(m_hWnd, message, wParam, lParam);
}

HWND CWnd::SetFocus()
{
    return ::SetFocus(m_hWnd);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void CWnd::GetClientRect(RECT* rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(RECT* rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::SetWindowText(LPCWSTR text)
{
    SetWindowTextW(m_hWnd, text);
}

BOOL CWnd::UpdateWindow()
{
    return ::UpdateWindow(m_hWnd);
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), redraw);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message)
{
    for (HWND window = message->hwnd; window && window != stop; window = ::GetParent(window))
    {
        if (CWnd* object = FromHandlePermanent(window))
            if (object->PreTranslateMessage(message))
                return TRUE;
        if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
            break; // a top-level window's "parent" is its owner, which the walk does not reach
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && CMenu::HandleOwnerDraw(message, lParam))
        return TRUE;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

void CWnd::NotifyParent(UINT code)
{
    const HWND window = m_hWnd;
    const WPARAM wParam = MAKEWPARAM(GetDlgCtrlID(), static_cast<int>(code));
    const LPARAM lParam = reinterpret_cast<LPARAM>(window);
    LRESULT result = 0;
    if (!OnChildNotify(WM_COMMAND, wParam, lParam, &result))
        SendMessageW(::GetParent(window), WM_COMMAND, wParam, lParam);
}

LRESULT CWnd::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (auto* object = static_cast<CWnd*>(create->lpCreateParams))
            object->Bind(window);
    }
    CWnd* object = FromHandlePermanent(window);
    if (!object)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return object->WindowProc(message, wParam, lParam);
    const LRESULT answer = object->WindowProc(message, wParam, lParam);
    object->Unbind();
    object->PostNcDestroy();
    return answer;
}
