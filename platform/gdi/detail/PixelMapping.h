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

// Where each destination column (or row) of a side of `count` pixels takes its source, -1 where outside.
std::vector<int> SourceIndices(int destinationLength, int sourceStart, int sourceLength, int sourceLimit);
// A private copy of the source when it shares pixels with the destination.
bool SharesPixels(const Surface& a, const Surface& b);
Surface CopyOf(const Surface& source, std::vector<std::uint32_t>& storage);

} // namespace detail

template <class Op>
void MapPixels(const Canvas& canvas, const Surface& source, const PixelMapping& m, Op&& op)
{
    if (m.width == 0 || m.height == 0 || m.sourceWidth == 0 || m.sourceHeight == 0)
        return;
    std::vector<std::uint32_t> storage;
    const Surface from =
        detail::SharesPixels(canvas.Target(), source) ? detail::CopyOf(source, storage) : source;
    const bool mirrorX = (m.width < 0) != (m.sourceWidth < 0);
    const bool mirrorY = (m.height < 0) != (m.sourceHeight < 0);
    const int width = m.width < 0 ? -m.width : m.width;
    const int height = m.height < 0 ? -m.height : m.height;
    const RECT destination{m.width < 0 ? m.x + m.width : m.x, m.height < 0 ? m.y + m.height : m.y,
                           (m.width < 0 ? m.x + m.width : m.x) + width,
                           (m.height < 0 ? m.y + m.height : m.y) + height};
    const int sourceLeft = m.sourceWidth < 0 ? m.sourceX + m.sourceWidth : m.sourceX;
    const int sourceTop = m.sourceHeight < 0 ? m.sourceY + m.sourceHeight : m.sourceY;
    std::vector<int> columns = detail::SourceIndices(
        width, sourceLeft, m.sourceWidth < 0 ? -m.sourceWidth : m.sourceWidth, from.width);
    std::vector<int> rows = detail::SourceIndices(
        height, sourceTop, m.sourceHeight < 0 ? -m.sourceHeight : m.sourceHeight, from.height);
    if (mirrorX)
        std::reverse(columns.begin(), columns.end());
    if (mirrorY)
        std::reverse(rows.begin(), rows.end());
    canvas.ForRect(destination,
                   [&](const RECT& piece)
                   {
                       for (int y = piece.top; y < piece.bottom; ++y)
                       {
                           const int sourceRow = rows[y - destination.top];
                           if (sourceRow < 0)
                               continue;
                           std::uint32_t* target = canvas.Target().Row(y);
                           const std::uint32_t* sourceLine = from.Row(sourceRow);
                           for (int x = piece.left; x < piece.right; ++x)
                           {
                               const int sourceColumn = columns[x - destination.left];
                               if (sourceColumn >= 0)
                                   op(target[x], sourceLine[sourceColumn], x, y);
                           }
                       }
                   });
}

} // namespace tovix::gdi
