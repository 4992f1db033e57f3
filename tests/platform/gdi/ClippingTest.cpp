/*
 * Checks which pixels a clip lets through, how regions combine, and where a brush pattern starts.
 * The tests fill through a DC and compare the canvas as rows of text, with '#' for black and '.'
 * for white, or compare region boxes. Much of it turns on two coordinate systems: rectangles go in
 * and come out in logical units, while the clip itself stays fixed to device pixels when the
 * viewport origin moves.
 */
#include "platform/gdi/Gdi.h"

#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::MemoryCanvas;
using tovix::test::Rows;

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

TEST(Clipping, TheClipStaysInDeviceCoordinatesWhenTheViewportOriginMoves)
{
    MemoryCanvas canvas(8, 5);
    HDC dc = canvas.Dc();
    HRGN clip = CreateRectRgn(2, 2, 6, 4);
    EXPECT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
    DeleteObject(clip); // the DC keeps its own copy
    SetViewportOrgEx(dc, 10, 0, nullptr);
    HBRUSH black = CreateSolidBrush(0);
    // With the origin at (10, 0) this covers device columns 0 to 9, more than the whole canvas, so
    // the clip alone shapes the picture.
    const RECT everything{-10, 0, 0, 8};
    FillRect(dc, &everything, black);
    EXPECT_EQ(canvas.Picture(), Rows({"........", "........", "..####..", "..####..", "........"}));

    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, RECT{-8, 2, -4, 4})); // logical: the origin moved it by (10, 0)

    // A null region removes the clip, and the box becomes the whole 8 x 5 surface seen from the
    // moved origin.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    GetClipBox(dc, &box);
    EXPECT_TRUE(SameRect(box, RECT{-10, 0, -2, 5}));
    DeleteObject(black);
}

TEST(Clipping, IntersectAndExcludeNarrowTheClipInLogicalCoordinates)
{
    MemoryCanvas canvas(6, 3);
    HDC dc = canvas.Dc();
    SetViewportOrgEx(dc, 1, 0, nullptr);
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 4, 3), SIMPLEREGION); // device [1, 5)
    EXPECT_EQ(ExcludeClipRect(dc, 1, 1, 2, 2), COMPLEXREGION);  // device (2, 1) taken out
    // Moving the origin back before filling shows that the clip was turned into device coordinates
    // when it was set.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    HBRUSH black = CreateSolidBrush(0);
    const RECT all{0, 0, 6, 3};
    FillRect(dc, &all, black);
    EXPECT_EQ(canvas.Picture(), Rows({".####.", ".#.##.", ".####."}));
    DeleteObject(black);
}

TEST(Clipping, RegionsCombineAsSetsOfPixels)
{
    struct Row
    {
        const char* name;
        int mode;
        int kind;
        RECT box;
    };
    const Row rows[] = {
        {"and", RGN_AND, SIMPLEREGION, {2, 2, 4, 4}},   {"or", RGN_OR, COMPLEXREGION, {0, 0, 6, 6}},
        {"xor", RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}},  {"diff", RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}},
        {"copy", RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}},
    };
    HRGN first = CreateRectRgn(0, 0, 4, 4);
    HRGN second = CreateRectRgn(2, 2, 6, 6);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // CombineRgn writes into an existing region, so an empty one is made first.
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, first, second, row.mode), row.kind);
        RECT box{};
        EXPECT_EQ(GetRgnBox(result, &box), row.kind);
        EXPECT_TRUE(SameRect(box, row.box));
        DeleteObject(result);
    }
    HRGN apart = CreateRectRgn(8, 8, 9, 9);
    // The region at (8, 8) does not touch first, so the intersection is empty; apart is both a
    // source and the destination.
    EXPECT_EQ(CombineRgn(apart, first, apart, RGN_AND), NULLREGION);
    HRGN whole = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(whole, first, second, RGN_DIFF);
    EXPECT_EQ(CombineRgn(whole, whole, second, RGN_OR), COMPLEXREGION); // a source may be the destination
    RECT box{};
    GetRgnBox(whole, &box);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 6, 6}));
    DeleteObject(whole);
    DeleteObject(apart);
    DeleteObject(first);
    DeleteObject(second);
}

// The pattern of a brush starts again at each rectangle filled the way the program fills patterns: the
// viewport moved to the rectangle's corner and the brush origin moved back by as much.
TEST(Clipping, TheBrushOriginAnchorsAPatternAtARectanglesCorner)
{
    // With a period of 2, a pattern anchored at device (0, 0) would look the same at corner (2,
    // 2). At corner (1, 1) it would start on the solid black row, so the odd case is the one that
    // needs the brush origin moved.
    const BYTE checker[] = {0x40, 0x00, 0x00,
                            0x00}; // 2 x 2, rows of 16 bits: white at (1, 0), black elsewhere
    HBITMAP bits = CreateBitmap(2, 2, 1, 1, checker);
    HBRUSH pattern = CreatePatternBrush(bits);
    DeleteObject(bits); // the brush keeps a copy
    struct Row
    {
        const char* name;
        int left;
        int top;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"at an even corner", 2, 2, Rows({"......", "......", "..#.#.", "..####", "..#.#.", "..####"})},
        {"at an odd corner", 1, 1, Rows({"......", ".#.#.#", ".#####", ".#.#.#", ".#####", ".#.#.#"})},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MemoryCanvas canvas(6, 6, 0xFFFFFF);
        HDC dc = canvas.Dc();
        SetViewportOrgEx(dc, row.left, row.top, nullptr);
        SetBrushOrgEx(dc, -row.left, -row.top, nullptr);
        const RECT rect{0, 0, 6 - row.left, 6 - row.top};
        FillRect(dc, &rect, pattern);
        EXPECT_EQ(canvas.Picture(), row.expected);
    }
    DeleteObject(pattern);
}

} // namespace
