/*
 * Ties C++ objects to windows and routes each window's messages into its object. CreateEx passes
 * the object as the creation parameter; Procedure binds it at WM_NCCREATE, then finds it again by
 * handle for later messages and calls WindowProc, which falls back on DefWindowProc.
 * SubclassWindow brings an existing window into the same path and keeps its former procedure for
 * DefWindowProc. WM_NCDESTROY ends the binding. The handle map is shared by all threads and locked
 * for each access.
 */
#include "platform/mfc/CWnd.h"

#include "platform/mfc/CFont.h"
#include "platform/mfc/CMenu.h"
#include "platform/window/Paint.h"
#include "platform/window/detail/PlainClass.h"

#include <mutex>
#include <string>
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

// The procedure is a parameter because CWnd::Procedure is private and cannot be named here. The
// static keeps the first result, a failure included, for later calls.
bool RegisterLibraryClass(WNDPROC procedure)
{
    static const ATOM atom = tovix::window::RegisterPlainClass(kClassName, procedure);
    return atom != 0;
}

} // namespace

CWnd::~CWnd()
{
    // Derived destructors have run by now, so messages sent while the window goes reach CWnd's own
    // virtual methods, not the overrides.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    Unbind();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    HandleMap& map = Handles();
    // The lock covers the lookup only, not the use of the object found.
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
    // Another object may have been bound to this handle since; its entry must stay.
    if (found != map.objects.end() && found->second == this)
        map.objects.erase(found);
    m_hWnd = nullptr;
    m_superProcedure = nullptr;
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
    // WM_NCCREATE arrives inside this call, so m_hWnd is set before it returns and the returned
    // handle only tells success. Corners become a size: left 10 and right 110 give width 100. A
    // child's id travels in the menu argument.
    const HWND window = CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, parent,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, this);
    return window != nullptr;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (m_hWnd || !IsWindow(window) || FromHandlePermanent(window))
        return FALSE;
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    // Keeping the library's own procedure as the former one would make DefWindowProc call
    // Procedure, which calls WindowProc again, without end.
    if (procedure != &CWnd::Procedure)
    {
        m_superProcedure = procedure;
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::Procedure));
    }
    Bind(window);
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::Detach()
{
    const HWND window = m_hWnd;
    // Must come before the handle and the former procedure are cleared below. A window made by
    // CreateEx keeps Procedure, which finds no object from then on and uses DefWindowProcW.
    if (window && m_superProcedure)
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProcedure));
    m_superProcedure = nullptr;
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

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add)
{
    const DWORD before = GetStyle();
    // Removal comes first, so a bit in both masks ends up set. 0x5 with remove 0x4 and add 0x2
    // gives 0x3.
    const DWORD after = (before & ~remove) | add;
    if (after == before)
        return FALSE;
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(after));
    return TRUE;
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE));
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

void CWnd::GetWindowText(CString& text) const
{
    // One unit more than the text, for the terminator; the resize then cuts to the count copied,
    // so "abc" takes 4 units and ends with 3.
    std::u16string buffer(static_cast<std::size_t>(GetWindowTextLengthW(m_hWnd)) + 1, u'\0');
    buffer.resize(
        static_cast<std::size_t>(GetWindowTextW(m_hWnd, buffer.data(), static_cast<int>(buffer.size()))));
    text = CString(std::move(buffer));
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
        // A window without an object is passed over, and the walk goes on to its parent.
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
    if (m_superProcedure)
        return CallWindowProcW(m_superProcedure, m_hWnd, message, wParam, lParam);
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

void CWnd::NotifyParent(UINT code)
{
    // The id goes in the low word and the code in the high one: id 5 with code 0x300 gives
    // 0x03000005.
    SendToParent(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), static_cast<int>(code)),
                 reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CWnd::SendToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read first, since an OnChildNotify override may destroy or detach this window, which leaves
    // m_hWnd null.
    const HWND parent = ::GetParent(m_hWnd);
    LRESULT result = 0;
    if (OnChildNotify(message, wParam, lParam, &result))
        return result;
    return SendMessageW(parent, message, wParam, lParam);
}

LRESULT CWnd::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The creation parameter is taken for a CWnd pointer, so whoever makes a window of this
        // class must pass a CWnd or null.
        if (auto* object = static_cast<CWnd*>(create->lpCreateParams))
            object->Bind(window);
    }
    CWnd* object = FromHandlePermanent(window);
    if (!object)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return object->WindowProc(message, wParam, lParam);
    // The object stays bound through its last message so that DefWindowProc still has the handle
    // and the former procedure. PostNcDestroy may delete the object, so nothing touches it
    // afterwards and the answer waits in a local.
    const LRESULT answer = object->WindowProc(message, wParam, lParam);
    object->Unbind();
    object->PostNcDestroy();
    return answer;
}
