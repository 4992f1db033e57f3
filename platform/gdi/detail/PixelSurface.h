#pragma once

// What the screen, the windows and the image loader need of the drawing layer beyond the phone's own calls:
// DCs over pixels that somebody else owns, and reading pixels back.

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovix::gdi
{

// A DC drawing straight into `pixels` (0x00RRGGBB words, rows top-down, row r starting at
// pixels + r x strideInPixels), which must stay alive until ReleaseDCOverPixels. It starts as a memory DC
// does (see CreateCompatibleDC) but takes no bitmap; DeleteDC refuses it. NULL with ERROR_INVALID_PARAMETER
// for no pixels, a side below 1 or a stride below the width.
HDC CreateDCOverPixels(std::uint32_t* pixels, int width, int height, int strideInPixels);
// Points a DC made by CreateDCOverPixels at other pixels (a window that moved or changed size keeps its DC);
// its state and clip stay. false for another DC or bad pixels.
bool RetargetDCOverPixels(HDC dc, std::uint32_t* pixels, int width, int height, int strideInPixels);
void ReleaseDCOverPixels(HDC dc);

// A top-down 32-bpp DIB section, as CreateDIBSection makes one, whose pixels are `pixels` (width x height
// words, 0x00RRGGBB), taken over rather than copied. NULL as CreateDIBSection fails, or for pixels of another
// size (ERROR_INVALID_PARAMETER).
HBITMAP CreateBitmapOverPixels(std::vector<std::uint32_t> pixels, int width, int height);

// A copy of the pixels that `dc` draws on (top-down, width x height words); false for an unknown DC.
bool ReadPixels(HDC dc, std::vector<std::uint32_t>& pixels, int& width, int& height);
// A copy of a bitmap's pixels; false for an unknown bitmap.
bool ReadBitmapPixels(HBITMAP bitmap, std::vector<std::uint32_t>& pixels, int& width, int& height);

// How many objects and DCs are alive (stock objects not counted); tests use it to show that nothing leaks.
std::size_t LiveObjectCount();

} // namespace tovix::gdi
