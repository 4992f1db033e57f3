#pragma once

// Rectangle arithmetic. A rectangle {left, top, right, bottom} holds [left, right) x [top, bottom); it is
// empty when right <= left or bottom <= top. Each call answers FALSE for a NULL rectangle.

#include "platform/win/WinTypes.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* destination, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* first, const RECT* second);
// The common part; {0, 0, 0, 0} and FALSE when there is none.
BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second);
// The smallest rectangle holding both; an empty one adds nothing. FALSE when the result is empty.
BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// Moves the left and right sides out by dx and the top and bottom by dy (negative values move them in).
BOOL InflateRect(RECT* rect, int dx, int dy);
// TRUE when the point is inside: the right column and the bottom row are outside.
BOOL PtInRect(const RECT* rect, POINT point);
