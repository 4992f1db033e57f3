#include "platform/gdi/detail/PixelMapping.h"

#include <algorithm>
#include <utility>

namespace tovix::gdi::detail
{

std::vector<int> SourceIndices(int destinationLength, int sourceStart, int sourceLength, int sourceLimit)
{
    std::vector<int> indices(static_cast<std::size_t>(destinationLength), -1);
    for (int i = 0; i < destinationLength; ++i)
    {
        const long long offset = (2LL * i + 1) * sourceLength / (2LL * destinationLength);
        const long long index = sourceStart + offset;
        if (index >= 0 && index < sourceLimit)
            indices[static_cast<std::size_t>(i)] = static_cast<int>(index);
    }
    return indices;
}

namespace
{

// The addresses a surface's pixels take, [first, last).
std::pair<std::uintptr_t, std::uintptr_t> Span(const Surface& surface)
{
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
    return aFirst < bLast && bFirst < aLast;
}

Surface CopyOf(const Surface& source, std::vector<std::uint32_t>& storage)
{
    storage.resize(static_cast<std::size_t>(source.width) * source.height);
    for (int y = 0; y < source.height; ++y)
        std::copy(source.Row(y), source.Row(y) + source.width,
                  storage.begin() + static_cast<std::ptrdiff_t>(y) * source.width);
    return Surface{storage.data(), source.width, source.height, source.width};
}

} // namespace tovix::gdi::detail
