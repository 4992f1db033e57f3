/*
 * Gives the drawing tests fixed surroundings and readable pixels. A global test environment opens
 * a temporary device folder and loads the pinned fonts into it before the first test. MemoryCanvas
 * pairs a DC with a bitmap; its pixels are copied out by Pixels and turned into COLORREF by
 * ColourAt, on which At, Picture and InkBox build.
 */
#include "tests/platform/gdi/GdiTestSupport.h"

#include "platform/gdi/detail/FontSet.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovix::test
{

namespace
{

// The pinned fonts are loaded, from a device folder of the program's own, before the first test.
class PinnedFontsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The device must be open before PinFonts, which writes to its profile.
        ASSERT_TRUE(profile::OpenDevice(m_device.Path()));
        PinFonts();
    }

private:
    TempDir m_device;
};

// Registered during static initialisation, ahead of the test run. GoogleTest owns the environment
// and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new PinnedFontsEnvironment);

} // namespace

void PinFonts()
{
    // The setting has to be stored before the reload that should pick it up. A failure here leaves
    // PinFonts at once, without reloading.
    ASSERT_TRUE(profile::SetString("fonts", "files", PinnedFontFiles()));
    gdi::ReloadFonts();
}

MemoryCanvas::MemoryCanvas(int width, int height, COLORREF background)
    : m_width(width), m_height(height), m_dc(CreateCompatibleDC(nullptr)),
      m_bitmap(CreateCompatibleBitmap(m_dc, width, height)), m_previous(SelectObject(m_dc, m_bitmap))
{
    Fill(background);
}

MemoryCanvas::~MemoryCanvas()
{
    // The bitmap is taken out of the DC before either is deleted.
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

std::vector<std::uint32_t> MemoryCanvas::Pixels() const
{
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    gdi::ReadBitmapPixels(m_bitmap, pixels, width, height);
    return pixels;
}

COLORREF MemoryCanvas::At(int x, int y) const
{
    // Copies the whole bitmap for one pixel; loops over many pixels can call Pixels once and then
    // ColourAt, as InkBox does.
    return ColourAt(Pixels(), x, y);
}

COLORREF MemoryCanvas::ColourAt(const std::vector<std::uint32_t>& pixels, int x, int y) const
{
    const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * m_width + x];
    // Swaps red and blue: the pixel 0x0A141E becomes the COLORREF 0x1E140A. The top byte is
    // dropped.
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

void MemoryCanvas::Fill(COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, m_width, m_height};
    // The clip and origin a test has set are lifted for the fill, so that it covers the whole
    // bitmap, and come back with RestoreDC.
    const int state = SaveDC(m_dc);
    SelectClipRgn(m_dc, nullptr);
    SetViewportOrgEx(m_dc, 0, 0, nullptr);
    FillRect(m_dc, &all, brush);
    RestoreDC(m_dc, state);
    DeleteObject(brush);
}

std::vector<std::string> MemoryCanvas::Picture(COLORREF ink, COLORREF background) const
{
    const std::vector<std::uint32_t> pixels = Pixels();
    std::vector<std::string> rows;
    for (int y = 0; y < m_height; ++y)
    {
        std::string row;
        for (int x = 0; x < m_width; ++x)
        {
            const COLORREF colour = ColourAt(pixels, x, y);
            row.push_back(colour == ink ? '#' : colour == background ? '.' : '?');
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Rows(std::initializer_list<const char*> rows)
{
    return std::vector<std::string>(rows.begin(), rows.end());
}

RECT InkBox(const MemoryCanvas& canvas, COLORREF background)
{
    const std::vector<std::uint32_t> pixels = canvas.Pixels();
    // Starts inside out, so the first differing pixel sets all four sides: a lone one at (3, 2)
    // gives {3, 2, 4, 3}.
    RECT box{canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y)
    {
        for (int x = 0; x < canvas.Width(); ++x)
        {
            if (canvas.ColourAt(pixels, x, y) == background)
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
}

} // namespace tovix::test
