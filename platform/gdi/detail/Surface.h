#pragma once

// A view of 32-bit pixels 0x00RRGGBB: row y starts at pixels + y x stride (a negative stride walks a
// bottom-up buffer from its last row).

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace tovix::gdi
{

struct Surface
{
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    std::uint32_t* Row(int y) const { return pixels + y * stride; }
    RECT Bounds() const { return RECT{0, 0, width, height}; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// COLORREF 0x00BBGGRR and pixel 0x00RRGGBB are the same three bytes in the other order.
constexpr std::uint32_t PixelOf(COLORREF colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
constexpr COLORREF ColourOf(std::uint32_t pixel)
{
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

} // namespace tovix::gdi
