#pragma once

// Lines, rectangles, ellipses and pixels, in logical coordinates, inside the DC's clip. Outlines use the
// selected pen and interiors the selected brush (NULL_PEN and NULL_BRUSH draw nothing). Every shape excludes
// its right column and bottom row, and lines exclude their end point; an outline of width w lies inside the
// shape's rectangle.

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/LastError.h"

// The current position that LineTo starts from; it is also where a pen style (dots, dashes) starts again.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// From the current position to (x, y), without (x, y) itself, which becomes the current position.
//   MoveToEx(0, 0), LineTo(4, 0):   ####.
//   MoveToEx(0, 0), LineTo(3, 3):   #...
//                                   .#..
//                                   ..#.
//                                   .... (3, 3) stays untouched
BOOL LineTo(HDC dc, int x, int y);
// LineTo through the points in turn, from the first; the current position is left unchanged. A point drawn
// twice (a closed path) is drawn once: the end point of each segment is the start of the next.
BOOL Polyline(HDC dc, const POINT* points, int count);

// The pen's outline on the rectangle's edge pixels and the brush inside.
//   {0, 0, 4, 3}, 1-pixel pen (o) and brush (#):   oooo.
//                                                   o##o.
//                                                   oooo.
//                                                   .....
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Paints [left, right) x [top, bottom) with the brush, ignoring the pen.
//   {0, 0, 4, 3}:  ####.
//                  ####.
//                  ####.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The ellipse that fits [left, right) x [top, bottom): a pixel is inside when its centre is; outlined with
// the pen, filled with the brush; symmetric about both middle lines.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// A rectangle with corners rounded by an ellipse of width x height (at most the rectangle's own size), in
// [left, right) x [top, bottom) like Ellipse.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);

// Answers the colour set, or CLR_INVALID outside the surface or the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID outside the surface or the clip.
COLORREF GetPixel(HDC dc, int x, int y);
