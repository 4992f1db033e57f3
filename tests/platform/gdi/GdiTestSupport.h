#pragma once

// A memory DC over a bitmap of its own for the drawing tests, with its pixels as ASCII pictures, and the
// test program's device folder with the pinned fonts.

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::test
{

// A width x height bitmap filled with `background`, selected into a fresh memory DC.
class MemoryCanvas
{
public:
    MemoryCanvas(int width, int height, COLORREF background = 0xFFFFFF);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // COLORREF of a device pixel, read from the bitmap (not through the DC's clip).
    COLORREF At(int x, int y) const;
    COLORREF ColourAt(const std::vector<std::uint32_t>& pixels, int x, int y) const;
    void Fill(COLORREF colour);
    std::vector<std::uint32_t> Pixels() const;
    // One string per row: '.' where the pixel is `background`, '#' where it is `ink`, '?' elsewhere.
    std::vector<std::string> Picture(COLORREF ink = 0x000000, COLORREF background = 0xFFFFFF) const;

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// Rows of a picture for EXPECT_EQ with a readable failure.
std::vector<std::string> Rows(std::initializer_list<const char*> rows);

// The bounding box of pixels that differ from `background`; empty when there are none.
RECT InkBox(const MemoryCanvas& canvas, COLORREF background = 0xFFFFFF);

// The pinned fonts written to the open device's profile and loaded: every test of the program draws with
// them (they are loaded before the first test; a test that loads others calls this when it ends).
void PinFonts();

} // namespace tovix::test
