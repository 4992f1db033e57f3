#pragma once

#include "platform/win/WinTypes.h"

// The program's colours are 0x00RRGGBB; GDI takes COLORREF 0x00BBGGRR. Every colour that reaches GDI (text
// colour, solid brushes, pens, greeking shades) passes through here.
constexpr COLORREF RgbToColorRef(DWORD colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
