/*
 * Moves, sizes and restacks windows and converts between client and screen coordinates.
 * SetWindowPos does the changing: it updates the rectangle and the sibling order under the State
 * lock, then tells the window and has it repainted; MoveWindow is a shorthand for it. Screen
 * positions come from ClientOrigin, which MapWindowPoints, GetWindowRect and HitTest share.
 * Sibling lists run from bottom to top, so a search for the topmost window goes backwards.
 */
#include "platform/window/Paint.h"
#include "platform/window/Window.h"

#include "platform/window/detail/Surfaces.h"
#include "platform/window/detail/WindowState.h"

#include <algorithm>

using namespace tovix::window;

namespace
{

// The right and bottom edges are outside, so a point on the border of two adjoining windows
// belongs to just one.
bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Call with the lock held. A child is moved within its parent's list, another window within the
// top-level list.
void Restack(State& state, Window& window, HWND insertAfter)
{
    std::vector<HWND>* siblings = &state.topLevel;
    if (window.child)
    {
        const WindowPtr parent = Find(state, window.parent);
        if (!parent)
            return;
        siblings = &parent->children;
    }
    // Taken out before the search below, since erasing would invalidate the position found. It
    // also means that a window placed after itself is not found and goes on top.
    siblings->erase(std::remove(siblings->begin(), siblings->end(), window.handle), siblings->end());
    // Siblings run bottom to top, so "after" a window in the phone's top-down order is just below it here.
    const auto above = std::find(siblings->begin(), siblings->end(), insertAfter);
    // An unknown insertAfter counts as on top. Example: to put A after C in [A, B, C], the list
    // becomes [B, C] and then [B, A, C], with A just below C.
    const bool onTop = insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
                       insertAfter == HWND_NOTOPMOST || above == siblings->end();
    if (insertAfter == HWND_BOTTOM)
        siblings->insert(siblings->begin(), window.handle);
    else
        siblings->insert(onTop ? siblings->end() : above, window.handle);
    // Raising or lowering a window could leave its owned windows beneath it, so they are lifted
    // again.
    if (!window.child)
        LiftOwnedWindows(state, window.handle);
}

// The deepest shown and enabled window under a screen point among `handles` (bottom to top) and below.
HWND HitTest(State& state, const std::vector<HWND>& handles, POINT point)
{
    for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle)
    {
        const WindowPtr window = Find(state, *handle);
        // Skips the children too: nothing inside a hidden or disabled window can be hit. A
        // disabled child lets the point fall to its parent.
        if (!window || !window->visible || !window->enabled)
            continue;
        const POINT origin = ClientOrigin(state, *window);
        const RECT onScreen{origin.x, origin.y, origin.x + Width(*window), origin.y + Height(*window)};
        if (!Contains(onScreen, point))
            continue;
        // Children are tried only for points inside their parent, so a part sticking out of it is
        // not hit.
        const HWND child = HitTest(state, window->children, point);
        return child ? child : window->handle;
    }
    return nullptr;
}

} // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = FindOrFail(state, window);
    if (!found)
        return FALSE;
    const RECT before = found->rect;
    RECT after = before;
    if (!(flags & SWP_NOMOVE))
        after = RECT{x, y, x + Width(*found), y + Height(*found)};
    // Anchored at the corner set just above, so it must follow the move: x 10, y 20, width 30,
    // height 40 give {10, 20, 40, 60}. Negative sizes become 0.
    if (!(flags & SWP_NOSIZE))
        after.right = after.left + std::max(width, 0), after.bottom = after.top + std::max(height, 0);
    if (!(flags & SWP_NOZORDER))
        Restack(state, *found, insertAfter);
    found->rect = after;
    const bool moved = after.left != before.left || after.top != before.top;
    const bool sized =
        Width(*found) != before.right - before.left || Height(*found) != before.bottom - before.top;
    // Done before the window is told, so its handlers already find a surface of the new size.
    if (sized)
        ResizeSurface(found->surface, Width(*found), Height(*found));
    // A change of stacking order alone sends no WM_WINDOWPOSCHANGED.
    if (moved || sized)
    {
        // Holds the resulting place and size, not the arguments, and the flags are corrected below
        // to say what really changed; DefWindowProcW relies on them.
        WINDOWPOS position{window, insertAfter, after.left, after.top, Width(*found), Height(*found), flags};
        if (!moved)
            position.flags |= SWP_NOMOVE;
        if (!sized)
            position.flags |= SWP_NOSIZE;
        // Sent without the lock, because the window's procedure may call back into functions here
        // that take it.
        SendUnlocked(lock, window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
        // A child that moved or shrank uncovers part of its parent, which has to be drawn again.
        if (found->child)
            RepaintUncovered(state, found->parent);
    }
    // The calls below are made without the lock.
    lock.unlock();
    if ((moved || sized) && !(flags & SWP_NOREDRAW))
        InvalidateRect(window, nullptr, TRUE);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOW);
    // Comes after showing, so with both flags set the window ends up hidden.
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    // The null insertAfter has no effect because of SWP_NOZORDER.
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Starts at 0, 0 and has the same size as the GetWindowRect answer: windows here have no frame
// around the client area.
BOOL GetClientRect(HWND window, RECT* rect)
{
    return rect && WithWindow<BOOL>(window, FALSE,
                                    [rect](State&, Window& found)
                                    {
                                        *rect = RECT{0, 0, Width(found), Height(found)};
                                        return TRUE;
                                    });
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    return rect &&
           WithWindow<BOOL>(
               window, FALSE,
               [rect](State& state, Window& found)
               {
                   const POINT origin = ClientOrigin(state, found);
                   *rect = RECT{origin.x, origin.y, origin.x + Width(found), origin.y + Height(found)};
                   return TRUE;
               });
}

// Adds the origin of `from` and subtracts that of `to`; null stands for the screen and adds
// nothing. From a window at (10, 20) to one at (4, 5), points shift by (6, 15).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    State& state = TheState();
    Lock lock(state.lock);
    POINT shift{0, 0};
    for (const auto& [handle, sign] : {std::pair{from, 1}, std::pair{to, -1}})
    {
        if (!handle)
            continue;
        const WindowPtr window = FindOrFail(state, handle);
        // Leaves before the loop below, so the points are untouched on failure.
        if (!window)
            return 0;
        const POINT origin = ClientOrigin(state, *window);
        shift.x += sign * origin.x;
        shift.y += sign * origin.y;
    }
    for (UINT index = 0; index < count; ++index)
    {
        points[index].x += shift.x;
        points[index].y += shift.y;
    }
    // A shift of zero also returns 0; the cleared error tells it from a failure.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(shift.x), static_cast<WORD>(shift.y));
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    // Tested here because the result of MapWindowPoints does not clearly tell failure from a zero
    // shift.
    if (!point || !IsWindow(window))
        return FALSE;
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    if (!point || !IsWindow(window))
        return FALSE;
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    State& state = TheState();
    Lock lock(state.lock);
    return HitTest(state, state.topLevel, point);
}
