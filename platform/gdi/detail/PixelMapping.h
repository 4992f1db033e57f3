#pragma once

// Copying pixels from a source rectangle onto a destination rectangle of another size, by nearest
// neighbour: destination pixel i of n takes source pixel (2i + 1) x m / (2n) of m. A negative width or
// height on one side only mirrors the picture. Source pixels outside the source surface are skipped.

#include "platform/gdi/detail/Canvas.h"

#include <cstdint>
#include <vector>

namespace tovix::gdi
{

struct PixelMapping
{
    // Device coordinates; width and height may be negative.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;

    bool IsIdentity() const
    {
        return width == sourceWidth && height == sourceHeight && width > 0 && height > 0;
    }
};

// For each painted pixel: op(destination pixel reference, source pixel, device x, device y). When source
// and destination share their pixels, the source is read before anything is written.
template <class Op>
void MapPixels(const Canvas& canvas, const Surface& source, const PixelMapping& m, Op&& op);

namespace detail
{

// One side of a mapping: a destination of `length` pixels from `origin` onto `sourceLength` source pixels
// from `sourceStart`, mirrored or not.
struct Axis
{
    int origin;
    int length;
    int sourceStart;
    int sourceLength;
    bool mirrored;
};

// Where each destination pixel of [first, last) (device coordinates) takes its source, -1 outside
// [0, sourceLimit).
std::vector<int> SourceIndices(const Axis& axis, int first, int last, int sourceLimit);
// Whether two surfaces share any pixel memory.
bool SharesPixels(const Surface& a, const Surface& b);
// A private copy of a surface.
Surface CopyOf(const Surface& source, std::vector<std::uint32_t>& storage);
// The axes of a mapping, its sizes made positive.
Axis HorizontalAxis(const PixelMapping& m);
Axis VerticalAxis(const PixelMapping& m);

} // namespace detail

template <class Op>
void MapPixels(const Canvas& canvas, const Surface& source, const PixelMapping& m, Op&& op)
{
    if (m.width == 0 || m.height == 0 || m.sourceWidth == 0 || m.sourceHeight == 0)
        return;
    const detail::Axis across = detail::HorizontalAxis(m);
    const detail::Axis down = detail::VerticalAxis(m);
    const RECT box = canvas.Box();
    const RECT visible{std::max<LONG>(across.origin, box.left), std::max<LONG>(down.origin, box.top),
                       std::min<LONG>(across.origin + across.length, box.right),
                       std::min<LONG>(down.origin + down.length, box.bottom)};
    if (visible.left >= visible.right || visible.top >= visible.bottom)
        return;
    std::vector<std::uint32_t> storage;
    const Surface from =
        detail::SharesPixels(canvas.Target(), source) ? detail::CopyOf(source, storage) : source;
    const std::vector<int> columns = detail::SourceIndices(across, visible.left, visible.right, from.width);
    const std::vector<int> rows = detail::SourceIndices(down, visible.top, visible.bottom, from.height);
    canvas.ForRect(visible,
                   [&](const RECT& piece)
                   {
                       for (int y = piece.top; y < piece.bottom; ++y)
                       {
                           const int sourceRow = rows[y - visible.top];
                           if (sourceRow < 0)
                               continue;
                           std::uint32_t* target = canvas.Target().Row(y);
                           const std::uint32_t* sourceLine = from.Row(sourceRow);
                           for (int x = piece.left; x < piece.right; ++x)
                           {
                               const int sourceColumn = columns[x - visible.left];
                               if (sourceColumn >= 0)
                                   op(target[x], sourceLine[sourceColumn], x, y);
                           }
                       }
                   });
}

} // namespace tovix::gdi
