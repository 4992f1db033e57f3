#pragma once

// Pens and brushes: what outlines and fills are drawn with.

#include "platform/gdi/detail/GdiObject.h"
#include "platform/gdi/detail/Surface.h"

#include <cstdint>
#include <vector>

namespace tovix::gdi
{

class Pen : public GdiObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::Pen;

    Pen(int style, int width, COLORREF colour, bool stock = false);

    bool Draws() const { return m_style != PS_NULL; }
    int Width() const { return m_width; }
    std::uint32_t Pixel() const { return m_pixel; }
    // Whether the pixel at `step` along a line (0 at its start) is drawn: dots and dashes repeat at width 1.
    bool DrawsStep(int step) const
    {
        if (m_width != 1)
            return true;
        switch (m_style)
        {
        case PS_DOT:
            return step % 2 == 0;
        case PS_DASH:
            return step % 4 != 3;
        default:
            return true;
        }
    }

private:
    int m_style;
    int m_width;
    std::uint32_t m_pixel;
};

class Brush : public GdiObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::Brush;

    enum class Style
    {
        Solid,
        Hollow, // paints nothing
        Pattern,
    };

    // A solid or hollow brush.
    Brush(Style style, COLORREF colour, bool stock = false);
    // A pattern brush over a copy of the pixels.
    explicit Brush(const Surface& pattern);

    bool Paints() const { return m_style != Style::Hollow; }
    bool IsPattern() const { return m_style == Style::Pattern; }
    std::uint32_t Pixel() const { return m_pixel; }
    // The brush's pixel at device (x, y) for a brush origin `origin` (see SetBrushOrgEx).
    std::uint32_t PixelAt(int x, int y, POINT origin) const;

private:
    Style m_style;
    std::uint32_t m_pixel = 0;
    int m_patternWidth = 0;
    int m_patternHeight = 0;
    std::vector<std::uint32_t> m_pattern;
};

} // namespace tovix::gdi
