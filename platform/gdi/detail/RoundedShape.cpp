/*
 * Turns a rounded rectangle into one pixel span per row. The constructor settles the radii once;
 * Span then works out each row by itself from the ellipse equation, so rows may be asked for in
 * any order.
 */
#include "platform/gdi/detail/RoundedShape.h"

#include <algorithm>
#include <cmath>

namespace tovix::gdi
{

RoundedShape::RoundedShape(const RECT& box, int cornerWidth, int cornerHeight) : m_box(box)
{
    const int width = std::max(0, static_cast<int>(box.right - box.left));
    const int height = std::max(0, static_cast<int>(box.bottom - box.top));
    // Clamping to the box stops opposite corners from overlapping, and halving as a double keeps
    // the half pixel of an odd size.
    m_radiusX = std::clamp(cornerWidth, 0, width) / 2.0;
    m_radiusY = std::clamp(cornerHeight, 0, height) / 2.0;
}

std::pair<int, int> RoundedShape::Span(int y) const
{
    if (y < m_box.top || y >= m_box.bottom || m_box.left >= m_box.right)
        return {0, 0};
    if (m_radiusX <= 0 || m_radiusY <= 0)
        return {m_box.left, m_box.right};
    const double centre = y + 0.5;
    // Stays 0 between the corners, which yields the full width.
    double dy = 0;
    if (centre < m_box.top + m_radiusY)
        dy = m_box.top + m_radiusY - centre;
    else if (centre > m_box.bottom - m_radiusY)
        dy = centre - (m_box.bottom - m_radiusY);
    const double t = dy / m_radiusY;
    if (t > 1)
        return {0, 0};
    // For a 4 x 4 box at 0 with 4 x 4 corners, row 0 has t = 0.75 and half about 1.32, so the span
    // is [1, 3).
    const double half = m_radiusX * std::sqrt(1 - t * t);
    // The first column whose centre is inside the corner's ellipse, mirrored for the right side.
    const int left = static_cast<int>(std::ceil(m_box.left + m_radiusX - half - 0.5 - 1e-9));
    const int right = static_cast<int>(m_box.right - (left - m_box.left));
    return {left, right};
}

} // namespace tovix::gdi
