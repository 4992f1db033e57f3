#include "platform/gdi/detail/Canvas.h"

#include "platform/gdi/detail/DrawnTexts.h"

namespace tovix::gdi
{

Canvas::Canvas(const DeviceContextObject& dc) : m_target(dc.Target()), m_clip(dc.ClipRects()) {}

Canvas::Canvas(const DeviceContextObject& dc, const RECT& limit) : Canvas(dc)
{
    std::vector<RECT> limited;
    ForRect(limit, [&](const RECT& piece) { limited.push_back(piece); });
    m_clip = std::move(limited);
}

bool Canvas::Visible(int x, int y) const
{
    bool visible = false;
    ForSpan(y, x, x + 1, [&](int, int, int) { visible = true; });
    return visible;
}

RECT Canvas::Box() const
{
    return BoundingBox(m_clip);
}

std::pair<int, int> Canvas::RowsWithin(int top, int bottom) const
{
    const RECT box = Box();
    return {std::max<int>(top, box.top), std::min<int>(bottom, box.bottom)};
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
    const RECT box = Box();
    const RECT covered{std::max(rect.left, box.left), std::max(rect.top, box.top),
                       std::min(rect.right, box.right), std::min(rect.bottom, box.bottom)};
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
    if (brush.Paints())
        ForgetCovered(rect);
    const auto [top, bottom] = RowsWithin(rect.top, rect.bottom);
    for (int y = top; y < bottom; ++y)
        BrushSpan(y, rect.left, rect.right, brush, brushOrigin);
}

} // namespace tovix::gdi
