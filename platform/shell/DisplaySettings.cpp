/*
 * Keeps the display's orientation in one process-wide atomic, which the display-settings call
 * either reports or replaces after checking the record, telling the window layer whether the
 * screen now lies on its side.
 */
#include "platform/shell/DisplaySettings.h"

#include "platform/window/ScreenTurn.h"

#include <atomic>

namespace
{

std::atomic<DWORD>& Orientation()
{
    static std::atomic<DWORD> orientation{DMDO_0};
    return orientation;
}

bool IsOrientation(DWORD value)
{
    return value == DMDO_0 || value == DMDO_90 || value == DMDO_180 || value == DMDO_270;
}

} // namespace

LONG ChangeDisplaySettingsExW(LPCWSTR, DEVMODEW* mode, HWND, DWORD flags, LPVOID)
{
    if (!mode || !(mode->dmFields & DM_DISPLAYORIENTATION))
        return DISP_CHANGE_BADMODE;
    if (flags & CDS_TEST)
    {
        mode->dmDisplayOrientation = Orientation().load();
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!IsOrientation(mode->dmDisplayOrientation))
        return DISP_CHANGE_BADMODE;
    Orientation().store(mode->dmDisplayOrientation);
    // DMDO_90 and DMDO_270 both pass true, so only the stored value tells the two sideways
    // positions apart.
    tovix::window::TurnScreen(mode->dmDisplayOrientation == DMDO_90 ||
                              mode->dmDisplayOrientation == DMDO_270);
    return DISP_CHANGE_SUCCESSFUL;
}
