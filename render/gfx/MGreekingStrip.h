#pragma once

#include "platform/gdi/Gdi.h"

#include <array>
#include <cstdint>
#include <vector>

// Greeking: at a zoom too small to read, a text run is drawn as a two-row strip of lightened shades of its
// colour stretched over its rectangle. The 20 strips are kept most recently used first, one per colour.
struct MGreekingStrip
{
    static constexpr int kShadeCount = 6;

    // shade 0 is the colour (a COLORREF); each next one moves every channel a sixth of its distance from the
    // colour to 255 further, clamped at 255. Pixels 0x00RRGGBB.
    std::uint32_t shades[kShadeCount] = {};
    std::vector<std::uint32_t> pixels; // two rows of `width` pixels
    BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER), 100, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    COLORREF colour = CLR_INVALID;
    int width = -1;

    // Makes the shades and rows for this colour and width unless they are made already.
    void Prepare(COLORREF textColour, int stripWidth);
};

// The 20 strips, most recently used first: the strip of the colour moves to the front (the least recently
// used one is taken for a new colour). UI thread only.
MGreekingStrip& TakeGreekingStrip(COLORREF colour);

// Fixed bytes that vary the shades along a strip; indexed modulo its length.
constexpr int kGreekingPatternLength = 1031;
extern const std::array<std::uint8_t, kGreekingPatternLength> GreekingPatternTable;
