/*
 * Paints spans, rectangles and single pixels into a DC's surface, cut to its clip. The surface and
 * the clip rectangles are taken when the canvas is made, so it should live for one drawing call
 * and not outlast the pixels. FillRect, FillPixel and BrushRect also drop remembered texts that
 * they paint over; the span calls do not.
 */
#include "platform/gdi/detail/Canvas.h"

#include "platform/gdi/detail/DrawnTexts.h"

namespace tovix::gdi
{

// m_box is computed from m_clip, so m_clip has to stay declared before it.
Canvas::Canvas(const DeviceContextObject& dc)
    : m_target(dc.Target()), m_clip(dc.ClipRects()), m_box(BoundingBox(m_clip))
{
}

Canvas::Canvas(const DeviceContextObject& dc, const RECT& limit) : Canvas(dc)
{
    // Collected in a separate vector because ForRect is walking m_clip meanwhile. The box is then
    // taken again to match the smaller clip.
    std::vector<RECT> limited;
    ForRect(limit, [&](const RECT& piece) { limited.push_back(piece); });
    m_clip = std::move(limited);
    m_box = BoundingBox(m_clip);
}

bool Canvas::Visible(int x, int y) const
{
    bool visible = false;
    ForSpan(y, x, x + 1, [&](int, int, int) { visible = true; });
    return visible;
}

std::pair<int, int> Canvas::RowsWithin(int top, int bottom) const
{
    // When the rows miss the clip the first number is not below the second, so a loop over them
    // does not run: rows 30 to 40 against a box of 10 to 20 give {30, 20}.
    return {std::max<int>(top, m_box.top), std::min<int>(bottom, m_box.bottom)};
}

void Canvas::FillSpan(int y, int x0, int x1, std::uint32_t pixel) const
{
    ForSpan(y, x0, x1,
            [&](int left, int right, int row)
            {
                std::uint32_t* line = m_target.Row(row);
                std::fill(line + left, line + right, pixel);
            });
}

void Canvas::ForgetCovered(const RECT& rect) const
{
    const RECT covered{std::max(rect.left, m_box.left), std::max(rect.top, m_box.top),
                       std::min(rect.right, m_box.right), std::min(rect.bottom, m_box.bottom)};
    // An empty intersection returns here without taking the text memory's lock.
    if (covered.left < covered.right && covered.top < covered.bottom)
        ForgetTextsInside(m_target, covered);
}

void Canvas::FillRect(const RECT& rect, std::uint32_t pixel) const
{
    ForgetCovered(rect);
    ForRect(rect,
            [&](const RECT& piece)
            {
                for (int y = piece.top; y < piece.bottom; ++y)
                    std::fill(m_target.Row(y) + piece.left, m_target.Row(y) + piece.right, pixel);
            });
}

void Canvas::FillPixel(int x, int y, std::uint32_t pixel) const
{
    // The cheap test against the box comes first, as most pixels of a long line may lie outside.
    if (x < m_box.left || x >= m_box.right || y < m_box.top || y >= m_box.bottom)
        return;
    ForgetTextsInside(m_target, RECT{x, y, x + 1, y + 1});
    for (const RECT& r : m_clip)
    {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
        {
            m_target.Row(y)[x] = pixel;
            // One write is enough even if another clip rectangle held the same pixel.
            return;
        }
    }
}

void Canvas::BrushSpan(int y, int x0, int x1, const Brush& brush, POINT brushOrigin) const
{
    if (!brush.Paints())
        return;
    if (!brush.IsPattern())
    {
        FillSpan(y, x0, x1, brush.Pixel());
        return;
    }
    ForSpan(y, x0, x1,
            [&](int left, int right, int row)
            {
                std::uint32_t* line = m_target.Row(row);
                for (int x = left; x < right; ++x)
                    line[x] = brush.PixelAt(x, row, brushOrigin);
            });
}

void Canvas::BrushRect(const RECT& rect, const Brush& brush, POINT brushOrigin) const
{
    // A hollow brush changes no pixel, so the texts under it stay remembered.
    if (brush.Paints())
        ForgetCovered(rect);
    const auto [top, bottom] = RowsWithin(rect.top, rect.bottom);
    for (int y = top; y < bottom; ++y)
        BrushSpan(y, rect.left, rect.right, brush, brushOrigin);
}

} // namespace tovix::gdi
