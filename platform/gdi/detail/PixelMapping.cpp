/*
 * Does the arithmetic behind MapPixels, one axis at a time. A mapping's signed sizes become axes
 * of positive length with a mirror flag, and SourceIndices turns each axis into a table of source
 * positions. SharesPixels and CopyOf let MapPixels read from a copy when source and destination
 * overlap.
 */
#include "platform/gdi/detail/PixelMapping.h"

#include <algorithm>
#include <utility>

namespace tovix::gdi::detail
{

std::vector<int> SourceIndices(const Axis& axis, int first, int last, int sourceLimit)
{
    std::vector<int> indices(static_cast<std::size_t>(last - first), -1);
    for (int position = first; position < last; ++position)
    {
        const long long step = position - axis.origin;
        // Mirroring counts from the far end: with length 4, step 0 takes i = 3.
        const long long i = axis.mirrored ? axis.length - 1 - step : step;
        // Samples at the pixel's centre. Two source pixels over four give 0, 0, 1, 1; five over
        // two give 1 and 3. axis.length must not be zero.
        const long long index = axis.sourceStart + (2 * i + 1) * axis.sourceLength / (2LL * axis.length);
        if (index >= 0 && index < sourceLimit)
            indices[static_cast<std::size_t>(position - first)] = static_cast<int>(index);
    }
    return indices;
}

namespace
{

Axis MakeAxis(int position, int length, int sourcePosition, int sourceLength)
{
    // A negative length runs back from position: 10 with length -4 becomes origin 6, length 4. Two
    // negative lengths cancel, so only differing signs mirror.
    return Axis{length < 0 ? position + length : position, length < 0 ? -length : length,
                sourceLength < 0 ? sourcePosition + sourceLength : sourcePosition,
                sourceLength < 0 ? -sourceLength : sourceLength, (length < 0) != (sourceLength < 0)};
}

} // namespace

Axis HorizontalAxis(const PixelMapping& m)
{
    return MakeAxis(m.x, m.width, m.sourceX, m.sourceWidth);
}

Axis VerticalAxis(const PixelMapping& m)
{
    return MakeAxis(m.y, m.height, m.sourceY, m.sourceHeight);
}

namespace
{

// The addresses a surface's pixels take, [first, last).
std::pair<std::uintptr_t, std::uintptr_t> Span(const Surface& surface)
{
    // Row 0 may lie above or below the last row in memory, hence the minimum and maximum.
    const auto top = reinterpret_cast<std::uintptr_t>(surface.Row(0));
    const auto bottom = reinterpret_cast<std::uintptr_t>(surface.Row(surface.height - 1));
    return {std::min(top, bottom), std::max(top, bottom) + sizeof(std::uint32_t) * surface.width};
}

} // namespace

bool SharesPixels(const Surface& a, const Surface& b)
{
    if (!a.pixels || !b.pixels || a.height < 1 || b.height < 1)
        return false;
    const auto [aFirst, aLast] = Span(a);
    const auto [bFirst, bLast] = Span(b);
    // Compares whole address ranges, so two side-by-side parts of one buffer count as shared
    // though no pixel is; that costs only a copy.
    return aFirst < bLast && bFirst < aLast;
}

Surface CopyOf(const Surface& source, std::vector<std::uint32_t>& storage)
{
    storage.resize(static_cast<std::size_t>(source.width) * source.height);
    for (int y = 0; y < source.height; ++y)
        std::copy(source.Row(y), source.Row(y) + source.width,
                  storage.begin() + static_cast<std::ptrdiff_t>(y) * source.width);
    // The surface points into storage, which must outlive it and not be resized meanwhile.
    return Surface{storage.data(), source.width, source.height, source.width};
}

} // namespace tovix::gdi::detail
