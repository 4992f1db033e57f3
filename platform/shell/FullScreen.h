#pragma once

// The shell's task bar (the strip at the top of the screen with the start icon) and the input panel's
// button, as the program's full-screen calls leave them. The task bar is shown when the program starts; its
// height is 26 pixels at 96 dpi, in proportion to the dpi. The work area (SPI_GETWORKAREA) is the screen
// below the task bar's strip, whether it is shown or not, as on the phone. Nothing of it is drawn here.

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

// Shows or hides the task bar, the start icon and the input panel's button as the flags say (a show and a
// hide of the same thing: the show wins); the window is the caller's frame. FALSE with
// ERROR_INVALID_PARAMETER for a flag outside these.
BOOL SHFullScreen(HWND window, DWORD flags);

constexpr UINT SPI_GETWORKAREA = 48;

// Where the state of the task bar and the button stands, for tests and the screen.
struct FullScreenState
{
    bool taskBar;
    bool startIcon;
    bool inputButton;
};
FullScreenState GetFullScreenState();

constexpr DWORD SIPF_OFF = 0x0;
constexpr DWORD SIPF_ON = 0x1;

// Opens or closes the input panel (the on-screen keyboard); there is none to draw here, so only its state
// is kept: TRUE.
BOOL SipShowIM(DWORD flags);

// WM_SETTINGCHANGE's flag when the input panel changed.
constexpr UINT SPI_SETSIPINFO = 224;

struct SIPINFO
{
    DWORD cbSize;
    DWORD fdwFlags;        // SIPF_ON while the panel is open, else 0
    RECT rcVisibleDesktop; // the work area
    RECT rcSipRect;        // empty: the panel is drawn nowhere
    DWORD dwImDataSize;
    void* pvImData;
};

// FALSE with ERROR_INVALID_PARAMETER unless cbSize is the structure's size.
BOOL SipGetInfo(SIPINFO* info);
