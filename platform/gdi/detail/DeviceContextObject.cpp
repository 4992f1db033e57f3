/*
 * Sets up a device context's first state and works out where it may draw. A memory DC starts on
 * the stock bitmap; a DC over pixels has no bitmap, which makes Target() answer the given surface.
 * ClipRects is what a Canvas asks for before painting.
 */
#include "platform/gdi/detail/DeviceContextObject.h"

#include "platform/gdi/detail/FontObject.h"
#include "platform/gdi/detail/StockObjects.h"

#include <algorithm>

namespace tovix::gdi
{

namespace
{

DeviceState FreshState(bool withBitmap)
{
    const StockObjects& stock = Stock();
    DeviceState state;
    if (withBitmap)
        state.bitmap = stock.bitmap;
    state.pen = stock.blackPen;
    state.brush = stock.whiteBrush;
    state.font = stock.systemFont;
    return state;
}

} // namespace

DeviceContextObject::DeviceContextObject()
    : GdiObject(kKind, false), m_overPixels(false), m_state(FreshState(true))
{
}

DeviceContextObject::DeviceContextObject(const Surface& pixels)
    : GdiObject(kKind, false), m_overPixels(true), m_pixels(pixels), m_state(FreshState(false))
{
}

std::vector<RECT> DeviceContextObject::ClipRects() const
{
    const Surface& target = Target();
    const RECT bounds = target.Bounds();
    std::vector<RECT> rects;
    // No clip at all means the whole target, whereas a clip without rectangles falls through to
    // the loop and yields an empty list, so nothing is drawn.
    if (!m_state.clip)
    {
        if (target.width > 0 && target.height > 0)
            rects.push_back(bounds);
        return rects;
    }
    for (const RECT& r : m_state.clip->Rects())
    {
        // Clip rectangles are already in device coordinates, so no viewport origin is added; they
        // are only cut to the target, which keeps painting inside the pixel memory.
        const RECT piece{std::max(r.left, bounds.left), std::max(r.top, bounds.top),
                         std::min(r.right, bounds.right), std::min(r.bottom, bounds.bottom)};
        if (piece.left < piece.right && piece.top < piece.bottom)
            rects.push_back(piece);
    }
    return rects;
}

RECT DeviceContextObject::ToDevice(const RECT& logical) const
{
    const POINT origin = m_state.viewportOrigin;
    // With an origin of (10, 5), the rectangle (0, 0, 4, 4) becomes (10, 5, 14, 9).
    return RECT{logical.left + origin.x, logical.top + origin.y, logical.right + origin.x,
                logical.bottom + origin.y};
}

} // namespace tovix::gdi
