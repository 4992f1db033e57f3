/*
 * Creates and combines region objects and maintains the clip held in a DC's state. The clip is
 * stored in device coordinates, while the rectangle calls take logical ones and convert them on
 * the way in; GetClipBox converts back on the way out. IntersectClipRect and ExcludeClipRect share
 * ChangeClip, which combines the current clip with the rectangle and stores the result through
 * SetClip.
 */
#include "platform/gdi/Regions.h"

#include "platform/gdi/detail/DeviceContextObject.h"
#include "platform/gdi/detail/Region.h"

#include <algorithm>

using tovix::gdi::DeviceContextObject;
using tovix::gdi::Lookup;
using tovix::gdi::Region;
using tovix::gdi::RegionObject;

namespace
{

// Accepts corners in any order: (6, 4, 2, 2) becomes {2, 2, 6, 4}.
RECT Normalized(int left, int top, int right, int bottom)
{
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// What the DC may draw on before a clip narrows it: its clip, or its whole surface.
Region CurrentClip(const DeviceContextObject& dc)
{
    return dc.State().clip ? *dc.State().clip : Region(dc.Target().Bounds());
}

int SetClip(DeviceContextObject& dc, Region clip)
{
    // The kind is read before the move, since a moved-from region can no longer be relied on to
    // report it.
    const int kind = clip.Kind();
    dc.State().clip = std::move(clip);
    return kind;
}

int ChangeClip(HDC dc, int left, int top, int right, int bottom, int mode)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return ERROR;
    const Region rect(context->ToDevice(Normalized(left, top, right, bottom)));
    // Without a clip the combination starts from the surface bounds, so the DC holds an explicit
    // clip afterwards.
    return SetClip(*context, Region::Combine(CurrentClip(*context), rect, mode));
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    try
    {
        auto region = std::make_shared<RegionObject>(Region(Normalized(left, top, right, bottom)));
        return static_cast<HRGN>(tovix::gdi::RegisterObject(std::move(region)));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    auto target = Lookup<RegionObject>(destination);
    auto a = Lookup<RegionObject>(first);
    if (!target || !a || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // Handled before the second handle is looked up, because a copy accepts any value there.
    if (mode == RGN_COPY)
    {
        target->Shape() = a->Shape();
        return target->Shape().Kind();
    }
    auto b = Lookup<RegionObject>(second);
    if (!b)
        return ERROR;
    target->Shape() = Region::Combine(a->Shape(), b->Shape(), mode);
    return target->Shape().Kind();
}

int GetRgnBox(HRGN region, RECT* box)
{
    auto object = Lookup<RegionObject>(region);
    if (!object || !box)
        return ERROR;
    *box = object->Shape().Box();
    return object->Shape().Kind();
}

int SelectClipRgn(HDC dc, HRGN region)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return ERROR;
    // Removing the clip leaves the whole surface, a single rectangle, hence the fixed answer. An
    // unknown non-null handle fails below and keeps the old clip.
    if (!region)
    {
        context->State().clip.reset();
        return SIMPLEREGION;
    }
    auto object = Lookup<RegionObject>(region);
    if (!object)
        return ERROR;
    // SetClip takes the shape by value, so later changes to the region object do not reach the DC.
    return SetClip(*context, object->Shape());
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return ChangeClip(dc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return ChangeClip(dc, left, top, right, bottom, RGN_DIFF);
}

int GetClipBox(HDC dc, RECT* box)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context || !box)
        return ERROR;
    // Joins the DC's clip rectangles into one region, so that both the box and the kind describe
    // the drawable area.
    Region visible;
    for (const RECT& r : context->ClipRects())
        visible = Region::Combine(visible, Region(r), RGN_OR);
    // Undoes the viewport shift: with the origin at (10, 0), device {12, 2, 16, 4} is reported as
    // {2, 2, 6, 4}.
    const POINT origin = context->State().viewportOrigin;
    *box = visible.Offset(-origin.x, -origin.y).Box();
    return visible.Kind();
}
