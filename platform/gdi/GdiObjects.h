#pragma once

// Bitmaps, pens, brushes and the stock objects. Every object may be made, used and deleted on any thread.
// Every bitmap holds 32-bit pixels 0x00RRGGBB, whatever depth it was asked for; a bitmap of more than
// 16384 pixels in either direction, or of more than 64 Mi pixels, is refused with ERROR_NOT_ENOUGH_MEMORY.

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/LastError.h"

// A bitmap of 32 bits per pixel, filled black. NULL with ERROR_INVALID_PARAMETER when either side is below 1.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap of 1 or 32 bits per pixel in one plane, filled from `bits` when not NULL (rows top-down, each
// padded to 16 bits as the phone's bitmaps are; at 1 bit per pixel a set bit is white, a clear one black) or
// black. NULL with ERROR_INVALID_PARAMETER for another depth or planes other than 1.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap whose pixels the caller reaches at *bits: 32 bits per pixel, BI_RGB, rows top-down for a negative
// biHeight and bottom-up for a positive one, each pixel a little-endian word 0x00RRGGBB. NULL with
// ERROR_INVALID_PARAMETER for another format or with a section handle.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// A pen of `width` pixels (0 counts as 1). PS_DOT draws one pixel on and one off, PS_DASH three on and one
// off, both only at width 1 (wider ones draw solid); PS_NULL draws nothing. Other styles draw solid.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// A brush repeating a copy of the bitmap's pixels (the bitmap may be deleted afterwards), anchored as
// SetBrushOrgEx says.
HBRUSH CreatePatternBrush(HBITMAP bitmap);

// WHITE_BRUSH, LTGRAY_BRUSH (0xC0C0C0), GRAY_BRUSH (0x808080), DKGRAY_BRUSH (0x404040), BLACK_BRUSH,
// NULL_BRUSH (paints nothing), WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT and DEFAULT_GUI_FONT (the same
// font: the default face at a cell height of 14 pixels at 96 dpi, in proportion to the device's dpi). NULL
// for any other index. Stock objects are shared and never deleted.
HGDIOBJ GetStockObject(int index);

// Deletes a pen, brush, font, bitmap or region. An object still selected into a DC lives on there until it
// is replaced or the DC is deleted, but its handle is gone at once. Deleting a stock object does nothing and
// answers TRUE. FALSE with ERROR_INVALID_HANDLE for an unknown handle.
BOOL DeleteObject(HGDIOBJ object);

// Copies a bitmap's BITMAP (bmBitsPixel 32, bmPlanes 1, bmWidthBytes width x 4, bmBits the pixels of a DIB
// section and NULL for other bitmaps) or a font's LOGFONTW as it was made (SYSTEM_FONT: its height and face)
// into `buffer`. With a NULL buffer it answers the size needed; otherwise the bytes copied, at most `size`.
// 0 for an unknown handle or another kind of object.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
