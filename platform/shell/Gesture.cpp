#include "platform/shell/Gesture.h"

#include "platform/kernel/Kernel.h"
#include "platform/window/Messages.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"

#include <cstdlib>

namespace
{

constexpr int kHoldReachAt96Dpi = 5;

bool WithinReach(POINT down, POINT now)
{
    const int reach = kHoldReachAt96Dpi * GetDeviceCaps(nullptr, LOGPIXELSX) / 96;
    return std::abs(now.x - down.x) <= reach && std::abs(now.y - down.y) <= reach;
}

enum class Hold
{
    Going,
    Ended,
};

// Looks at the pen messages waiting; the moves within reach are taken.
Hold CheckQueuedPen(POINT screenDown)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
    {
        if (message.message != WM_MOUSEMOVE || !WithinReach(screenDown, message.pt))
            return Hold::Ended;
        PeekMessageW(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    }
    return Hold::Going;
}

// The timers keep running meanwhile (a pen scripted on the screen's thread comes through one).
void RunDueTimers()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
    {
        // WM_QUIT passes every filter: kept, it ends the wait (as any message but a move does) and the loops
        if (message.message == WM_QUIT)
        {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchMessageW(&message);
    }
}

} // namespace

DWORD SHRecognizeGesture(SHRGINFO* info)
{
    if (!info || info->cbSize != sizeof(SHRGINFO) || info->dwFlags != SHRG_RETURNCMD ||
        !IsWindow(info->hwndClient))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    POINT screenDown = info->ptDown;
    ClientToScreen(info->hwndClient, &screenDown);
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (CheckQueuedPen(screenDown) == Hold::Ended)
            return 0;
        const DWORD held = GetTickCount() - start;
        if (held >= kTapAndHoldTime)
            return GN_CONTEXTMENU;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kTapAndHoldTime - held, QS_MOUSE | QS_TIMER);
        RunDueTimers();
    }
}
