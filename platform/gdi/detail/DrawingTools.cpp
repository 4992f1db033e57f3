/*
 * Turns colours into pixels when a pen or brush is made, and looks up the pixel of a repeating
 * pattern for a device position.
 */
#include "platform/gdi/detail/DrawingTools.h"

namespace tovix::gdi
{

namespace
{

// x mod n in [0, n), also for negative x.
int Wrap(long long x, int n)
{
    // C++ gives a remainder the sign of x: for n = 8, x = -1 leaves -1, which becomes 7. n must
    // not be 0.
    const long long r = x % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

} // namespace

Pen::Pen(int style, int width, COLORREF colour, bool stock)
    : GdiObject(kKind, stock), m_style(style), m_width(width < 1 ? 1 : width), m_pixel(PixelOf(colour))
{
}

Brush::Brush(Style style, COLORREF colour, bool stock)
    : GdiObject(kKind, stock), m_style(style), m_pixel(PixelOf(colour))
{
}

Brush::Brush(const Surface& pattern)
    : GdiObject(kKind, false), m_style(Style::Pattern), m_patternWidth(pattern.width),
      m_patternHeight(pattern.height)
{
    m_pattern.reserve(static_cast<std::size_t>(pattern.width) * pattern.height);
    // Copied row by row, so a bottom-up surface is stored top row first and later changes to the
    // source do not show.
    for (int y = 0; y < pattern.height; ++y)
        m_pattern.insert(m_pattern.end(), pattern.Row(y), pattern.Row(y) + pattern.width);
    m_pixel = m_pattern.empty() ? 0 : m_pattern.front();
}

std::uint32_t Brush::PixelAt(int x, int y, POINT origin) const
{
    if (m_style != Style::Pattern)
        return m_pixel;
    // The sum is widened first so that a large coordinate plus the origin cannot overflow.
    const int column = Wrap(static_cast<long long>(x) + origin.x, m_patternWidth);
    const int row = Wrap(static_cast<long long>(y) + origin.y, m_patternHeight);
    return m_pattern[static_cast<std::size_t>(row) * m_patternWidth + column];
}

} // namespace tovix::gdi
