#pragma once

// A device context: where drawing goes (the selected bitmap, or pixels owned by the screen) and the state it
// is drawn with, with the stack of states that SaveDC keeps.

#include "platform/gdi/detail/Bitmap.h"
#include "platform/gdi/detail/DrawingTools.h"
#include "platform/gdi/detail/GdiObject.h"
#include "platform/gdi/detail/Region.h"
#include "platform/gdi/detail/Surface.h"

#include <memory>
#include <optional>
#include <vector>

namespace tovix::gdi
{

class FontObject;

struct DeviceState
{
    std::shared_ptr<Bitmap> bitmap; // null for a DC over pixels
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<FontObject> font;
    COLORREF textColour = 0x000000;
    COLORREF backgroundColour = 0xFFFFFF;
    int backgroundMode = OPAQUE;
    POINT viewportOrigin{0, 0};
    POINT brushOrigin{0, 0};
    POINT position{0, 0};
    int styleStep = 0; // how far the pen's dots and dashes have come since MoveToEx
    std::optional<Region> clip;
};

class DeviceContextObject : public GdiObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::DeviceContext;

    // A memory DC with the default objects selected.
    DeviceContextObject();
    // A DC over pixels somebody else owns.
    explicit DeviceContextObject(const Surface& pixels);

    bool IsOverPixels() const { return m_overPixels; }
    void Retarget(const Surface& pixels) { m_pixels = pixels; }

    // The pixels drawn on now.
    const Surface& Target() const
    {
        return m_overPixels || !m_state.bitmap ? m_pixels : m_state.bitmap->Pixels();
    }
    // Where drawing may go, in device coordinates: the clip within the target's bounds.
    std::vector<RECT> ClipRects() const;

    DeviceState& State() { return m_state; }
    const DeviceState& State() const { return m_state; }
    std::vector<DeviceState>& Saved() { return m_saved; }

    POINT ToDevice(int x, int y) const
    {
        return POINT{x + m_state.viewportOrigin.x, y + m_state.viewportOrigin.y};
    }
    RECT ToDevice(const RECT& logical) const;

private:
    bool m_overPixels;
    Surface m_pixels;
    DeviceState m_state;
    std::vector<DeviceState> m_saved;
};

} // namespace tovix::gdi
