#pragma once

// The display orientation as the phone's display-settings call reports and changes it. The orientation is
// kept for the process; on its side the screen's width and height swap.

#include "platform/win/WinTypes.h"

constexpr DWORD DM_DISPLAYORIENTATION = 0x00800000;
constexpr DWORD DMDO_0 = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
constexpr DWORD DMDO_270 = 4;

// CDS_TEST asks for the current settings into the record; 0 applies the record.
constexpr DWORD CDS_TEST = 0x00000002;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_BADMODE = -2;

// The fields of the display mode record that the phone's programs use.
struct DEVMODEW
{
    DWORD dmSize = sizeof(DEVMODEW);
    DWORD dmFields = 0;
    DWORD dmDisplayOrientation = DMDO_0;
};

// Only the orientation field is served: with CDS_TEST it is read into the record, without it the record's
// orientation becomes the display's. DISP_CHANGE_BADMODE for a record without the orientation field or with
// an orientation outside DMDO_0..DMDO_270.
LONG ChangeDisplaySettingsExW(LPCWSTR device, DEVMODEW* mode, HWND window, DWORD flags, LPVOID parameter);
