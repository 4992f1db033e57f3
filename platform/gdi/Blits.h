#pragma once

// Copies between DCs and bitmaps, and the fills that paint whole rectangles. Coordinates are logical in each
// DC; only the destination's clip limits the result, and source pixels outside the source surface leave the
// destination as it is. A source and destination on the same pixels may overlap: the result is as if the
// source were read first. A negative destination (or source) width or height mirrors the picture.

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/LastError.h"

// Paints the rectangle with the selected brush by PATCOPY or PATINVERT, inverts it (DSTINVERT), or makes it
// BLACKNESS or WHITENESS. FALSE with ERROR_INVALID_PARAMETER for a raster operation that reads a source.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Any raster operation of source, destination and the selected brush (SRCCOPY, SRCPAINT, SRCAND,
// SRCINVERT, ... and those of PatBlt, for which `source` may be NULL).
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
// BitBlt that stretches or shrinks by nearest neighbour: destination pixel i of n takes source pixel
// (2i + 1) x sourceWidth / (2n) (the one under its centre).
//   4 pixels {a, b, c, d} onto 8:  aabbccdd;   onto 2:  bd;   onto 3:  acd
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// StretchBlt from a DIB in memory: 8 bits per pixel through its colour table (biClrUsed entries, 256 when 0;
// an index past the table is black) or 32 bits per pixel, rows padded to 4 bytes, top-down for a negative
// biHeight. For a bottom-up DIB sourceY counts from its bottom row, as the DIB stores it. Answers the number
// of source rows, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// StretchBlt of SRCCOPY that leaves the destination untouched wherever the source pixel is `transparent`
// (compared on red, green and blue). `source` is a DC or a bitmap (not selected anywhere, or selected: both
// work).
BOOL TransparentImage(HDC destination, int x, int y, int width, int height, HANDLE source, int sourceX,
                      int sourceY, int sourceWidth, int sourceHeight, COLORREF transparent);
// Blends the (stretched) source over the destination with the constant alpha a of `blend` (AC_SRC_OVER, no
// per-pixel alpha): each channel becomes (source x a + destination x (255 - a)) / 255, rounded down.
// FALSE with ERROR_INVALID_PARAMETER when the source rectangle is not wholly inside the source surface, a
// size is negative, or AC_SRC_ALPHA is asked for.
BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
// Fills each GRADIENT_RECT of `mesh` between its two vertices: [min x, max x) x [min y, max y), the colours
// changing linearly from the left (GRADIENT_FILL_RECT_H) or top (GRADIENT_FILL_RECT_V) vertex's colour in
// the first column or row to the other's in the last, each channel (c0 x (n - 1 - i) + c1 x i) / (n - 1)
// of the 16-bit values, then its high byte. Vertex alpha is not used. FALSE with ERROR_INVALID_PARAMETER
// for triangles or a vertex index past `vertexCount`.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode);
