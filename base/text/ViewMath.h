#pragma once

// Small arithmetic of the view code: distances and ranges of points.

#include "platform/win/WinTypes.h"

int AbsDiffX(const POINT& a, const POINT& b);
int AbsDiffY(const POINT& a, const POINT& b);
// Whether the closed ranges [a1, a2] and [b1, b2] share a point.
bool RangesOverlap(int a1, int a2, int b1, int b2);
bool AbsNotLess(int a, int b);
bool FloatAbsNotLess(float a, float b);
// sqrt(dx^2 + dy^2), cut to an integer.
int PointDistance(const POINT& a, const POINT& b);
