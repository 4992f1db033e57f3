#pragma once

// A rectangle whose corners are quarters of an ellipse of cornerWidth x cornerHeight (an ellipse when they
// are the rectangle's own size), as pixel spans: a pixel belongs to it when its centre lies inside. The spans
// are symmetric about the middle column and row.

#include "platform/win/WinTypes.h"

#include <utility>

namespace tovix::gdi
{

class RoundedShape
{
public:
    RoundedShape(const RECT& box, int cornerWidth, int cornerHeight);

    // [left, right) of row y; empty (left >= right) outside the shape.
    std::pair<int, int> Span(int y) const;

private:
    RECT m_box;
    double m_radiusX;
    double m_radiusY;
};

} // namespace tovix::gdi
