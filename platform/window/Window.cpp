/*
 * Creates, destroys, shows and describes windows held in one shared State, whose lock guards the
 * handle table and the links between windows. Creation registers the window first and then sends
 * it its opening messages; destruction marks the whole family, sends the closing messages and
 * unlinks last, so handles can still be looked up meanwhile. Window procedures may call back into
 * these functions, so CreateWindowExW holds no lock while it sends, and code that goes on after a
 * message works from handles or shared pointers. Visibility and enabling are separate flags,
 * merged into the style only when it is read.
 */
#include "platform/window/Window.h"

#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/detail/Classes.h"
#include "platform/window/detail/Surfaces.h"
#include "platform/window/detail/WindowState.h"

#include "platform/kernel/Kernel.h"

#include <algorithm>

#include <unistd.h>

using namespace tovix::window;

namespace
{

// A default x sets both coordinates to 0, whatever y says, and a default width likewise replaces
// the height too. Negative sizes become 0, so the right and bottom edges never lie before the left
// and top: x = 10 with width -5 gives right = 10.
RECT PlacedRect(State& state, DWORD style, HWND parent, int x, int y, int width, int height)
{
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
    {
        const WindowPtr parentWindow = (style & WS_CHILD) ? Find(state, parent) : nullptr;
        width = parentWindow ? Width(*parentWindow) : GetSystemMetrics(SM_CXSCREEN);
        height = parentWindow ? Height(*parentWindow) : GetSystemMetrics(SM_CYSCREEN);
    }
    return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// Links a new top-level window in above the others, below any topmost one unless it is topmost itself.
void LinkTopLevel(State& state, const Window& window)
{
    // The list runs from bottom to top, so its end is the highest place. With A, B and a topmost
    // T, an ordinary C goes in before T, giving A, B, C, T; a topmost window goes after T.
    auto place = state.topLevel.end();
    if (!(window.exStyle & WS_EX_TOPMOST))
    {
        place = std::find_if(state.topLevel.begin(), state.topLevel.end(),
                             [&](HWND handle)
                             {
                                 const WindowPtr other = Find(state, handle);
                                 return other && (other->exStyle & WS_EX_TOPMOST);
                             });
    }
    state.topLevel.insert(place, window.handle);
}

// Registers the window but sends it no message. The class and the parent are checked before
// anything is stored, so a failure leaves the state unchanged. The final rectangle goes out
// through placed, for the caller's CREATESTRUCTW.
HWND MakeWindow(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU menu, HINSTANCE instance, RECT& placed)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowClass* windowClass = FindClass(state, className);
    if (!windowClass)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && !Find(state, parent))
    {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    auto window = std::make_shared<Window>();
    window->handle = reinterpret_cast<HWND>(state.nextHandle);
    state.nextHandle += 4;
    // The window is tied to the queue of the thread that creates it; Destroy later refuses any
    // other thread by this id.
    window->queue = CurrentQueue(state);
    window->threadId = window->queue->threadId;
    window->atom = windowClass->atom;
    window->procedure = windowClass->procedure;
    window->background = windowClass->background;
    window->instance = instance;
    // These two bits live on as the visible and enabled flags. The window starts hidden even if
    // WS_VISIBLE was asked for; CreateWindowExW shows it at the end.
    window->style = style & ~(WS_VISIBLE | WS_DISABLED);
    window->exStyle = exStyle;
    window->child = child;
    // For a top-level window this is its owner, which CollectFamily looks for when the owner is
    // destroyed.
    window->parent = parent;
    window->rect = placed = PlacedRect(state, style, parent, x, y, width, height);
    // A child has no menu, so the menu argument carries its control id instead.
    window->id = child ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
    window->enabled = !(style & WS_DISABLED);
    state.windows[window->handle] = window;
    if (child)
        Find(state, parent)->children.push_back(window->handle);
    else
        LinkTopLevel(state, *window);
    return window->handle;
}

// The window's family to destroy: itself, its children (parents before children), and the windows it owns.
void CollectFamily(State& state, const WindowPtr& window, std::vector<WindowPtr>& family,
                   std::vector<HWND>& owned)
{
    // Marked before the recursion, so that neither this walk nor a nested Destroy call takes the
    // window a second time.
    window->destroying = true;
    family.push_back(window);
    for (HWND handle : window->children)
    {
        if (const WindowPtr child = Find(state, handle); child && !child->destroying)
            CollectFamily(state, child, family, owned);
    }
    // Owned windows are only listed here, not marked, because each goes through its own
    // DestroyWindow, which would return early on a marked one. The recursion also finds those
    // owned by children.
    for (HWND handle : state.topLevel)
    {
        const WindowPtr other = Find(state, handle);
        if (other && other->parent == window->handle && !other->destroying)
            owned.push_back(handle);
    }
}

BOOL Destroy(HWND handle, bool sendDestroy)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr window = FindOrFail(state, handle);
    if (!window)
        return FALSE;
    // A window can be destroyed only by the thread that created it.
    if (window->threadId != GetCurrentThreadId())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A procedure may call DestroyWindow again while it handles the closing messages; the call
    // then succeeds without sending them twice.
    if (window->destroying)
        return TRUE;
    std::vector<WindowPtr> family;
    std::vector<HWND> owned;
    CollectFamily(state, window, family, owned);
    window->visible = false;
    // DestroyWindow takes the lock itself and runs window procedures, so it is released here.
    // Owned windows are gone before their owner gets WM_DESTROY.
    lock.unlock();
    for (HWND ownedHandle : owned)
        DestroyWindow(ownedHandle);
    lock.lock();
    // Skipped when WM_NCCREATE was refused: such a window never got WM_CREATE, so it gets
    // WM_NCDESTROY alone.
    if (sendDestroy)
    {
        for (const WindowPtr& member : family)
            SendUnlocked(lock, member->handle, WM_DESTROY, 0, 0);
    }
    // Runs backwards, so that children finish before their parents. For P with children A and B,
    // WM_DESTROY goes to P, A, B and WM_NCDESTROY to B, A, P.
    for (auto member = family.rbegin(); member != family.rend(); ++member)
        SendUnlocked(lock, (*member)->handle, WM_NCDESTROY, 0, 0);
    // Unlinked only after the last message, since the procedures may still look up any member of
    // the family by its handle.
    for (const WindowPtr& member : family)
        Unlink(state, member);
    if (window->child)
        RepaintUncovered(state, window->parent);
    return TRUE;
}

} // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    RECT placed{};
    const HWND window =
        MakeWindow(exStyle, className, style, x, y, width, height, parent, menu, instance, placed);
    if (!window)
        return nullptr;
    // The fields follow CREATESTRUCTW's own order, with height before width and y before x.
    // Position and size come from placed, so the procedure sees real numbers instead of
    // CW_USEDEFAULT; the style is the caller's, with WS_VISIBLE still in it.
    CREATESTRUCTW create{parameter,
                         instance,
                         menu,
                         parent,
                         placed.bottom - placed.top,
                         placed.right - placed.left,
                         placed.top,
                         placed.left,
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    // A result of 0 refuses the window.
    if (!SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)))
    {
        Destroy(window, false);
        return nullptr;
    }
    // Here only -1 refuses, and 0 means go on. The window has seen WM_CREATE by now, so it gets
    // the full destruction with WM_DESTROY.
    if (SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed its own window during WM_CREATE while still returning
    // success.
    if (!IsWindow(window))
        return nullptr;
    // where WM_CREATE left it: a window may have moved itself there
    RECT client = {};
    GetClientRect(window, &client);
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    POINT origin = {0, 0};
    // WM_MOVE carries the client area's origin, relative to the parent's client area for a child
    // and to the screen otherwise.
    if (style & WS_CHILD)
        MapWindowPoints(window, parent, &origin, 1);
    else
        ClientToScreen(window, &origin);
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    // Shown last, so the procedure already knows its size and position when WM_SHOWWINDOW arrives.
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    return Destroy(window, true);
}

// A window that is being destroyed can still be found here until Destroy unlinks it.
BOOL IsWindow(HWND window)
{
    State& state = TheState();
    Lock lock(state.lock);
    return Find(state, window) != nullptr;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

// For a top-level window this gives its owner, as both are kept in the same field.
HWND GetParent(HWND window)
{
    return WithWindow<HWND>(window, nullptr, [](State&, Window& found) { return found.parent; });
}

BOOL IsChild(HWND parent, HWND window)
{
    State& state = TheState();
    Lock lock(state.lock);
    return IsDescendant(state, parent, window);
}

// Returns whether the window was visible before, not whether the call succeeded, so FALSE is the
// normal answer when a hidden window is shown.
BOOL ShowWindow(HWND window, int command)
{
    const bool show = command != SW_HIDE;
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = FindOrFail(state, window);
    if (!found)
        return FALSE;
    const bool before = found->visible;
    // Recorded even if the window is already visible, so a later command can change it although
    // nothing is sent.
    if (show)
        found->shownInactive = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE;
    if (before == show)
        return before;
    found->visible = show;
    if (!show)
    {
        // A hidden window must not go on receiving input, so focus and capture are dropped if this
        // window or a descendant of it holds them.
        Queue& queue = *found->queue;
        if (queue.focus == window || IsDescendant(state, window, queue.focus))
            queue.focus = nullptr;
        if (queue.capture == window || IsDescendant(state, window, queue.capture))
            queue.capture = nullptr;
        if (found->child)
            RepaintUncovered(state, found->parent);
    }
    // The flag is changed first, so a procedure that asks during WM_SHOWWINDOW gets the new state.
    SendUnlocked(lock, window, WM_SHOWWINDOW, show, 0);
    lock.unlock();
    // Comes after the unlock, as the whole window needs painting once it appears.
    if (show)
        InvalidateRect(window, nullptr, TRUE);
    return before;
}

// Asks IsShown rather than reading the window's own flag, which is what ShowWindow returns. An
// unknown handle is simply not visible.
BOOL IsWindowVisible(HWND window)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = Find(state, window);
    return found && IsShown(state, *found);
}

// Returns nonzero if the window was disabled before. WM_ENABLE is sent only on a real change:
// enabling a disabled window twice sends it once and returns TRUE, then FALSE.
BOOL EnableWindow(HWND window, BOOL enable)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = FindOrFail(state, window);
    if (!found)
        return FALSE;
    const bool wasDisabled = !found->enabled;
    if (found->enabled != static_cast<bool>(enable))
    {
        found->enabled = enable;
        SendUnlocked(lock, window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    return WithWindow<BOOL>(window, FALSE,
                            [](State&, Window& found) { return found.enabled ? TRUE : FALSE; });
}

// The text calls are plain messages, so a window procedure can keep or make up its text in its own
// way.
BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    return static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND window, LPWSTR text, int capacity)
{
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window)
{
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    return WithWindow<LONG_PTR>(window, 0,
                                [index](State& state, Window& found) -> LONG_PTR
                                {
                                    switch (index)
                                    {
                                    case GWLP_WNDPROC:
                                        return reinterpret_cast<LONG_PTR>(found.procedure);
                                    case GWLP_HINSTANCE:
                                        return reinterpret_cast<LONG_PTR>(found.instance);
                                    case GWLP_HWNDPARENT:
                                        return reinterpret_cast<LONG_PTR>(found.parent);
                                    case GWLP_ID:
                                        return found.id;
                                    case GWL_STYLE:
                                        // Puts back the two bits that are kept as flags, so the
                                        // style reflects the present state and not the one at
                                        // creation.
                                        return found.style | (found.visible ? WS_VISIBLE : 0) |
                                               (found.enabled ? 0 : WS_DISABLED);
                                    case GWL_EXSTYLE:
                                        return found.exStyle;
                                    case GWLP_USERDATA:
                                        return found.userData;
                                    default:
                                        // Since 0 can be a real value, such as unset user data,
                                        // the last error marks an index that is not known.
                                        SetLastError(ERROR_INVALID_PARAMETER);
                                        return 0;
                                    }
                                });
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    // Read before the change, under a lock of its own. This call also sets the last error for an
    // index it does not know, which is why the switch below can ignore one silently.
    const LONG_PTR previous = GetWindowLongPtrW(window, index);
    WithWindow<bool>(window, false,
                     [index, value](State&, Window& found)
                     {
                         switch (index)
                         {
                         case GWLP_WNDPROC:
                             found.procedure = reinterpret_cast<WNDPROC>(value);
                             break;
                         case GWLP_ID:
                             found.id = static_cast<int>(value);
                             break;
                         case GWL_STYLE:
                             // The two state bits are dropped, so writing a style neither shows
                             // nor enables a window; ShowWindow and EnableWindow do that and send
                             // the messages that go with it.
                             found.style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED);
                             break;
                         case GWL_EXSTYLE:
                             found.exStyle = static_cast<DWORD>(value);
                             break;
                         case GWLP_USERDATA:
                             found.userData = value;
                             break;
                         default:
                             break;
                         }
                         return true;
                     });
    return previous;
}

// A top-level window has no control id, so it gives 0 even if one was stored through GWLP_ID.
int GetDlgCtrlID(HWND window)
{
    return WithWindow<int>(window, 0, [](State&, Window& found) { return found.child ? found.id : 0; });
}

HWND GetDlgItem(HWND parent, int id)
{
    return WithWindow<HWND>(parent, nullptr,
                            [id](State& state, Window& found) -> HWND
                            {
                                // Looks at direct children only, not at their children, and the
                                // first match wins if several share an id.
                                for (HWND handle : found.children)
                                {
                                    const WindowPtr child = Find(state, handle);
                                    if (child && child->id == id)
                                        return handle;
                                }
                                return nullptr;
                            });
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    // Written before the lookup, so the process id is filled in even for an unknown window; the
    // thread id of 0 is what shows the failure.
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = Find(state, window);
    return found ? found->threadId : 0;
}
