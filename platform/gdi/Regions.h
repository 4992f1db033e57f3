#pragma once

// Regions (sets of pixels made of rectangles) and the clip of a DC. A rectangle {left, top, right, bottom}
// holds the pixels [left, right) x [top, bottom); one with right <= left or bottom <= top is empty. Kinds:
// NULLREGION (empty), SIMPLEREGION (one rectangle), COMPLEXREGION (more), ERROR on failure.

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/LastError.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Makes `destination` (an existing region, which may be one of the sources) `first` combined with `second`
// by RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (first without second) or RGN_COPY (first alone; second unused).
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
// The smallest rectangle holding the region ({0, 0, 0, 0} when empty) and the region's kind.
int GetRgnBox(HRGN region, RECT* box);

// The DC draws only inside a copy of the region, in device coordinates (the viewport origin does not move
// it). NULL removes the clip: the DC draws everywhere on its pixels. Answers the new clip's kind.
//   clip {2, 2, 6, 4} with the viewport origin at (10, 0): FillRect of logical {-10, 0, 0, 8} paints
//   device [2, 6) x [2, 4) and nothing else.
int SelectClipRgn(HDC dc, HRGN region);
// Narrows the clip to the clip (or, without one, the whole surface) inside the rectangle, given in logical
// coordinates. Answers the new clip's kind.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// Takes the rectangle (logical coordinates) out of the clip (or, without one, out of the whole surface).
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The smallest rectangle, in logical coordinates, holding where the DC can draw (the clip within the
// surface); answers its kind.
int GetClipBox(HDC dc, RECT* box);
