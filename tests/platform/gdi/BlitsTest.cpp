/*
 * Checks the pixels left by the copying, blending and filling calls, from StretchBlt and BitBlt to
 * AlphaBlend and GradientFill. The tests build small memory canvases, make the call on their DCs
 * and read the target back, comparing it with colours worked out by hand, by a formula or by a
 * second blit from an untouched copy. Where a test loops over cases, each case gets a fresh
 * target, so pixels from an earlier case cannot hide a later failure. Refused calls are checked by
 * their return value and in places by GetLastError, read straight after the failing call.
 */
#include "platform/gdi/Gdi.h"

#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using tovix::test::MemoryCanvas;

// Paints a row of colours at (0, y).
void PaintRow(HDC dc, int y, const std::vector<COLORREF>& colours)
{
    for (std::size_t x = 0; x < colours.size(); ++x)
        SetPixel(dc, static_cast<int>(x), y, colours[x]);
}

// Reads from column 0 and stops at count, so pixels further right go unchecked: the "half" stretch
// below compares 2 of its target's 8 columns.
std::vector<COLORREF> ReadRow(const MemoryCanvas& canvas, int y, int count)
{
    std::vector<COLORREF> colours;
    for (int x = 0; x < count; ++x)
        colours.push_back(canvas.At(x, y));
    return colours;
}

// The four source colours differ in red alone, so a mismatch tells which source column was read.
// kW is white, the colour of an untouched pixel here.
constexpr COLORREF kA = RGB(10, 0, 0);
constexpr COLORREF kB = RGB(20, 0, 0);
constexpr COLORREF kC = RGB(30, 0, 0);
constexpr COLORREF kD = RGB(40, 0, 0);
constexpr COLORREF kW = RGB(255, 255, 255);

// The source column for x is the one holding its centre, floor((x + 0.5) * 4 / width). For width 3
// the centres fall at 0.67, 2.0 and 3.33, which picks columns 0, 2 and 3; width 2 picks 1 and 3,
// hence kB and kD.
TEST(Blits, StretchTakesThePixelUnderEachDestinationCentre)
{
    struct Row
    {
        const char* name;
        int width; // negative mirrors
        std::vector<COLORREF> expected;
    };
    const Row rows[] = {
        {"double", 8, {kA, kA, kB, kB, kC, kC, kD, kD}},
        {"half", 2, {kB, kD}},
        {"three quarters", 3, {kA, kC, kD}},
        {"same", 4, {kA, kB, kC, kD}},
        {"mirrored", -4, {kD, kC, kB, kA}},
    };
    MemoryCanvas source(4, 1);
    PaintRow(source.Dc(), 0, {kA, kB, kC, kD});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MemoryCanvas target(8, 2);
        // A negative width runs leftwards from x, so x must be the right edge: x 4 with width -4
        // covers columns 0 to 3.
        const int x = row.width < 0 ? -row.width : 0;
        ASSERT_EQ(StretchBlt(target.Dc(), x, 0, row.width, 2, source.Dc(), 0, 0, 4, 1, SRCCOPY), TRUE);
        EXPECT_EQ(ReadRow(target, 0, static_cast<int>(row.expected.size())), row.expected);
        // The single source row is stretched to height 2, so the second target row must repeat the
        // first.
        EXPECT_EQ(ReadRow(target, 1, static_cast<int>(row.expected.size())), row.expected);
    }
}

TEST(Blits, AClippedStretchPaintsTheSamePixelsInsideTheClipAndNothingOutside)
{
    MemoryCanvas source(4, 1);
    PaintRow(source.Dc(), 0, {kA, kB, kC, kD});
    MemoryCanvas target(8, 1);
    // Columns 3 to 5 stay open. Their source columns 1, 2 and 2 are counted from the destination's
    // left edge at 0; counting from the clip's edge instead would give kA, kA, kB.
    IntersectClipRect(target.Dc(), 3, 0, 6, 1);
    StretchBlt(target.Dc(), 0, 0, 8, 1, source.Dc(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(ReadRow(target, 0, 8), (std::vector<COLORREF>{kW, kW, kW, kB, kC, kC, kW, kW}));

    MemoryCanvas huge(8, 1); // a destination far larger than the surface costs only what shows
    // Column 0 lies 1000000000 pixels into the destination, and (1000000000 + 0.5) * 4 /
    // 2000000000 is just over 2, so the eight visible columns read kC. The product is beyond a
    // signed 32-bit int, so the mapping needs wider arithmetic.
    ASSERT_EQ(StretchBlt(huge.Dc(), -1000000000, 0, 2000000000, 1, source.Dc(), 0, 0, 4, 1, SRCCOPY), TRUE);
    EXPECT_EQ(ReadRow(huge, 0, 8), std::vector<COLORREF>(8, kC));
}

// Source and destination overlap in one surface, so a pixel written early may still be waiting to
// be read. The expected picture comes from the same blit between two separate canvases, where the
// order of reading cannot matter.
TEST(Blits, CopiesWithinOneSurfaceReadTheSourceFirst)
{
    struct Row
    {
        const char* name;
        int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
    };
    // A copy down or right goes wrong if it runs from the first pixel to the last, and one up or
    // left if it runs the other way, so each direction has a row. "stretched" spreads a 2 x 2
    // block over an area that includes (1, 1), itself a source pixel.
    const Row rows[] = {
        {"down", 0, 1, 4, 4, 0, 0, 4, 4},
        {"up", 0, 0, 4, 4, 0, 1, 4, 4},
        {"right", 1, 0, 4, 4, 0, 0, 4, 4},
        {"left", 0, 0, 4, 4, 1, 0, 4, 4},
        {"whole rows down", 0, 1, 5, 4, 0, 0, 5, 4},
        {"stretched", 1, 1, 4, 4, 0, 0, 2, 2},
    };
    auto blit = [](HDC target, HDC source, const Row& row)
    {
        StretchBlt(target, row.x, row.y, row.width, row.height, source, row.sourceX, row.sourceY,
                   row.sourceWidth, row.sourceHeight, SRCCOPY);
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MemoryCanvas canvas(5, 5);
        MemoryCanvas original(5, 5);
        for (int y = 0; y < 5; ++y)
        {
            for (int x = 0; x < 5; ++x)
            {
                // Each of the 25 positions gets its own colour, and 4 * 40 = 160 still fits a
                // byte, so a pixel read after being overwritten cannot match by chance.
                SetPixel(canvas.Dc(), x, y, RGB(x * 40, y * 40, 7));
                SetPixel(original.Dc(), x, y, RGB(x * 40, y * 40, 7));
            }
        }
        blit(canvas.Dc(), canvas.Dc(), row);
        MemoryCanvas expected(5, 5);
        // The whole picture is copied first because the comparison also covers the pixels outside
        // the destination rectangle, which must keep their colours.
        BitBlt(expected.Dc(), 0, 0, 5, 5, original.Dc(), 0, 0, SRCCOPY);
        blit(expected.Dc(), original.Dc(), row);
        EXPECT_EQ(canvas.Pixels(), expected.Pixels());
    }
}

TEST(Blits, RasterOperationsCombinePatternSourceAndDestination)
{
    // The red bytes 0xF0, 0xCC and 0xAA place the eight combinations of pattern, source and
    // destination bits in the eight bit positions, so red alone tells two different operations
    // apart. SRCPAINT, for one, gives 0xCC | 0xAA = 0xEE.
    const COLORREF p = RGB(0xF0, 0x0F, 0x33);
    const COLORREF s = RGB(0xCC, 0xAA, 0x55);
    const COLORREF d = RGB(0xAA, 0x3C, 0x0F);
    // Inverting also sets the top byte, which is zero in a colour made by RGB, so it is masked off
    // before the comparison.
    auto rgb = [](COLORREF c) { return c & 0xFFFFFF; };
    struct Row
    {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    const Row rows[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCPAINT", SRCPAINT, s | d},
        {"SRCAND", SRCAND, s & d},
        {"SRCINVERT", SRCINVERT, s ^ d},
        {"SRCERASE", SRCERASE, rgb(s & ~d)},
        {"NOTSRCCOPY", NOTSRCCOPY, rgb(~s)},
        {"NOTSRCERASE", NOTSRCERASE, rgb(~(s | d))},
        {"MERGECOPY", MERGECOPY, p & s},
        {"MERGEPAINT", MERGEPAINT, rgb(~s | d)},
        {"PATCOPY", PATCOPY, p},
        {"PATPAINT", PATPAINT, rgb(p | ~s | d)},
        {"PATINVERT", PATINVERT, p ^ d},
        {"DSTINVERT", DSTINVERT, rgb(~d)},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    MemoryCanvas source(1, 1, s);
    HBRUSH brush = CreateSolidBrush(p);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Many of these operations read the destination, so each row must start from d again and
        // not from the previous row's result.
        MemoryCanvas target(1, 1, d);
        SelectObject(target.Dc(), brush);
        ASSERT_EQ(BitBlt(target.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, row.rop), TRUE);
        EXPECT_EQ(target.At(0, 0), row.expected);
    }
    MemoryCanvas target(1, 1, d);
    SelectObject(target.Dc(), brush);
    EXPECT_EQ(PatBlt(target.Dc(), 0, 0, 1, 1, PATINVERT), TRUE);
    EXPECT_EQ(target.At(0, 0), p ^ d);
    // SRCCOPY needs a source and PatBlt has none to offer, so the call must fail.
    EXPECT_EQ(PatBlt(target.Dc(), 0, 0, 1, 1, SRCCOPY), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The brush is swapped for a stock one first, so that target no longer holds it when it is
    // deleted.
    SelectObject(target.Dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

// BITMAPINFO declares room for one palette entry. This type puts three straight after the header,
// where a palette is looked for, so its address can be passed as a BITMAPINFO pointer.
struct Dib8
{
    BITMAPINFOHEADER header;
    RGBQUAD colours[3];
};

TEST(Blits, StretchDIBitsReadsEightBitPalettesAndThirtyTwoBitRowsEitherWayUp)
{
    // 4 x 2, 8 bits: rows padded to 4 bytes; index 5 lies past the 3-colour table.
    Dib8 info{{sizeof(BITMAPINFOHEADER), 4, -2, 1, 8, BI_RGB, 0, 0, 0, 3, 3},
              {{0, 0, 10, 0}, {0, 0, 20, 0}, {0, 0, 30, 0}}};
    // The height of -2 means the top row comes first. RGBQUAD is ordered blue, green, red, so {0,
    // 0, 10, 0} is kA, and index 5 must come out black.
    const BYTE indices[] = {0, 1, 2, 5, 2, 1, 0, 0};
    MemoryCanvas target(4, 4);
    // The result counts the source's 2 scan lines, not the 4 target rows painted.
    EXPECT_EQ(StretchDIBits(target.Dc(), 0, 0, 4, 4, 0, 0, 4, 2, indices,
                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(ReadRow(target, 0, 4), (std::vector<COLORREF>{kA, kB, kC, 0}));
    EXPECT_EQ(ReadRow(target, 1, 4), ReadRow(target, 0, 4)); // each source row covers two
    EXPECT_EQ(ReadRow(target, 3, 4), (std::vector<COLORREF>{kC, kB, kA, kA}));

    // 1 x 3, 32 bits, bottom-up: memory holds the bottom row first, and sourceY counts from the bottom.
    BITMAPINFO up{};
    up.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const std::uint32_t rows[] = {0x00000001, 0x00000002, 0x00000003}; // bottom, middle, top
    MemoryCanvas column(1, 3);
    StretchDIBits(column.Dc(), 0, 0, 1, 3, 0, 0, 1, 3, rows, &up, DIB_RGB_COLORS, SRCCOPY);
    // The low byte of a 32-bit pixel is blue, while a COLORREF keeps red there, so the value 3
    // reads back as RGB(0, 0, 3).
    EXPECT_EQ(column.At(0, 0), RGB(0, 0, 3));
    EXPECT_EQ(column.At(0, 2), RGB(0, 0, 1));
    MemoryCanvas bottomTwo(1, 2);
    // Source row 0 with height 2 selects the bottom and middle rows. The picture stays upright, so
    // the middle row (2) lands on top and the top row (3) is not read.
    StretchDIBits(bottomTwo.Dc(), 0, 0, 1, 2, 0, 0, 1, 2, rows, &up, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(bottomTwo.At(0, 0), RGB(0, 0, 2));
    EXPECT_EQ(bottomTwo.At(0, 1), RGB(0, 0, 1));

    up.bmiHeader.biBitCount = 24;
    EXPECT_EQ(StretchDIBits(column.Dc(), 0, 0, 1, 3, 0, 0, 1, 3, rows, &up, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(Blits, TransparentImageSkipsTheKeyColourFromADCOrABitmap)
{
    const COLORREF key = RGB(255, 0, 255);
    MemoryCanvas source(2, 1);
    PaintRow(source.Dc(), 0, {kA, key});
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 1);
    HDC holder = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(holder, bitmap);
    BitBlt(holder, 0, 0, 2, 1, source.Dc(), 0, 0, SRCCOPY);
    // Win32 lets a bitmap be selected into one DC at a time, so holder gives it up before its
    // handle is passed by itself.
    SelectObject(holder, previous);
    DeleteDC(holder);
    for (HANDLE from : {static_cast<HANDLE>(source.Dc()), static_cast<HANDLE>(bitmap)})
    {
        MemoryCanvas target(4, 1, kD);
        // Doubling puts kA in columns 0 and 1 and the key colour in columns 2 and 3, where the
        // target's kD has to survive.
        ASSERT_EQ(TransparentImage(target.Dc(), 0, 0, 4, 1, from, 0, 0, 2, 1, key), TRUE);
        EXPECT_EQ(ReadRow(target, 0, 4), (std::vector<COLORREF>{kA, kA, kD, kD}));
    }
    DeleteObject(bitmap);
}

TEST(Blits, AlphaBlendMixesEachChannelByTheConstantAlpha)
{
    const BYTE alphas[] = {0, 1, 127, 128, 254, 255};
    const COLORREF source = RGB(200, 100, 7);
    const COLORREF destination = RGB(10, 250, 255);
    MemoryCanvas from(1, 1, source);
    for (BYTE alpha : alphas)
    {
        SCOPED_TRACE(static_cast<int>(alpha));
        MemoryCanvas target(1, 1, destination);
        ASSERT_EQ(AlphaBlend(target.Dc(), 0, 0, 1, 1, from.Dc(), 0, 0, 1, 1,
                             BLENDFUNCTION{AC_SRC_OVER, 0, alpha, 0}),
                  TRUE);
        // The division truncates. For alpha 254 the blue channel is (7 * 254 + 255 * 1) / 255 =
        // 2033 / 255, which gives 7 where rounding would give 8. Alpha 0 leaves the destination
        // exactly and 255 gives the source exactly.
        auto mix = [&](BYTE s, BYTE d) { return static_cast<BYTE>((s * alpha + d * (255 - alpha)) / 255); };
        EXPECT_EQ(target.At(0, 0), RGB(mix(GetRValue(source), GetRValue(destination)),
                                       mix(GetGValue(source), GetGValue(destination)),
                                       mix(GetBValue(source), GetBValue(destination))));
    }
    MemoryCanvas target(2, 2);
    // The source rectangle is wider than the destination and also reaches past the one-pixel
    // source. The call after it has matching sizes, so there AC_SRC_ALPHA is what gets refused.
    EXPECT_EQ(AlphaBlend(target.Dc(), 0, 0, 1, 1, from.Dc(), 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 9, 0}),
              FALSE);
    EXPECT_EQ(AlphaBlend(target.Dc(), 0, 0, 1, 1, from.Dc(), 0, 0, 1, 1,
                         BLENDFUNCTION{AC_SRC_OVER, 0, 9, AC_SRC_ALPHA}),
              FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Blits, GradientsRunFromOneVertexColourInTheFirstLineToTheOtherInTheLast)
{
    for (const ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V})
    {
        SCOPED_TRACE(mode);
        const bool vertical = mode == GRADIENT_FILL_RECT_V;
        const TRIVERTEX first{0, 0, 0x1000, 0xFF00, 0x0000, 0};
        // The filled rectangle is 7 pixels long in the direction of the gradient and 3 across,
        // which leaves the rest of the canvas white for the check outside it.
        const TRIVERTEX second{vertical ? 3 : 7, vertical ? 7 : 3, 0xC800, 0x0000, 0x6400, 0};
        for (const bool reversed : {false, true})
        {
            SCOPED_TRACE(reversed);
            MemoryCanvas canvas(7, 7);
            // Swapping the array order puts the bottom-right vertex first. The expected colours
            // stay the same, since a colour belongs to its vertex's position and not to its index.
            const TRIVERTEX vertices[] = {reversed ? second : first, reversed ? first : second};
            const GRADIENT_RECT mesh{0, 1};
            ASSERT_EQ(GradientFill(canvas.Dc(), vertices, 2, &mesh, 1, mode), TRUE);
            for (int i = 0; i < 7; ++i)
            {
                SCOPED_TRACE(i);
                auto channel = [&](COLOR16 a, COLOR16 b)
                { return static_cast<BYTE>(((a * (6 - i) + b * i) / 6) >> 8); };
                const COLORREF expected =
                    RGB(channel(first.Red, second.Red), channel(first.Green, second.Green),
                        channel(first.Blue, second.Blue));
                EXPECT_EQ(vertical ? canvas.At(1, i) : canvas.At(i, 1), expected);
                EXPECT_EQ(vertical ? canvas.At(4, i) : canvas.At(i, 4), RGB(255, 255, 255)); // outside
            }
            EXPECT_EQ(vertical ? canvas.At(0, 0) : canvas.At(0, 0), RGB(0x10, 0xFF, 0x00));
            EXPECT_EQ(vertical ? canvas.At(0, 6) : canvas.At(6, 0), RGB(0xC8, 0x00, 0x64));
        }
    }
    MemoryCanvas canvas(2, 2);
    const TRIVERTEX vertices[2] = {};
    // Two vertices have indices 0 and 1, so index 2 is the first one out of range.
    const GRADIENT_RECT beyond{0, 2};
    EXPECT_EQ(GradientFill(canvas.Dc(), vertices, 2, &beyond, 1, GRADIENT_FILL_RECT_H), FALSE);
    EXPECT_EQ(GradientFill(canvas.Dc(), vertices, 2, &beyond, 1, GRADIENT_FILL_TRIANGLE), FALSE);
}

} // namespace
