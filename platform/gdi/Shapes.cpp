#include "platform/gdi/Shapes.h"

#include "platform/gdi/detail/Canvas.h"
#include "platform/gdi/detail/RoundedShape.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using tovix::gdi::Brush;
using tovix::gdi::Canvas;
using tovix::gdi::DeviceContextObject;
using tovix::gdi::DeviceState;
using tovix::gdi::Lookup;
using tovix::gdi::Pen;
using tovix::gdi::RoundedShape;

namespace
{

// A pen's square of `width` pixels centred on (x, y).
void Stamp(const Canvas& canvas, const Pen& pen, int x, int y)
{
    if (pen.Width() == 1)
    {
        canvas.FillPixel(x, y, pen.Pixel());
        return;
    }
    const int before = (pen.Width() - 1) / 2;
    canvas.FillRect(RECT{x - before, y - before, x - before + pen.Width(), y - before + pen.Width()},
                    pen.Pixel());
}

// The steps i in [0, steps) at which a coordinate start + sign x i lies within [low, high).
std::pair<long long, long long> StepsWithin(long long start, int sign, long long low, long long high,
                                            long long steps)
{
    long long first = sign > 0 ? low - start : start - high + 1;
    long long last = sign > 0 ? high - start : start - low + 1;
    return {std::clamp(first, 0LL, steps), std::clamp(last, 0LL, steps)};
}

// The pixels from `from` to `to` in device coordinates, without `to`: along the longer axis one pixel per
// step, the other coordinate rounded to the nearest pixel (halves away from the start). Only the steps that
// can reach the clip are walked, so a line far longer than the surface costs no more than one across it.
void DrawLine(const Canvas& canvas, DeviceState& state, POINT from, POINT to)
{
    constexpr int kStylePeriod = 4; // dots repeat every 2 steps, dashes every 4
    const Pen& pen = *state.pen;
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = to.x < from.x ? -1 : 1;
    const int sy = to.y < from.y ? -1 : 1;
    const long long steps = std::max(dx, dy);
    const long long across = std::min(dx, dy); // none for the many straight lines: no division per pixel
    const RECT box = canvas.Box();
    const bool alongX = dx >= dy;
    const long long reach = pen.Width(); // a stamp reaches this far around its pixel
    const auto [first, last] = alongX ? StepsWithin(from.x, sx, box.left - reach, box.right + reach, steps)
                                      : StepsWithin(from.y, sy, box.top - reach, box.bottom + reach, steps);
    for (long long i = pen.Draws() ? first : last; i < last; ++i)
    {
        const long long minor = across == 0 ? 0 : (2 * i * across + steps) / (2 * steps);
        const long long x = from.x + sx * (alongX ? i : minor);
        const long long y = from.y + sy * (alongX ? minor : i);
        if (pen.DrawsStep(static_cast<int>((state.styleStep + i) % kStylePeriod)))
            Stamp(canvas, pen, static_cast<int>(x), static_cast<int>(y));
    }
    state.styleStep = static_cast<int>((state.styleStep + steps) % kStylePeriod);
}

RECT Normalized(int left, int top, int right, int bottom)
{
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// A rounded shape in device coordinates: the pen's outline of its width inside it, the brush within that.
BOOL DrawRoundedShape(HDC dc, const RECT& logical, int cornerWidth, int cornerHeight)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return FALSE;
    const DeviceState& state = context->State();
    const Canvas canvas(*context);
    const RECT box = context->ToDevice(logical);
    const int penWidth = state.pen->Draws() ? state.pen->Width() : 0;
    const RoundedShape outer(box, cornerWidth, cornerHeight);
    const RoundedShape inner(
        RECT{box.left + penWidth, box.top + penWidth, box.right - penWidth, box.bottom - penWidth},
        cornerWidth - 2 * penWidth, cornerHeight - 2 * penWidth);
    const auto [top, bottom] = canvas.RowsWithin(box.top, box.bottom);
    for (int y = top; y < bottom; ++y)
    {
        const auto [outerLeft, outerRight] = outer.Span(y);
        if (outerLeft >= outerRight)
            continue;
        auto [innerLeft, innerRight] = inner.Span(y);
        if (innerLeft >= innerRight)
            innerLeft = innerRight = outerRight;
        canvas.BrushSpan(y, innerLeft, innerRight, *state.brush, state.brushOrigin);
        if (penWidth > 0)
        {
            canvas.FillSpan(y, outerLeft, innerLeft, state.pen->Pixel());
            canvas.FillSpan(y, std::max(innerRight, innerLeft), outerRight, state.pen->Pixel());
        }
    }
    return TRUE;
}

} // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return FALSE;
    DeviceState& state = context->State();
    if (previous)
        *previous = state.position;
    state.position = POINT{x, y};
    state.styleStep = 0;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return FALSE;
    DeviceState& state = context->State();
    const Canvas canvas(*context);
    DrawLine(canvas, state, context->ToDevice(state.position.x, state.position.y), context->ToDevice(x, y));
    state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context || !points || count < 2)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DeviceState& state = context->State();
    const Canvas canvas(*context);
    const int savedStep = state.styleStep;
    state.styleStep = 0;
    for (int i = 1; i < count; ++i)
    {
        DrawLine(canvas, state, context->ToDevice(points[i - 1].x, points[i - 1].y),
                 context->ToDevice(points[i].x, points[i].y));
    }
    state.styleStep = savedStep;
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return DrawRoundedShape(dc, Normalized(left, top, right, bottom), 0, 0);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH handle)
{
    auto context = Lookup<DeviceContextObject>(dc);
    auto brush = Lookup<Brush>(handle);
    if (!context || !brush || !rect)
        return 0;
    const Canvas canvas(*context);
    canvas.BrushRect(context->ToDevice(*rect), *brush, context->State().brushOrigin);
    return 1;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    const RECT box = Normalized(left, top, right, bottom);
    return DrawRoundedShape(dc, box, box.right - box.left, box.bottom - box.top);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    return DrawRoundedShape(dc, Normalized(left, top, right, bottom), std::abs(width), std::abs(height));
}

namespace
{

// The device pixel under logical (x, y), or null outside the surface or the clip.
std::uint32_t* VisiblePixel(HDC dc, int x, int y)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return nullptr;
    const Canvas canvas(*context);
    const POINT device = context->ToDevice(x, y);
    return canvas.Visible(device.x, device.y) ? canvas.Target().Row(device.y) + device.x : nullptr;
}

} // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    std::uint32_t* pixel = VisiblePixel(dc, x, y);
    if (!pixel)
        return CLR_INVALID;
    *pixel = tovix::gdi::PixelOf(colour);
    return colour & tovix::gdi::kRgbMask;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    const std::uint32_t* pixel = VisiblePixel(dc, x, y);
    return pixel ? tovix::gdi::ColourOf(*pixel & tovix::gdi::kRgbMask) : CLR_INVALID;
}
