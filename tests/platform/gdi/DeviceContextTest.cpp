/*
 * Checks the lifetime of handles, the state a DC carries, and the creation and reading of bitmaps
 * and of DCs that draw in the caller's pixels. Objects are made, selected, replaced and then
 * deleted, and that order matters: a deleted object that is still selected lives on until
 * something replaces it. Saved states form a stack, and restoring one drops it together with those
 * above it. Pixels are read back through a canvas, through ReadPixels or directly from the vector
 * the DC draws in.
 */
#include "platform/gdi/Gdi.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using tovix::test::MemoryCanvas;

TEST(DeviceContexts, SelectObjectAnswersWhatItReplacesAndRefusesWhatItCannotTake)
{
    // Taken before the first handle is made, so the comparison at the end shows whether something
    // created in between was left alive.
    const std::size_t before = tovix::gdi::LiveObjectCount();
    {
        HDC dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
        EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
        EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
        // A new memory DC already holds a bitmap. Its handle is kept so that it can be put back,
        // which frees the 8 x 8 bitmap for deletion.
        HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
        ASSERT_NE(firstBitmap, nullptr);
        EXPECT_EQ(SelectObject(dc, firstBitmap), bitmap);
        // Selecting the pen that is already current is allowed and answers that same pen.
        EXPECT_EQ(SelectObject(dc, pen), pen);

        EXPECT_EQ(SelectObject(dc, dc), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);

        std::vector<std::uint32_t> pixels(16);
        HDC screen = tovix::gdi::CreateDCOverPixels(pixels.data(), 4, 4, 4);
        EXPECT_EQ(SelectObject(screen, bitmap), nullptr); // the screen's DC draws on the screen only
        // DeleteDC refuses a DC made over pixels; ReleaseDCOverPixels is the call that ends it.
        EXPECT_EQ(DeleteDC(screen), FALSE);
        tovix::gdi::ReleaseDCOverPixels(screen);

        // Stock objects take the places of the pen and brush, so the deletions below take effect
        // at once and a second one finds a dead handle.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(DeleteObject(pen), TRUE);
        EXPECT_EQ(DeleteObject(pen), FALSE);
        EXPECT_EQ(DeleteObject(brush), TRUE);
        EXPECT_EQ(DeleteObject(bitmap), TRUE);
        EXPECT_EQ(DeleteObject(GetStockObject(NULL_BRUSH)), TRUE); // stock objects stay
        EXPECT_NE(SelectObject(dc, GetStockObject(NULL_BRUSH)), nullptr);
        EXPECT_EQ(DeleteDC(dc), TRUE);
        EXPECT_EQ(DeleteDC(dc), FALSE);
    }
    EXPECT_EQ(tovix::gdi::LiveObjectCount(), before);
}

TEST(DeviceContexts, AnObjectDeletedWhileSelectedLivesOnUntilReplaced)
{
    MemoryCanvas canvas(4, 1);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    SelectObject(canvas.Dc(), brush);
    ASSERT_EQ(DeleteObject(brush), TRUE);
    // Painting with the deleted brush still gives black in the first two columns, because the DC
    // keeps the object alive.
    PatBlt(canvas.Dc(), 0, 0, 2, 1, PATCOPY);
    EXPECT_EQ(canvas.Picture(), tovix::test::Rows({"##.."}));
    EXPECT_EQ(SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH)), brush); // the old handle, now stale
}

TEST(DeviceContexts, RestoreDCBringsBackTheSavedStateAndDropsLaterOnes)
{
    MemoryCanvas canvas(4, 4);
    HDC dc = canvas.Dc();
    SetTextColor(dc, RGB(1, 2, 3));
    SetViewportOrgEx(dc, 1, 1, nullptr);
    // SaveDC answers the depth of the stack, counted from 1, and that number can later be given to
    // RestoreDC.
    const int first = SaveDC(dc);
    EXPECT_EQ(first, 1);
    SetTextColor(dc, RGB(9, 9, 9));
    SetViewportOrgEx(dc, 2, 2, nullptr);
    IntersectClipRect(dc, 0, 0, 1, 1);
    EXPECT_EQ(SaveDC(dc), 2);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(dc), 3);

    EXPECT_EQ(RestoreDC(dc, -1), TRUE); // the latest: back at depth 2's state
    // The third save was made after SetBkMode, so it brings TRANSPARENT back. The first save was
    // made before it, which is why OPAQUE returns after the next restore.
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(RestoreDC(dc, first), TRUE);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 1);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 3); // no clip any more: the whole 4 x 4 surface, seen from origin (1, 1)
    EXPECT_EQ(RestoreDC(dc, first), FALSE); // dropped with the restore
    // Restoring to depth 1 emptied the stack, so there is no latest state for -1 to name.
    EXPECT_EQ(RestoreDC(dc, -1), FALSE);
}

TEST(DeviceContexts, GetObjectReportsBitmapsAndFonts)
{
    HBITMAP bitmap = CreateBitmap(5, 3, 1, 32, nullptr);
    BITMAP record{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(record), &record), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(record.bmWidth, 5);
    EXPECT_EQ(record.bmHeight, 3);
    EXPECT_EQ(record.bmBitsPixel, 32);
    // 5 pixels of 4 bytes each make 20 bytes a row.
    EXPECT_EQ(record.bmWidthBytes, 20);
    EXPECT_EQ(record.bmBits, nullptr);
    // A null buffer asks for the size needed, which is the same value a full read returns.
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    DeleteObject(bitmap);
    EXPECT_EQ(GetObjectW(bitmap, sizeof(record), &record), 0);

    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font),
              static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(font.lfHeight, 14); // the pinned device has the default 96 dpi
    EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");

    EXPECT_EQ(GetStockObject(9), nullptr); // an index the phone has no stock object for
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), GetStockObject(SYSTEM_FONT));
    MemoryCanvas grey(1, 1);
    const RECT pixel{0, 0, 1, 1};
    FillRect(grey.Dc(), &pixel, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    EXPECT_EQ(grey.At(0, 0), RGB(0x40, 0x40, 0x40));
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Starts as a non-null pointer, so finding it null afterwards proves that the failed call
    // cleared it.
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 16, nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 4), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 20000, 4), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(DeviceContexts, BitmapsAreFilledFromTheirBitsAndDibSectionsShareTheirPixels)
{
    const BYTE mono[] = {0xA0, 0x00, 0x40,
                         0x00}; // rows padded to 16 bits: white-black-white, then black-white-black
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, mono);
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Fills the vector row by row from the top, with one 32-bit value for each pixel and no row
    // padding, so 3 x 2 gives six entries.
    ASSERT_TRUE(tovix::gdi::ReadBitmapPixels(bitmap, pixels, width, height));
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}));
    DeleteObject(bitmap);

    // The sign of the height sets the row order: -2 stores the top row first, 2 the bottom row
    // first.
    for (const LONG rows : {-2, 2})
    {
        SCOPED_TRACE(rows);
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, rows, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bits, nullptr);
        // Written after the section was created and before it is selected, so seeing the colour in
        // the copy shows that the bitmap uses this very memory. Red sits in bits 16 to 23 here, so
        // the value reads back as RGB(0x11, 0x22, 0x33).
        static_cast<std::uint32_t*>(bits)[0] = 0x00112233; // the first row in memory
        MemoryCanvas canvas(2, 2);
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(source, dib);
        BitBlt(canvas.Dc(), 0, 0, 2, 2, source, 0, 0, SRCCOPY);
        const int row = rows < 0 ? 0 : 1; // a bottom-up DIB keeps its top row last
        EXPECT_EQ(canvas.At(0, row), RGB(0x11, 0x22, 0x33));
        // The DC gets its earlier bitmap back first, so that dib is not selected when it is
        // deleted.
        SelectObject(source, previous);
        DeleteDC(source);
        DeleteObject(dib);
    }
}

} // namespace

namespace
{

TEST(DeviceContexts, ADCOverPixelsDrawsInThemWithinItsWidthAndKeepsItsStateWhenRetargeted)
{
    // The vector owns the pixels and the DC draws straight into them, so it has to outlive their
    // use by the DC.
    std::vector<std::uint32_t> first(3 * 8, 0x00ABCDEF); // 6 x 3 inside rows of 8
    HDC dc = tovix::gdi::CreateDCOverPixels(first.data(), 6, 3, 8);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Reaches past the surface on all four sides, so the fill has to be cut to 6 x 3.
    const RECT all{-5, -5, 50, 50};
    FillRect(dc, &all, red);
    for (int y = 0; y < 3; ++y)
    {
        // Index y * 8 + 5 is the last column the DC may draw in, and the next index is the first
        // of the two padding pixels.
        EXPECT_EQ(first[y * 8 + 5], 0x00FF0000u);
        EXPECT_EQ(first[y * 8 + 6], 0x00ABCDEFu); // the stride's padding is not the DC's
    }
    SetViewportOrgEx(dc, 1, 1, nullptr);
    std::vector<std::uint32_t> second(4, 0);
    // The same handle now draws in a 2 x 2 buffer. Logical (0, 0) is still device (1, 1), which is
    // index 1 * 2 + 1 = 3, the last entry.
    ASSERT_TRUE(tovix::gdi::RetargetDCOverPixels(dc, second.data(), 2, 2, 2));
    const RECT one{0, 0, 1, 1};
    FillRect(dc, &one, red); // the origin stayed: device (1, 1)
    EXPECT_EQ(second, (std::vector<std::uint32_t>{0, 0, 0, 0x00FF0000}));
    std::vector<std::uint32_t> read;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(tovix::gdi::ReadPixels(dc, read, width, height));
    EXPECT_EQ(read, second);
    EXPECT_EQ(tovix::gdi::CreateDCOverPixels(first.data(), 6, 3, 5), nullptr); // a stride below the width
    tovix::gdi::ReleaseDCOverPixels(dc);
    // After the release the handle is dead, so reading through it must fail, although second still
    // exists.
    EXPECT_FALSE(tovix::gdi::ReadPixels(dc, read, width, height));
    DeleteObject(red);
}

} // namespace
