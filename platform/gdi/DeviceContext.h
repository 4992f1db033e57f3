#pragma once

// Device contexts: what a drawing call draws on and with. Every DC draws on 32-bit pixels; a memory DC draws
// on the bitmap selected into it, a window's DC (platform/window) on the screen. A DC is used by one thread
// at a time; the objects selected into it may be shared by all threads.
//
// Logical and device coordinates differ only by the viewport origin: device = logical + origin. The clip
// region is in device coordinates, so it stays where it is when the origin moves.

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/LastError.h"

// A memory DC (whatever `dc` is; NULL is allowed) with the stock 1 x 1 bitmap, the black pen, the white
// brush, the system font, text black, background white and OPAQUE, both origins (0, 0), no clip.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory DC; what was selected into it is released (a bitmap can be selected again elsewhere).
// FALSE with ERROR_INVALID_HANDLE for anything else, a window's DC included.
BOOL DeleteDC(HDC dc);

// Selects a pen, brush, font or bitmap and answers the one it replaces; a region becomes the clip (as
// SelectClipRgn) and answers the region's kind. A bitmap goes only into a memory DC. NULL (with
// ERROR_INVALID_HANDLE) for an unknown handle, a DC, or a bitmap for a DC over the screen; nothing changes
// then.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Saves the selected objects, colours, modes, origins, current position and clip on the DC's stack and
// answers the new depth (1 for the first save); 0 on failure.
int SaveDC(HDC dc);
// Restores the state that SaveDC answered `saved` for (a negative value counts back from the latest: -1 is
// the latest) and drops it and every later one. FALSE when no such state is saved.
BOOL RestoreDC(HDC dc, int saved);

// The device point where logical (0, 0) lies. The previous origin goes to `previous` when it is not NULL.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
// Anchors pattern brushes: with origin (x, y), the pattern's top-left pixel lies at device (-x, -y) and
// repeats from there, so SetViewportOrgEx(left, top) with SetBrushOrgEx(-left, -top) starts it at the corner
// of a rectangle filled at logical (0, 0).
//   8 x 8 pattern, origin (0, 0):  its pixel (0, 0) at device (0, 0), (8, 0), (0, 8), (16, 16) ...
//   origin (-3, -5):                its pixel (0, 0) at device (3, 5), (11, 5), (3, 13) ...
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// TRANSPARENT leaves the pixels around glyphs as they are; OPAQUE fills each text cell with the background
// colour first. Both answer the previous value (0 on failure).
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
// Glyphs are blended in this colour by their coverage (anti-aliased). CLR_INVALID on failure.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
