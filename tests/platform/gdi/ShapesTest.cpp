/*
 * Draws lines, frames and filled shapes on small white canvases and compares them, pixel by pixel,
 * with pictures in ASCII. Each row of a table holds a callback that draws and the picture it
 * should leave; ExpectPictures runs it on a canvas of its own. Where a callback selects nothing,
 * the DC's default black pen and white brush apply. The last test works on single pixels and the
 * clip instead.
 */
#include "platform/gdi/Gdi.h"

#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using tovix::test::MemoryCanvas;
using tovix::test::Rows;

// `expected` needs `height` strings of `width` characters each. A colour other than black or white
// shows as '?' and so fails the comparison.
struct PictureRow
{
    const char* name;
    int width;
    int height;
    std::function<void(HDC)> draw;
    std::vector<std::string> expected;
};

void ExpectPictures(const std::vector<PictureRow>& rows)
{
    for (const PictureRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new canvas for each row keeps a pen or brush selected by one callback from reaching
        // the next.
        MemoryCanvas canvas(row.width, row.height);
        row.draw(canvas.Dc());
        EXPECT_EQ(canvas.Picture(), row.expected);
    }
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

TEST(Shapes, LinesLeaveOutTheirEndPoint)
{
    // The shallow line steps down halfway: columns 0 and 1 in row 0, 2 and 3 in row 1. The very
    // long one spans 4,000,000,000 pixels, more than a 32-bit int can hold, and still has to fill
    // its row.
    ExpectPictures({
        {"horizontal", 5, 1, [](HDC dc) { Line(dc, 0, 0, 4, 0); }, Rows({"####."})},
        {"backwards", 5, 1, [](HDC dc) { Line(dc, 4, 0, 0, 0); }, Rows({".####"})},
        {"diagonal", 4, 4, [](HDC dc) { Line(dc, 0, 0, 3, 3); }, Rows({"#...", ".#..", "..#.", "...."})},
        {"shallow", 5, 2, [](HDC dc) { Line(dc, 0, 0, 4, 1); },
         Rows({
             "##...",
             "..##.",
         })},
        {"a point draws nothing", 2, 1, [](HDC dc) { Line(dc, 1, 0, 1, 0); }, Rows({".."})},
        {"far longer than the surface", 4, 3, [](HDC dc) { Line(dc, -2000000000, 1, 2000000000, 1); },
         Rows({"....", "####", "...."})},
        {"dotted from outside the surface", 4, 1,
         [](HDC dc)
         {
             HPEN pen = CreatePen(PS_DOT, 1, 0);
             SelectObject(dc, pen);
             // Dots are counted from the line's start, not from the edge of the surface: -3, -1, 1
             // and 3 are inked, so column 0 stays blank.
             Line(dc, -3, 0, 4, 0);
             // The pen must leave the DC before it is deleted.
             SelectObject(dc, GetStockObject(BLACK_PEN));
             DeleteObject(pen);
         },
         Rows({".#.#"})},
        {"dotted", 7, 1,
         [](HDC dc)
         {
             HPEN pen = CreatePen(PS_DOT, 1, 0);
             SelectObject(dc, pen);
             Line(dc, 0, 0, 7, 0);
             SelectObject(dc, GetStockObject(BLACK_PEN));
             DeleteObject(pen);
         },
         Rows({"#.#.#.#"})},
        {"dashed, going on along the path", 9, 2,
         [](HDC dc)
         {
             HPEN pen = CreatePen(PS_DASH, 1, 0);
             SelectObject(dc, pen);
             // The pattern is three on, one off, and runs on around the corners. The first edge
             // takes steps 0 to 4, the short one step 5 at (5, 0), and the way back steps 6 to 10
             // from x = 5 down to 1; step 7 is the gap at x = 4.
             const POINT path[] = {{0, 0}, {5, 0}, {5, 1}, {0, 1}};
             Polyline(dc, path, 4);
             SelectObject(dc, GetStockObject(BLACK_PEN));
             DeleteObject(pen);
         },
         Rows({"###.##...", ".###.#..."})},
        {"three pixels wide", 5, 4,
         [](HDC dc)
         {
             HPEN pen = CreatePen(PS_SOLID, 3, 0);
             SelectObject(dc, pen);
             // Columns 1 and 2 are the line itself; the width adds one pixel on every side, giving
             // columns 0 to 3 and rows 1 to 3.
             Line(dc, 1, 2, 3, 2);
             SelectObject(dc, GetStockObject(BLACK_PEN));
             DeleteObject(pen);
         },
         Rows({".....", "####.", "####.", "####."})},
        {"null pen", 3, 1,
         [](HDC dc)
         {
             SelectObject(dc, GetStockObject(NULL_PEN));
             Line(dc, 0, 0, 3, 0);
         },
         Rows({"..."})},
    });
}

// A frame drawn as one closed path closes its corners; four edges shortened by one leave them open.
TEST(Shapes, ClosedPathsCloseTheirCornersAndShortenedEdgesLeaveThemOpen)
{
    ExpectPictures({
        {"closed", 5, 4,
         [](HDC dc)
         {
             // Each edge leaves out its end point, which the next edge draws as its start. The
             // fifth point repeats the first, so that the left edge is drawn too.
             const POINT path[] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}, {0, 0}};
             Polyline(dc, path, 5);
         },
         Rows({"####.", "#..#.", "####.", "....."})},
        {"gap of one", 5, 4,
         [](HDC dc)
         {
             // The horizontal edges ink columns 1 and 2 and the vertical ones row 1 only, so none
             // of the four corners is touched.
             Line(dc, 1, 0, 3, 0);
             Line(dc, 1, 2, 3, 2);
             Line(dc, 0, 1, 0, 2);
             Line(dc, 3, 1, 3, 2);
         },
         Rows({".##..", "#..#.", ".##..", "....."})},
    });
}

TEST(Shapes, RectanglesEllipsesAndFillsLeaveOutTheRightColumnAndBottomRow)
{
    // Shared by several rows and deleted after ExpectPictures returns, when the canvases it was
    // selected into are gone.
    HBRUSH black = CreateSolidBrush(0);
    ExpectPictures({
        {"FillRect", 5, 4,
         [&](HDC dc)
         {
             const RECT rect{0, 0, 4, 3};
             FillRect(dc, &rect, black);
         },
         Rows({"####.", "####.", "####.", "....."})},
        {"Rectangle with a hollow brush", 5, 4,
         [](HDC dc)
         {
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             Rectangle(dc, 0, 0, 4, 3);
         },
         Rows({"####.", "#..#.", "####.", "....."})},
        {"Rectangle without a pen fills all of it", 5, 4,
         [&](HDC dc)
         {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, black);
             // With no outline to draw, the brush alone has to reach column 3 and row 2.
             Rectangle(dc, 0, 0, 4, 3);
         },
         Rows({"####.", "####.", "####.", "....."})},
        {"Ellipse", 7, 6,
         [&](HDC dc)
         {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, black);
             Ellipse(dc, 0, 0, 6, 5);
         },
         Rows({".####..", "######.", "######.", "######.", ".####..", "......."})},
        {"an ellipse far larger than the surface", 3, 2,
         [&](HDC dc)
         {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, black);
             // The sides are 2,000,000,000 long, so their squares are far beyond 32 bits; the
             // surface lies at the centre and is covered completely.
             Ellipse(dc, -1000000000, -1000000000, 1000000000, 1000000000);
         },
         Rows({"###", "###"})},
        {"Ellipse outline", 9, 9,
         [](HDC dc)
         {
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             Ellipse(dc, 0, 0, 8, 8);
         },
         Rows({"..####...", ".#....#..", "#......#.", "#......#.", "#......#.", "#......#.", ".#....#..",
               "..####...", "........."})},
        {"RoundRect", 8, 5,
         [](HDC dc)
         {
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             // The last two numbers are the width and height of the corner ellipse. At 4 high it
             // takes up the full height of the shape.
             RoundRect(dc, 0, 0, 7, 4, 4, 4);
         },
         Rows({".#####..", "#.....#.", "#.....#.", ".#####..", "........"})},
    });
    DeleteObject(black);
}

TEST(Shapes, PixelsOutsideTheSurfaceOrTheClipAreInvalid)
{
    MemoryCanvas canvas(3, 3);
    HDC dc = canvas.Dc();
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, -1, 0, 0), CLR_INVALID);
    // Only (0, 0) is left in the clip, so (1, 1) can no longer be read although its colour is
    // still there.
    IntersectClipRect(dc, 0, 0, 1, 1);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 2, 2, 0), CLR_INVALID);
    // Read from the bitmap, past the clip, to show that the refused SetPixel wrote nothing.
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
}

} // namespace
