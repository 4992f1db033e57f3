/*
 * Takes the screen size before and after the turn, collects under the state lock the top-level
 * windows that spanned the old width, then resizes them once the lock is released. If the turn
 * leaves the size as it was, no window is touched.
 */
#include "platform/window/ScreenTurn.h"

#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"
#include "platform/window/detail/ScreenGeometry.h"
#include "platform/window/detail/WindowState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tovix::window
{

void TurnScreen(bool sideways)
{
    const int oldWidth = GetSystemMetrics(SM_CXSCREEN);
    const int oldHeight = GetSystemMetrics(SM_CYSCREEN);
    SetScreenSideways(sideways);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width == oldWidth && height == oldHeight)
        return;
    std::vector<std::pair<HWND, RECT>> spanning;
    {
        State& state = TheState();
        Lock lock(state.lock);
        for (HWND handle : state.topLevel)
        {
            const WindowPtr window = Find(state, handle);
            if (window && window->rect.left == 0 && window->rect.right == oldWidth)
                spanning.emplace_back(handle, window->rect);
        }
    }
    // Resized outside the lock: each answers WM_SIZE on its own procedure.
    for (const auto& [handle, rect] : spanning)
    {
        // Keeps the gap below the window: when the height goes from 320 to 240, a bottom of 294
        // becomes 240 - (320 - 294) = 214. If that lies above the kept top, the height passed is
        // 0.
        const int bottom = height - (oldHeight - rect.bottom);
        SetWindowPos(handle, nullptr, 0, rect.top, width, std::max(0, bottom - static_cast<int>(rect.top)),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace tovix::window
