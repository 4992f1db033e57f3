// A server page's cell painted as its fill, its border in the skin's cell pen and its focus frame in the
// skin's focus pen, each compared with the same picture drawn by hand; nothing while the skin turns cell
// painting off.

#include "pageload/serverpage/MCellRegion.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "tests/render/gfx/ViewFixture.h"
#include "render/skin/MSkin.h"

#include <cstdint>
#include <vector>

namespace tovix::test
{
namespace
{

// Leaves room on every side of the 64 by 40 surface, so the focus frame one pixel further out is
// still drawn in full.
constexpr RECT kCell = {10, 8, 50, 30};

std::vector<std::uint32_t> PixelsOf(const MDrawContext& surface)
{
    std::vector<std::uint32_t> pixels;
    // The size is required by the call but not used; every surface compared here has the same
    // bounds.
    int width = 0;
    int height = 0;
    EXPECT_TRUE(tovix::gdi::ReadPixels(surface.GetDC(), pixels, width, height));
    return pixels;
}

// A white surface to paint on.
class WhiteSurface : public MDrawContext
{
public:
    WhiteSurface() : MDrawContext(RECT{0, 0, 64, 40})
    {
        // A known background makes any differing pixel the work of the painting under test.
        MBrush white;
        white.SetColor(0xFFFFFF);
        FillRect(GetBounds(), &white);
    }
};

class CellRegionPaintTest : public ViewFixture
{
};

struct PaintCase
{
    const char* name;
    // A negative colour means no fill: the "border only" row passes -1, and the white must then
    // show through.
    int colour;
    int border;
    bool focused;
};

TEST_F(CellRegionPaintTest, ACellPaintsItsFillBorderAndFocusWithTheSkinsPens)
{
    const MSkin* skin = MSkin::GetCurrent();
    const PaintCase cases[] = {
        {"fill", 0x336699, 0, false},
        {"fill and border", 0x336699, 1, false},
        {"border only", -1, 2, false},
        {"focused", 0xCCDDEE, 1, true},
    };
    for (const PaintCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        MCellRegion cell(row.colour, row.border);
        // The bounds are taken as position and size, so the cell's corners become 10, 8 with a
        // width of 40 and a height of 22.
        cell.SetBounds(kCell.left, kCell.top, kCell.right - kCell.left, kCell.bottom - kCell.top);
        WhiteSurface painted;
        MRegionPaintInfo info;
        info.focused = row.focused ? 1 : 0;
        cell.Paint(&painted, info);

        WhiteSurface expected;
        if (row.colour >= 0)
        {
            MBrush fill;
            fill.SetColor(static_cast<DWORD>(row.colour));
            expected.FillRect(kCell, &fill);
        }
        if (row.border > 0)
        {
            expected.SelectPen(skin->GetCellBorderPen());
            expected.DrawFrame(kCell, 0);
        }
        if (row.focused)
        {
            expected.SelectPen(skin->GetCellFocusPen());
            // The frame lies one pixel outside the cell, at 9, 7, 51, 31, so it does not cover the
            // border.
            expected.DrawFrame(RECT{kCell.left - 1, kCell.top - 1, kCell.right + 1, kCell.bottom + 1}, 0);
        }
        EXPECT_EQ(PixelsOf(painted), PixelsOf(expected));
        // Without this a cell that painted nothing could pass wherever the hand drawing left no
        // mark either.
        EXPECT_NE(PixelsOf(painted), PixelsOf(WhiteSurface()));
    }
}

TEST_F(CellRegionPaintTest, NothingIsPaintedWhileTheSkinTurnsCellsOff)
{
    MSkin* skin = MSkin::GetCurrent();
    const DWORD kept = skin->flagA;
    skin->flagA = 1;
    MCellRegion cell(0x336699, 1);
    cell.SetBounds(kCell.left, kCell.top, kCell.right - kCell.left, kCell.bottom - kCell.top);
    WhiteSurface painted;
    MRegionPaintInfo info;
    // Fill, border and focus are all asked for, so each of them has to be suppressed.
    info.focused = 1;
    cell.Paint(&painted, info);
    // The skin is shared with other tests, so the flag is put back before anything is compared.
    skin->flagA = kept;
    EXPECT_EQ(PixelsOf(painted), PixelsOf(WhiteSurface()));
}

} // namespace
} // namespace tovix::test
