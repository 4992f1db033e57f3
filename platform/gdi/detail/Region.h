#pragma once

// A set of pixels kept as disjoint rectangles in bands (rows of equal top and bottom, left to right), and
// the region object that holds one.

#include "platform/gdi/detail/GdiObject.h"

#include <vector>

namespace tovix::gdi
{

// The smallest rectangle holding all of them; {0, 0, 0, 0} for none.
RECT BoundingBox(const std::vector<RECT>& rects);

class Region
{
public:
    Region() = default;
    explicit Region(const RECT& rect);

    // RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF of two regions.
    static Region Combine(const Region& first, const Region& second, int mode);

    const std::vector<RECT>& Rects() const { return m_rects; }
    bool IsEmpty() const { return m_rects.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    RECT Box() const;
    Region Offset(int dx, int dy) const;

private:
    std::vector<RECT> m_rects;
};

class RegionObject : public GdiObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::Region;

    explicit RegionObject(Region region) : GdiObject(kKind, false), m_region(std::move(region)) {}

    Region& Shape() { return m_region; }

private:
    Region m_region;
};

} // namespace tovix::gdi
