/*
 * Supplies the default answer to window messages, for procedures that pass on what they do not
 * handle. It stores and returns the window's text, erases the background, and turns a position
 * change into WM_MOVE and WM_SIZE. The helpers hold the State lock just long enough to copy a
 * value in or out, and call other window functions or send messages after releasing it.
 */
#include "platform/window/Window.h"

#include "platform/gdi/Shapes.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/detail/WindowState.h"

#include <algorithm>

using namespace tovix::window;

namespace
{

// Null text is stored as empty; an unknown window is ignored.
void KeepText(HWND window, LPCWSTR text)
{
    State& state = TheState();
    Lock lock(state.lock);
    if (const WindowPtr found = Find(state, window))
        found->text = text ? text : u"";
}

// Returns a copy, so the caller can use it after the lock is released.
std::u16string TextOf(HWND window)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = Find(state, window);
    return found ? found->text : std::u16string();
}

LRESULT CopyText(HWND window, WPARAM capacity, LPWSTR buffer)
{
    if (!buffer || capacity == 0)
        return 0;
    const std::u16string text = TextOf(window);
    // The capacity includes the terminator: "Hello" with capacity 3 gives "He" and returns 2.
    // Capacity 0 was ruled out above, as capacity - 1 would wrap round.
    const std::size_t copied = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy_n(text.begin(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<LRESULT>(copied);
}

// Returns 1 when the background was filled, and 0 when there is no brush, no dc or no such window.
LRESULT Erase(HWND window, HDC dc)
{
    HBRUSH brush = nullptr;
    {
        State& state = TheState();
        Lock lock(state.lock);
        if (const WindowPtr found = Find(state, window))
            brush = found->background;
    }
    RECT client{};
    if (!brush || !dc || !GetClientRect(window, &client))
        return 0;
    FillRect(dc, &client, brush);
    return 1;
}

// SetWindowPos sets the flag for whichever part did not change, so a pure move sends no WM_SIZE.
void SendMoveAndSize(HWND window, const WINDOWPOS& position)
{
    if (!(position.flags & SWP_NOMOVE))
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(position.x, position.y));
    if (!(position.flags & SWP_NOSIZE))
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(position.cx, position.cy));
}

} // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCCREATE:
        KeepText(window, reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName);
        // Creation goes on only if WM_NCCREATE is answered with TRUE.
        return TRUE;
    case WM_PAINT:
    {
        // Nothing is drawn here, but the pair marks the window as painted; without it WM_PAINT
        // would keep coming.
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return Erase(window, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETTEXT:
        KeepText(window, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(window, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(TextOf(window).size());
    // A procedure that handles this message without passing it on gets no WM_MOVE or WM_SIZE from
    // here.
    case WM_WINDOWPOSCHANGED:
        SendMoveAndSize(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_CONTEXTMENU:
        // Climbs from child to parent until some procedure handles it or a window that is no child
        // is reached; wParam and lParam stay as first sent.
        if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
            return SendMessageW(GetParent(window), message, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}
