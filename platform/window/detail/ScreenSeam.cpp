/*
 * Builds one picture of the screen from the pixels each window has drawn, and turns pen and key
 * input into messages on the window threads' queues. Pictures are painted bottom to top, so later
 * windows cover earlier ones, while text searches run top to bottom, so the topmost match wins.
 * Input picks its target through the foreground window's queue (capture for the pen, focus for
 * keys) and is posted, not sent, so the caller never waits for a window procedure. The functions
 * that use the window state take its lock themselves, so call them without it; the helpers expect
 * it held.
 */
#include "platform/window/detail/ScreenSeam.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/detail/Classes.h"
#include "platform/window/detail/HotKeyTable.h"
#include "platform/window/detail/MessageFilter.h"
#include "platform/window/detail/Surfaces.h"

#include "platform/gdi/detail/DrawnTexts.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace tovix::window
{
namespace
{

// Rows are `width` words apart with no padding. Compose writes without further checks, so the clip
// it is first given must lie within these bounds.
struct Canvas
{
    std::vector<std::uint32_t>& pixels;
    int width;
    int height;
};

// Copies a window's surface at `origin`, within `clip` (screen coordinates), then its children within it.
void Compose(State& state, const Window& window, const RECT& clip, Canvas& canvas)
{
    if (!window.visible)
        return;
    const POINT origin = ClientOrigin(state, window);
    // The part of the window inside the clip, right and bottom exclusive: a 100 x 50 window at
    // (10, 20) on a 240 x 320 screen gives {10, 20, 110, 70}.
    const RECT shown{std::max(clip.left, origin.x), std::max(clip.top, origin.y),
                     std::min(clip.right, origin.x + Width(window)),
                     std::min(clip.bottom, origin.y + Height(window))};
    // Children are clipped to this same rectangle, so leaving here drops nothing that could show.
    if (shown.right <= shown.left || shown.bottom <= shown.top)
        return;
    const Surface& surface = window.surface;
    for (int y = shown.top; y < shown.bottom; ++y)
    {
        std::uint32_t* row = &canvas.pixels[static_cast<std::size_t>(y) * canvas.width];
        const int sourceY = y - origin.y;
        // The surface can be missing (the window never drew) or shorter than the window; such rows
        // show as unpainted instead of reading past the pixels.
        if (surface.pixels.empty() || sourceY >= surface.height)
        {
            std::fill(row + shown.left, row + shown.right, kUnpainted);
            continue;
        }
        // The surface may also be narrower than the window. With origin x 10, a window 100 wide
        // and a surface 80 wide, columns 10 to 89 are copied and 90 to 109 are filled as
        // unpainted.
        const int right = std::min<int>(shown.right, origin.x + surface.width);
        const std::uint32_t* source =
            &surface.pixels[static_cast<std::size_t>(sourceY) * surface.width + (shown.left - origin.x)];
        if (right > shown.left)
            std::memcpy(row + shown.left, source, static_cast<std::size_t>(right - shown.left) * 4);
        // When the surface ends left of the clip, `right` is less than shown.left; the maximum
        // keeps the fill from starting outside the clip.
        std::fill(row + std::max(right, static_cast<int>(shown.left)), row + shown.right, kUnpainted);
    }
    // Children come after the window's own pixels and in bottom to top order, so each covers what
    // lies beneath it.
    for (HWND handle : window.children)
    {
        if (const WindowPtr child = Find(state, handle))
            Compose(state, *child, shown, canvas);
    }
}

void ComposeDesktop(const Surface& desktop, Canvas& canvas)
{
    if (desktop.pixels.empty())
        return;
    // Only the overlap of desktop and canvas is copied; beyond a smaller desktop the canvas keeps
    // the kDesktop fill from ComposeScreen.
    const int width = std::min(desktop.width, canvas.width);
    for (int y = 0; y < std::min(desktop.height, canvas.height); ++y)
        std::memcpy(&canvas.pixels[static_cast<std::size_t>(y) * canvas.width],
                    &desktop.pixels[static_cast<std::size_t>(y) * desktop.width],
                    static_cast<std::size_t>(width) * 4);
}

// Posts to the window's own queue (lock held).
bool PostTo(State& state, const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return false;
    window->queue->posted.push_back(MadeMessage(state, window->handle, message, wParam, lParam));
    // Without this a thread already waiting on the queue would sleep on with the message in it.
    Notify(*window->queue);
    return true;
}

// Whether the window is in the foreground: its top-level window is the foreground window, or the window
// owns it (its menu bar).
bool InForeground(State& state, const WindowPtr& window, const WindowPtr& foreground)
{
    // A top-level window's `parent` is its owner, so the second test accepts the direct owner of
    // the foreground window, but not an owner further up.
    return TopLevelOf(state, window) == foreground || foreground->parent == window->handle;
}

// The latest registration of the key whose window is in the foreground, if any.
std::optional<HotKey> ForegroundHotKey(State& state, const WindowPtr& foreground, UINT key)
{
    for (const HotKey& hotKey : HotKeysOf(key))
        if (const WindowPtr window = Find(state, hotKey.window);
            window && InForeground(state, window, foreground))
            return hotKey;
    return std::nullopt;
}

UINT PenMessage(PenAction action)
{
    switch (action)
    {
    case PenAction::Down:
        return WM_LBUTTONDOWN;
    case PenAction::Move:
        return WM_MOUSEMOVE;
    default:
        return WM_LBUTTONUP;
    }
}

// The window keeps only its class atom, which goes to FindClass in the pointer form Windows uses
// for atoms in place of a name. An unknown class counts as not taking double taps.
bool TakesDoubleTaps(State& state, const Window& window)
{
    const WindowClass* found =
        FindClass(state, reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(window.atom)));
    return found && (found->style & CS_DBLCLKS) != 0;
}

// A pen down's message: WM_LBUTTONDBLCLK when it is the second of a double tap on a window that takes them.
// A double tap's own down does not start another one.
UINT PenDownMessage(State& state, const Window& target, POINT screenPoint)
{
    if (!TakesDoubleTaps(state, target))
        return WM_LBUTTONDOWN;
    const ULONGLONG now = kernel::CurrentClock().Ticks();
    LastPenDown& last = state.lastDown;
    // Same window, at most 500 ms apart, and within half the double-click box on either side of
    // the first point. Downs at ticks 1000 and 1500 pair up; 1000 and 1501 do not, and the later
    // one becomes a new first down.
    const bool second = last.window == target.handle && now - last.tick <= kDoubleClickTime &&
                        std::abs(screenPoint.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                        std::abs(screenPoint.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // Clearing the record after a pair makes a quick third down a plain WM_LBUTTONDOWN that may
    // begin the next pair.
    last = second ? LastPenDown{} : LastPenDown{target.handle, now, screenPoint};
    return second ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

// The text in the window or a child over it, topmost first, within `clip` (screen coordinates).
bool FindIn(State& state, const Window& window, const RECT& clip, const std::u16string& text, POINT& middle)
{
    if (!window.visible)
        return false;
    const POINT origin = ClientOrigin(state, window);
    const RECT shown{std::max(clip.left, origin.x), std::max(clip.top, origin.y),
                     std::min(clip.right, origin.x + Width(window)),
                     std::min(clip.bottom, origin.y + Height(window))};
    // Children lie over their parent, so they are searched before its own pixels, the last in the
    // list first.
    for (auto child = window.children.rbegin(); child != window.children.rend(); ++child)
    {
        const WindowPtr found = Find(state, *child);
        if (found && FindIn(state, *found, shown, text, middle))
            return true;
    }
    RECT box{};
    if (window.surface.pixels.empty() || !gdi::FindDrawnText(window.surface.pixels.data(), text, box))
        return false;
    // The box is in surface coordinates: with origin (10, 40) and box {20, 10, 60, 30} the middle
    // is (50, 60). Only this point has to lie in the shown part, so text cut at an edge still
    // counts while its middle shows. `middle` is written before that test, so use it only after
    // true.
    middle = POINT{origin.x + (box.left + box.right) / 2, origin.y + (box.top + box.bottom) / 2};
    return middle.x >= shown.left && middle.x < shown.right && middle.y >= shown.top &&
           middle.y < shown.bottom;
}

} // namespace

// Switch this on before the windows draw the texts to look for: FindShownText can find only what
// was remembered.
void RememberShownTexts(bool on)
{
    gdi::SwitchTextMemory(on);
}

bool FindShownText(const std::u16string& text, POINT& middle)
{
    State& state = TheState();
    Lock lock(state.lock);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (auto handle = state.topLevel.rbegin(); handle != state.topLevel.rend(); ++handle)
    {
        const WindowPtr window = Find(state, *handle);
        if (window && FindIn(state, *window, screen, text, middle))
            return true;
    }
    return false;
}

std::vector<std::uint32_t> ComposeScreen(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0),
                                      kDesktop);
    Canvas canvas{pixels, width, height};
    State& state = TheState();
    // Held until the picture is complete, so that no window is moved, resized or unlinked between
    // two layers.
    Lock lock(state.lock);
    ComposeDesktop(state.desktop, canvas);
    const RECT screen{0, 0, width, height};
    for (HWND handle : state.topLevel)
    {
        if (const WindowPtr window = Find(state, handle))
            Compose(state, *window, screen, canvas);
    }
    return pixels;
}

bool DeliverPen(PenAction action, POINT screenPoint)
{
    // Asked before the lock is taken: the mutex is not recursive, and a public window call may
    // lock it itself.
    const HWND under = WindowFromPoint(screenPoint);
    State& state = TheState();
    Lock lock(state.lock);
    // The pen's position is kept even when no window takes the message.
    state.pen = screenPoint;
    const WindowPtr foreground = Foreground(state);
    // A capture wins wherever the pen is, so a drag that leaves the window still reaches it. Only
    // the foreground window's thread is asked for one.
    WindowPtr target = foreground ? Find(state, foreground->queue->capture) : nullptr;
    if (!target)
        target = Find(state, under);
    if (!target)
        return false;
    const POINT origin = ClientOrigin(state, *target);
    const UINT message =
        action == PenAction::Down ? PenDownMessage(state, *target, screenPoint) : PenMessage(action);
    // Client coordinates go into two 16-bit halves: with origin (10, 40), the point (25, 100)
    // becomes (15, 60). Under capture they can be negative; x 5 gives -5, stored as 0xFFFB, so the
    // receiver must read them as signed.
    return PostTo(state, target, message, action == PenAction::Up ? 0 : MK_LBUTTON,
                  MAKELPARAM(screenPoint.x - origin.x, screenPoint.y - origin.y));
}

bool DeliverKey(UINT message, WPARAM key)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr foreground = Foreground(state);
    if (!foreground)
        return false;
    // WM_CHAR never triggers a hot key, since its value is a character and not a virtual key.
    if (message == WM_KEYDOWN || message == WM_KEYUP)
    {
        if (const std::optional<HotKey> hotKey = ForegroundHotKey(state, foreground, static_cast<UINT>(key)))
        {
            // A key up is reported only to a registration with MOD_KEYUP. Otherwise it is
            // swallowed here, so the focus window does not see an up whose down went to the hot
            // key.
            if (message == WM_KEYUP && !(hotKey->modifiers & MOD_KEYUP))
                return true; // taken, with nothing to tell
            const int modifiers = message == WM_KEYUP ? static_cast<int>(MOD_KEYUP) : 0;
            return PostTo(state, Find(state, hotKey->window), WM_HOTKEY, static_cast<WPARAM>(hotKey->id),
                          MAKELPARAM(modifiers, static_cast<int>(key)));
        }
    }
    WindowPtr target = Find(state, foreground->queue->focus);
    // A disabled focus window gets no keys; they go to the foreground window instead, as they do
    // when there is no focus.
    if (!target || !target->enabled)
        target = foreground;
    // lParam: a repeat count of 1; a key going up has its previous-state and transition bits set.
    const LPARAM keyData = message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001u) : 1;
    return PostTo(state, target, message, key, keyData);
}

bool QuitProgram(DWORD threadId, int exitCode)
{
    State& state = TheState();
    Lock lock(state.lock);
    // The given thread is left out here and quit last, so that inner modal loops are told first.
    // These quits stand even when the thread turns out to have no queue and the result is false.
    for (const auto& [thread, queue] : state.queues)
    {
        if (queue->modalLoops > 0 && thread != threadId)
            Quit(*queue, exitCode);
    }
    const auto found = state.queues.find(threadId);
    if (found == state.queues.end())
        return false;
    Quit(*found->second, exitCode);
    return true;
}

void SetPumpHook(DWORD threadId, void (*hook)())
{
    State& state = TheState();
    Lock lock(state.lock);
    state.pumpHook = hook;
    state.pumpHookThread = hook ? threadId : 0;
    // Drops a wake-up the previous hook asked for, so it does not carry over to the new one.
    state.pumpWakeAt = 0;
}

void WakePumpIn(DWORD milliseconds)
{
    State& state = TheState();
    Lock lock(state.lock);
    // A later call replaces the earlier time. At least 1 ms is added because 0 in pumpWakeAt means
    // no wake-up, and tick 0 plus 0 would read as that.
    state.pumpWakeAt = kernel::CurrentClock().Ticks() + std::max<DWORD>(milliseconds, 1);
}

bool WindowPixels(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = Find(state, window);
    if (!found || found->surface.pixels.empty())
        return false;
    // Copied under the lock, so the caller's picture stays whole while the window draws on. On
    // false the three outputs are left untouched.
    pixels = found->surface.pixels;
    width = found->surface.width;
    height = found->surface.height;
    return true;
}

} // namespace tovix::window
