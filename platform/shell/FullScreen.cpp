/*
 * Keeps what the program last asked of the task bar, start icon, input button and input panel in
 * one process-wide record, which the calls here change and read under its mutex. The work area
 * does not depend on that record: it is worked out from the dpi and the screen size on each
 * request, so hiding the task bar does not enlarge it.
 */
#include "platform/shell/FullScreen.h"

#include "platform/shell/detail/WorkArea.h"
#include "platform/win/WinTypes.h"
#include "platform/kernel/LastError.h"
#include "platform/shell/SystemInfo.h"
#include "platform/window/SystemMetrics.h"

#include <mutex>

namespace
{

constexpr int kTaskBarAt96Dpi = 26;

struct ShellBars
{
    std::mutex lock;
    FullScreenState state{true, true, true};
    bool inputPanel = false;
};

ShellBars& Bars()
{
    static ShellBars bars;
    return bars;
}

void Apply(bool& shown, DWORD flags, DWORD show, DWORD hide)
{
    // The hide is applied before the show, so the show wins when both flags are set; with neither
    // flag the old value stays.
    if (flags & hide)
        shown = false;
    if (flags & show)
        shown = true;
}

} // namespace

BOOL SHFullScreen(HWND, DWORD flags)
{
    constexpr DWORD known = SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR | SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON |
                            SHFS_SHOWSTARTICON | SHFS_HIDESTARTICON;
    // Checked before anything is changed, so a call with one unknown flag leaves all three states
    // as they were.
    if (flags & ~known)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ShellBars& bars = Bars();
    std::lock_guard<std::mutex> guard(bars.lock);
    Apply(bars.state.taskBar, flags, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR);
    Apply(bars.state.startIcon, flags, SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON);
    Apply(bars.state.inputButton, flags, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON);
    return TRUE;
}

FullScreenState GetFullScreenState()
{
    ShellBars& bars = Bars();
    std::lock_guard<std::mutex> guard(bars.lock);
    return bars.state;
}

BOOL SipShowIM(DWORD flags)
{
    ShellBars& bars = Bars();
    std::lock_guard<std::mutex> guard(bars.lock);
    bars.inputPanel = (flags & SIPF_ON) != 0;
    return TRUE;
}

BOOL SipGetInfo(SIPINFO* info)
{
    if (!info || info->cbSize != sizeof(SIPINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *info = SIPINFO{sizeof(SIPINFO), 0, {}, {}, 0, nullptr};
    tovix::shell::WorkArea(info->rcVisibleDesktop);
    ShellBars& bars = Bars();
    std::lock_guard<std::mutex> guard(bars.lock);
    info->fdwFlags = bars.inputPanel ? SIPF_ON : 0;
    return TRUE;
}

namespace tovix::shell
{

bool WorkArea(RECT& area)
{
    const int dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
    // Multiplying before dividing keeps the integer result close: 192 dpi gives 26 * 192 / 96 =
    // 52, while dpi / 96 first would turn 120 dpi into a factor of 1.
    const int top = kTaskBarAt96Dpi * dpi / 96;
    area = RECT{0, top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return true;
}

} // namespace tovix::shell
