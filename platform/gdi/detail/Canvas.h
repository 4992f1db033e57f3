#pragma once

// Where one drawing call may paint: a DC's pixels within its clip (and, for text, within a rectangle of its
// own), in device coordinates. Every primitive paints through it, so nothing reaches a pixel outside.

#include "platform/gdi/detail/DeviceContextObject.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tovix::gdi
{

class Canvas
{
public:
    explicit Canvas(const DeviceContextObject& dc);
    // Further limited to a device rectangle.
    Canvas(const DeviceContextObject& dc, const RECT& limit);

    const Surface& Target() const { return m_target; }
    bool IsEmpty() const { return m_clip.empty(); }

    // Calls paint(x0, x1, y) for each part of device row y, [x0, x1), inside the clip.
    template <class Paint> void ForSpan(int y, int x0, int x1, Paint&& paint) const
    {
        for (const RECT& r : m_clip)
        {
            if (y < r.top || y >= r.bottom)
                continue;
            const int left = std::max(x0, static_cast<int>(r.left));
            const int right = std::min(x1, static_cast<int>(r.right));
            if (left < right)
                paint(left, right, y);
        }
    }

    // Calls paint(piece) for each part of a device rectangle inside the clip.
    template <class Paint> void ForRect(const RECT& rect, Paint&& paint) const
    {
        for (const RECT& r : m_clip)
        {
            const RECT piece{std::max(rect.left, r.left), std::max(rect.top, r.top),
                             std::min(rect.right, r.right), std::min(rect.bottom, r.bottom)};
            if (piece.left < piece.right && piece.top < piece.bottom)
                paint(piece);
        }
    }

    bool Visible(int x, int y) const;
    // The smallest rectangle holding the clip; empty when nothing can be drawn.
    const RECT& Box() const { return m_box; }
    // The rows [top, bottom) of a device rectangle that can reach the clip, so that a shape far larger than
    // the surface is walked only where it can show.
    std::pair<int, int> RowsWithin(int top, int bottom) const;
    void FillSpan(int y, int x0, int x1, std::uint32_t pixel) const;
    void FillRect(const RECT& rect, std::uint32_t pixel) const;
    // FillRect of the pixel's own 1 x 1 rectangle, for a line stamped pixel by pixel.
    void FillPixel(int x, int y, std::uint32_t pixel) const;
    // Paints with a brush (solid or pattern, anchored at `brushOrigin`).
    void BrushSpan(int y, int x0, int x1, const Brush& brush, POINT brushOrigin) const;
    void BrushRect(const RECT& rect, const Brush& brush, POINT brushOrigin) const;

private:
    // The texts remembered under the painted part of the rectangle are gone.
    void ForgetCovered(const RECT& rect) const;

    Surface m_target;
    std::vector<RECT> m_clip;
    // Kept, as a line asks for it at every pixel it stamps.
    RECT m_box;
};

} // namespace tovix::gdi
