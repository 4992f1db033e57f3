#pragma once

// Invalid areas, WM_PAINT and the device contexts of windows. A window's invalid area is one rectangle: every
// invalidation widens it to the smallest rectangle holding both, so paints coalesce; WM_PAINT comes when the
// owning thread's queue has no posted message left (see Messages.h).

#include "platform/kernel/LastError.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/WinTypes.h"

struct PAINTSTRUCT
{
    HDC hdc;
    BOOL fErase; // TRUE when the background still needs erasing (WM_ERASEBKGND answered 0)
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Adds `rect` (client coordinates; NULL: the whole client area) to the invalid area, clipped to the client
// area; from any thread. `erase` asks BeginPaint to send WM_ERASEBKGND. NULL `window` invalidates every
// window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Takes `rect` (NULL: all) off the invalid area: what is left stays invalid as the smallest rectangle around
// it (a rectangle across the middle of the area leaves it all invalid).
BOOL ValidateRect(HWND window, const RECT* rect);
// The invalid area's rectangle in `rect` (may be NULL); FALSE when the window is wholly valid.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// With an invalid area, sends WM_PAINT at once (SendMessageW: it has been painted when the call returns).
BOOL UpdateWindow(HWND window);

// Starts painting: validates the whole invalid area, which it answers in rcPaint, sends WM_ERASEBKGND first
// when an invalidation asked for erasing, and answers a device context clipped to rcPaint that EndPaint
// releases. NULL (and rcPaint empty) for an unknown window.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// The window's device context: the same one at every call for the window's life, drawing into its client area
// (0, 0 is the client's top-left corner; it reaches as far as the screen's width and height, and what falls
// outside the client area is never shown). ReleaseDC keeps it. NULL `window` gives the desktop's, under all
// windows. NULL with ERROR_INVALID_WINDOW_HANDLE for an unknown window.
HDC GetDC(HWND window);
// 1 for the DC that GetDC gave the window, else 0.
int ReleaseDC(HWND window, HDC dc);
