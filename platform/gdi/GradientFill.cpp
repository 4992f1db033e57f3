/*
 * Paints rectangles whose colour runs linearly between two vertices, across or down. GradientFill
 * checks the DC, the mode and the whole mesh before it builds a canvas, so a bad index late in the
 * mesh leaves no earlier rectangle painted. FillGradient then turns each vertex pair into a device
 * rectangle, and the canvas limits which rows and spans are written.
 */
#include "platform/gdi/Blits.h"

#include "platform/gdi/detail/Canvas.h"

#include <algorithm>

using tovix::gdi::Canvas;
using tovix::gdi::DeviceContextObject;

namespace
{

// Channel i of n between two 16-bit values, both ends exact, then its high byte.
std::uint32_t Blend(COLOR16 first, COLOR16 second, long long i, long long n)
{
    // A single-pixel gradient has no second end, and n - 1 below would divide by zero.
    if (n <= 1)
        return first >> 8;
    // From 0 to 0xFF00 with n = 5, step 1 gives 65280 / 4 = 16320, whose high byte is 63.
    return static_cast<std::uint32_t>((first * (n - 1 - i) + second * i) / (n - 1)) >> 8;
}

std::uint32_t PixelBetween(const TRIVERTEX& first, const TRIVERTEX& second, long long i, long long n)
{
    return (Blend(first.Red, second.Red, i, n) << 16) | (Blend(first.Green, second.Green, i, n) << 8) |
           Blend(first.Blue, second.Blue, i, n);
}

void FillGradient(const Canvas& canvas, const DeviceContextObject& dc, TRIVERTEX a, TRIVERTEX b,
                  bool vertical)
{
    const POINT origin = dc.State().viewportOrigin;
    const RECT rect{std::min(a.x, b.x) + origin.x, std::min(a.y, b.y) + origin.y,
                    std::max(a.x, b.x) + origin.x, std::max(a.y, b.y) + origin.y};
    // The colour of the vertex at the left (or top) starts the gradient.
    if (vertical ? b.y < a.y : b.x < a.x)
        std::swap(a, b);
    // The length comes from the unclipped rectangle, so clipping hides part of the gradient
    // without squeezing its colours.
    const long long n = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    const auto [top, bottom] = canvas.RowsWithin(rect.top, rect.bottom);
    for (int y = top; y < bottom; ++y)
    {
        if (vertical)
        {
            canvas.FillSpan(y, rect.left, rect.right, PixelBetween(a, b, y - rect.top, n));
            continue;
        }
        // Colour changes with x here, so visible pixels are written singly, with steps still
        // counted from the unclipped left edge.
        canvas.ForSpan(y, rect.left, rect.right,
                       [&](int left, int right, int row)
                       {
                           std::uint32_t* line = canvas.Target().Row(row);
                           for (int x = left; x < right; ++x)
                               line[x] = PixelBetween(a, b, x - rect.left, n);
                       });
    }
}

} // namespace

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode)
{
    auto context = tovix::gdi::Lookup<DeviceContextObject>(dc);
    if (!context)
        return FALSE;
    if (!vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i)
    {
        // The indices are unsigned, so the upper bound alone suffices.
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    const Canvas canvas(*context);
    for (ULONG i = 0; i < meshCount; ++i)
    {
        FillGradient(canvas, *context, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight],
                     mode == GRADIENT_FILL_RECT_V);
    }
    return TRUE;
}
