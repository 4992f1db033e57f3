#include "platform/window/Window.h"

#include "platform/window/Messages.h"
#include "platform/window/detail/RemoteWindows.h"
#include "platform/window/detail/WindowState.h"

#include <algorithm>

using namespace tovix::window;

namespace
{

HWND Unmarked(HWND window)
{
    return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1});
}

} // namespace

BOOL SetForegroundWindow(HWND window)
{
    // The low bit asks for the window's owned pop-ups to come forward too, which they always do here.
    window = Unmarked(window);
    if (IsRemoteWindow(window))
        return ForegroundRemote(window);
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr target = TopLevelOf(state, FindOrFail(state, window));
    if (!target)
        return FALSE;
    const WindowPtr previous = Foreground(state);
    auto& order = state.topLevel;
    order.erase(std::remove(order.begin(), order.end(), target->handle), order.end());
    order.push_back(target->handle);
    LiftOwnedWindows(state, target->handle);
    // A pop-up of its own shown over it (a modal dialog) is the window that is active then.
    WindowPtr activated = target;
    for (auto handle = order.rbegin(); *handle != target->handle; ++handle)
    {
        if (const WindowPtr above = Find(state, *handle); above && above->visible)
        {
            activated = above;
            break;
        }
    }
    if (previous == activated)
        return TRUE;
    const HWND previousHandle = previous ? previous->handle : nullptr;
    if (previousHandle)
        SendUnlocked(lock, previousHandle, WM_ACTIVATE, WA_INACTIVE,
                     reinterpret_cast<LPARAM>(activated->handle));
    SendUnlocked(lock, activated->handle, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previousHandle));
    return TRUE;
}

HWND GetForegroundWindow()
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr foreground = Foreground(state);
    return foreground ? foreground->handle : nullptr;
}
