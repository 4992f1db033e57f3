/*
 * Keeps one invalid rectangle and an erase request per window and turns them into WM_PAINT
 * messages and device contexts. Invalidating widens the rectangle and notifies the window's queue;
 * FindPaint later picks a shown window whose rectangle is not empty and makes its message.
 * BeginPaint empties the rectangle and hands it out as the clip, and EndPaint releases the
 * context. A handler that neither begins a paint nor validates the area leaves its window due for
 * another WM_PAINT.
 */
#include "platform/window/Paint.h"

#include "platform/gdi/Regions.h"
#include "platform/window/Messages.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/detail/MessageFilter.h"
#include "platform/window/detail/Surfaces.h"

#include <algorithm>

namespace tovix::window
{
namespace
{

bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Intersection(const RECT& a, const RECT& b)
{
    // Rectangles that do not overlap give an inverted result, which IsEmpty catches: {0,0,10,10}
    // and {20,0,30,10} give {20,0,10,10}.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

RECT Union(const RECT& a, const RECT& b)
{
    // An empty `a` has to be dropped, since its zeros would stretch the result to the corner:
    // RECT{} with {50,50,60,60} would give {0,0,60,60}. `b` is not tested; Invalidate passes it
    // only when it is not empty.
    if (IsEmpty(a))
        return b;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT ClientRect(const Window& window)
{
    return RECT{0, 0, Width(window), Height(window)};
}

void Invalidate(Window& window, const RECT* rect, bool erase)
{
    const RECT area = rect ? Intersection(*rect, ClientRect(window)) : ClientRect(window);
    // An area wholly outside the client area changes nothing: no erase request is recorded and the
    // queue is not notified.
    if (IsEmpty(area))
        return;
    window.invalid = Union(window.invalid, area);
    // An erase request sticks: a later invalidation without one does not cancel it.
    window.erase = window.erase || erase;
    Notify(*window.queue);
}

// What stays invalid once `valid` is taken off `invalid`, as one rectangle.
RECT Remaining(const RECT& invalid, const RECT& valid)
{
    // Only a cut that leaves one rectangle shrinks the area. From {0,0,100,50}, valid {0,0,100,20}
    // leaves {0,20,100,50}, while {0,20,100,30} touches neither top nor bottom and leaves it
    // whole. The max and min below keep a valid area lying beyond the edge from widening the
    // result.
    const bool coversWidth = valid.left <= invalid.left && valid.right >= invalid.right;
    const bool coversHeight = valid.top <= invalid.top && valid.bottom >= invalid.bottom;
    RECT left = invalid;
    if (coversWidth && coversHeight)
        return RECT{};
    if (coversWidth && valid.top <= invalid.top)
        left.top = std::max(left.top, valid.bottom);
    else if (coversWidth && valid.bottom >= invalid.bottom)
        left.bottom = std::min(left.bottom, valid.top);
    else if (coversHeight && valid.left <= invalid.left)
        left.left = std::max(left.left, valid.right);
    else if (coversHeight && valid.right >= invalid.right)
        left.right = std::min(left.right, valid.left);
    return IsEmpty(left) ? RECT{} : left;
}

// Takes the invalid area and the erase request for BeginPaint.
RECT TakeInvalid(Window& window, bool& erase)
{
    const RECT area = window.invalid;
    erase = window.erase;
    // Cleared before any drawing, so an invalidation made during the paint counts as new and
    // brings another WM_PAINT.
    window.invalid = RECT{};
    window.erase = false;
    return area;
}

} // namespace

bool HiddenUnderChild(State& state, const Window& window)
{
    // One child has to cover the whole client area by itself; two children covering half each do
    // not count. The child's rectangle is compared in this window's client coordinates.
    for (HWND handle : window.children)
    {
        const WindowPtr child = Find(state, handle);
        if (child && child->visible && !child->destroying && child->rect.left <= 0 && child->rect.top <= 0 &&
            child->rect.right >= Width(window) && child->rect.bottom >= Height(window))
            return true;
    }
    return false;
}

void RepaintUncovered(State& state, HWND parent)
{
    // A window without pixels may have had its area validated by a paint that drew nothing, so it
    // is invalidated whole, with erasing, once no child covers it. A window that has pixels is
    // left alone.
    const WindowPtr window = Find(state, parent);
    if (window && window->surface.pixels.empty() && !HiddenUnderChild(state, *window))
        Invalidate(*window, nullptr, true);
}

bool FindPaint(State& state, const Queue& queue, const MessageFilter& filter, MSG& message)
{
    if (!filter.TakesNumber(WM_PAINT))
        return false;
    // The scan runs to the end because the lowest matching handle is wanted, not the first one
    // met.
    HWND first = nullptr;
    for (const auto& [handle, window] : state.windows)
    {
        if (window->threadId != queue.threadId || IsEmpty(window->invalid) || !IsShown(state, *window) ||
            !filter.TakesWindow(state, handle))
            continue;
        // Windows made first (parents before their children) paint first.
        if (!first || reinterpret_cast<std::uintptr_t>(handle) < reinterpret_cast<std::uintptr_t>(first))
            first = handle;
    }
    if (!first)
        return false;
    message = MadeMessage(state, first, WM_PAINT, 0, 0);
    return true;
}

} // namespace tovix::window

using namespace tovix::window;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (window)
    {
        return WithWindow<BOOL>(window, FALSE,
                                [rect, erase](State&, Window& found)
                                {
                                    Invalidate(found, rect, erase);
                                    return TRUE;
                                });
    }
    State& state = TheState();
    Lock lock(state.lock);
    // The same `rect` is clipped to each window's own client area in turn, whichever thread owns
    // the window.
    for (const auto& [handle, found] : state.windows)
        Invalidate(*found, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    return WithWindow<BOOL>(window, FALSE,
                            [rect](State&, Window& found)
                            {
                                found.invalid = rect ? Remaining(found.invalid, *rect) : RECT{};
                                // The erase request ends with the last of the invalid area;
                                // otherwise it would carry over to a later invalidation that did
                                // not ask for it.
                                found.erase = found.erase && !IsEmpty(found.invalid);
                                return TRUE;
                            });
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL)
{
    return WithWindow<BOOL>(window, FALSE,
                            [rect](State&, Window& found)
                            {
                                if (rect)
                                    *rect = found.invalid;
                                return IsEmpty(found.invalid) ? FALSE : TRUE;
                            });
}

BOOL UpdateWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    // A hidden window keeps its invalid area, and the answer is still TRUE.
    if (GetUpdateRect(window, nullptr, FALSE) && IsWindowVisible(window))
        SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    *paint = PAINTSTRUCT{};
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = FindOrFail(state, window);
    if (!found)
        return nullptr;
    bool erase = false;
    paint->rcPaint = TakeInvalid(*found, erase);
    // NOTE: a window that has not drawn yet and lies whole under a child of its own (a frame under its view)
    // makes no pixels for a paint none of which would show; it paints once something of it shows.
    if (found->surface.pixels.empty() && HiddenUnderChild(state, *found))
        paint->hdc = NewUnseenPaintDC(found->surface);
    else
    {
        EnsureSurface(found->surface, Width(*found), Height(*found));
        paint->hdc = NewPaintDC(found->surface);
    }
    // The lock goes before WM_ERASEBKGND is sent, because the window procedure may call back into
    // functions here that take it.
    lock.unlock();
    // Clipping comes before the erase, so the background is erased only inside rcPaint. With
    // nothing invalid, rcPaint is empty and the clip lets nothing through.
    if (paint->hdc)
        IntersectClipRect(paint->hdc, paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right,
                          paint->rcPaint.bottom);
    if (erase)
        paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    State& state = TheState();
    Lock lock(state.lock);
    // The handler may have destroyed its window while painting; there is then no surface to
    // release from, and the answer is TRUE all the same.
    if (const WindowPtr found = Find(state, window); found && paint)
        ReleasePaintDC(found->surface, paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window)
{
    State& state = TheState();
    Lock lock(state.lock);
    if (!window)
    {
        EnsureSurface(state.desktop, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), kDesktop);
        return SurfaceDC(state.desktop);
    }
    const WindowPtr found = FindOrFail(state, window);
    if (!found)
        return nullptr;
    EnsureSurface(found->surface, Width(*found), Height(*found));
    return SurfaceDC(found->surface);
}

int ReleaseDC(HWND window, HDC dc)
{
    State& state = TheState();
    Lock lock(state.lock);
    // Nothing is freed here: the handle is only compared with the one the surface holds.
    if (!window)
        return dc && dc == state.desktop.dc ? 1 : 0;
    const WindowPtr found = Find(state, window);
    return found && dc && dc == found->surface.dc ? 1 : 0;
}
