// The drawing surface's rules, each shown by comparing two ways of painting the same picture or by pixels
// computed from the rule.
#include "render/gfx/IImageObject.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MPen.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "tests/render/gfx/ViewFixture.h"

#include <memory>

namespace tovix::test
{
namespace
{

// A helper that returns a value cannot use ASSERT, so a failed read is recorded as a test failure
// and the caller goes on with whatever was read.
std::vector<std::uint32_t> PixelsOf(const MDrawContext& surface)
{
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(tovix::gdi::ReadPixels(surface.GetDC(), pixels, width, height));
    return pixels;
}

// Copies the whole surface for one pixel, so loops over many pixels call PixelsOf once instead.
// The fallback value has bits above the 24 colour bits and so matches no expected colour. Only the
// combined index is checked: x has to lie within the width.
std::uint32_t PixelAt(const MDrawContext& surface, int x, int y)
{
    const std::vector<std::uint32_t> pixels = PixelsOf(surface);
    const size_t at = static_cast<size_t>(y) * (surface.GetBounds().right - surface.GetBounds().left) + x;
    return at < pixels.size() ? pixels[at] : 0xDEADBEEF;
}

// An off-screen surface painted white, with a black pen selected.
class Surface : public MDrawContext
{
public:
    // The base class has made its DC before this body runs, so it can be painted at once. The
    // white ground lets the tests read any other colour as something drawn.
    explicit Surface(int width = 64, int height = 48) : MDrawContext(RECT{0, 0, width, height})
    {
        m_white.SetColor(0xFFFFFF);
        FillAll(&m_white);
        m_pen.reset(MPen::Create(0x000000));
        SelectPen(m_pen.get());
    }
    // The pen and the brush are members and go before the base class and its DC. GDI objects must
    // not be deleted while they are selected, so the context first forgets the pen and stock
    // objects then take the places of both in the DC.
    ~Surface()
    {
        SelectPen(nullptr);
        SelectObject(GetDC(), GetStockObject(BLACK_PEN));
        SelectObject(GetDC(), GetStockObject(WHITE_BRUSH));
    }

private:
    MBrush m_white;
    std::unique_ptr<MPen> m_pen;
};

// An image of one colour that tells how it was asked to draw.
class SolidImage : public IImageObject
{
public:
    SolidImage(int width, int height) : m_width(width), m_height(height) {}
    void Draw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
              int sourceHeight) override
    {
        ++draws;
        // A negative size asks for the natural one. The size used is kept so that a test can tell
        // what scaling was applied before the call.
        lastWidth = width < 0 ? m_width : width;
        lastHeight = height < 0 ? m_height : height;
        // RGB takes red, green, blue, so this is pure blue, which PixelAt reads back as 0x0000FF.
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        const RECT rect = {x, y, x + lastWidth, y + lastHeight};
        ::FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    void GetSize(SIZE& out) override { out = {m_width, m_height}; }

    int draws = 0;
    int lastWidth = 0;
    int lastHeight = 0;

private:
    int m_width;
    int m_height;
};

class MDrawContextTest : public ::testing::Test
{
protected:
    // Runs before the test body, so the surfaces and fonts made there find the device already
    // open.
    void SetUp() override { OpenPinnedDevice(m_device); }
    TempDir m_device;
};

TEST_F(MDrawContextTest, ACutOfOneIsAFrameWithAGapOfOne)
{
    Surface cut;
    Surface gap;
    cut.DrawFrameCutCorners({5, 6, 40, 30}, 1);
    gap.DrawFrame({5, 6, 40, 30}, 1);
    EXPECT_EQ(PixelsOf(cut), PixelsOf(gap));
    // gap 0 closes the corner that gap 1 leaves open
    Surface closed;
    closed.DrawFrame({5, 6, 40, 30}, 0);
    EXPECT_EQ(PixelAt(closed, 5, 6), 0x000000u);
    EXPECT_EQ(PixelAt(gap, 5, 6), 0xFFFFFFu);
    // The right and bottom edges are exclusive: a frame to 40, 30 has its last pixel at 39, 29.
    EXPECT_EQ(PixelAt(closed, 39, 29), 0x000000u);
    EXPECT_EQ(PixelAt(closed, 40, 30), 0xFFFFFFu);
}

TEST_F(MDrawContextTest, ASplitFillIsTwoFills)
{
    MBrush red;
    red.SetColor(0xFF0000);
    MBrush blue;
    blue.SetColor(0x0000FF);
    struct Row
    {
        int percent;
        bool vertical;
        RECT first;
        RECT second;
    };
    // The rectangle is 46 wide and 40 high. A vertical split at 30 percent gives the first brush
    // 12 rows, down to 4 + 12 = 16; a horizontal one at 50 percent gives it 23 columns, up to 27.
    // At 0 percent the first part is empty and the second brush fills everything.
    const Row rows[] = {
        {30, true, {4, 4, 50, 16}, {4, 16, 50, 44}},
        {50, false, {4, 4, 27, 44}, {27, 4, 50, 44}},
        {0, true, {4, 4, 50, 4}, {4, 4, 50, 44}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.percent);
        Surface split;
        split.FillSplit({4, 4, 50, 44}, &red, &blue, row.percent, row.vertical);
        Surface two;
        two.FillRect(row.first, &red);
        two.FillRect(row.second, &blue);
        EXPECT_EQ(PixelsOf(split), PixelsOf(two));
    }
    Surface alone;
    // Without a second brush the first one takes the whole rectangle, and the percentage has no
    // effect.
    alone.FillSplit({4, 4, 50, 44}, &red, nullptr, 30, true);
    Surface whole;
    whole.FillRect({4, 4, 50, 44}, &red);
    EXPECT_EQ(PixelsOf(alone), PixelsOf(whole));
}

TEST_F(MDrawContextTest, APatternStartsAtTheRectanglesCornerWhateverTheOrigin)
{
    // A 4 x 4 pattern of one black pixel in a white field.
    std::uint32_t bits[16];
    std::fill(bits, bits + 16, 0xFFFFFF);
    bits[0] = 0x000000;
    HBITMAP patternBitmap = CreateBitmap(4, 4, 1, 32, bits);
    MBrush pattern;
    pattern.SetPattern(patternBitmap, CreatePatternBrush(patternBitmap));
    struct Row
    {
        POINT origin;
        RECT rect;
    };
    // In the second row the origin moves the rectangle's corner to 5 + 7 = 12, 6 + 3 = 9 on the
    // surface, and the first dot has to be there. The third row starts at x = 1 with a top of 0,
    // so its first dot is at x = 4 and not at the corner.
    const Row rows[] = {{{0, 0}, {5, 6, 21, 18}}, {{7, 3}, {5, 6, 21, 18}}, {{0, 0}, {1, 0, 9, 4}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.origin.x);
        Surface filled;
        filled.SetViewportOrigin(row.origin.x, row.origin.y);
        filled.FillRect(row.rect, &pattern);
        // The fill must leave the origin as the caller set it, even if it shifts the pattern to do
        // its work.
        EXPECT_EQ(filled.GetViewportOrigin().x, row.origin.x);
        const std::vector<std::uint32_t> pixels = PixelsOf(filled);
        // A rectangle whose top is 0 keeps the surface's own anchoring.
        const int anchorX = row.rect.top == 0 ? 0 : row.rect.left + row.origin.x;
        const int anchorY = row.rect.top == 0 ? 0 : row.rect.top + row.origin.y;
        // ReadPixels returns the surface's own coordinates, so the origin is added to the
        // rectangle by hand. The 64 below is the default width of Surface.
        for (int y = row.rect.top + row.origin.y; y < row.rect.bottom + row.origin.y; ++y)
        {
            for (int x = row.rect.left + row.origin.x; x < row.rect.right + row.origin.x; ++x)
            {
                const bool dot = (x - anchorX) % 4 == 0 && (y - anchorY) % 4 == 0;
                ASSERT_EQ(pixels[y * 64 + x], dot ? 0x000000u : 0xFFFFFFu) << x << "," << y;
            }
        }
    }
}

TEST_F(MDrawContextTest, AlphaBlendsEachChannel)
{
    struct Row
    {
        int alpha;
        std::uint32_t expected; // red 0xFF4000 over white
    };
    // At 128 green mixes 64 with 255 as (64 * 128 + 255 * 127) / 255 = 159, or 0x9F, and blue
    // mixes 0 with 255 to 127, or 0x7F. Red is 255 on both sides and stays.
    const Row rows[] = {{0, 0xFFFFFF}, {128, 0xFF9F7F}, {255, 0xFF4000}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.alpha);
        MBrush blend;
        blend.SetColorAlpha(0xFF4000, row.alpha);
        Surface surface;
        surface.FillRect({2, 2, 10, 10}, &blend);
        EXPECT_EQ(PixelAt(surface, 5, 5), row.expected);
        EXPECT_EQ(PixelAt(surface, 10, 10), 0xFFFFFFu);
    }
}

TEST_F(MDrawContextTest, AClipOfTheFullRectangleIsNoClip)
{
    MBrush red;
    red.SetColor(0xFF0000);
    Surface surface;
    const RECT small = {0, 0, 4, 4};
    surface.SetClip(&small);
    surface.FillAll(&red);
    EXPECT_EQ(PixelAt(surface, 10, 10), 0xFFFFFFu);
    const RECT full = surface.GetBounds();
    // A new clip replaces the one before. If the two were intersected, the second fill would still
    // stop at the 4 x 4 corner.
    surface.SetClip(&full);
    surface.FillAll(&red);
    EXPECT_EQ(PixelAt(surface, 10, 10), 0xFF0000u);
}

TEST_F(MDrawContextTest, TheSamePenIsSelectedOnceUntilItIsForgotten)
{
    std::unique_ptr<MPen> red(MPen::Create(0xFF0000));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    Surface surface;
    surface.SelectPen(red.get());
    // The context compares with the pen it remembers and does not ask the DC, so the green line
    // below is proof that the second SelectPen did nothing. Code that selects a pen directly has
    // to call SelectPen(nullptr) before the context's pens can be relied on again.
    SelectObject(surface.GetDC(), green); // behind the surface's back
    surface.SelectPen(red.get());         // remembered: not selected again
    surface.DrawLine(0, 1, 10, 1);
    EXPECT_EQ(PixelAt(surface, 3, 1), 0x00FF00u);
    surface.SelectPen(nullptr);
    surface.SelectPen(red.get()); // forgotten: selected again
    surface.DrawLine(0, 2, 10, 2);
    EXPECT_EQ(PixelAt(surface, 3, 2), 0xFF0000u);
    // Surface's destructor runs only after the deletion below, so the DC is given a stock pen here
    // to be sure that it does not hold the green one.
    SelectObject(surface.GetDC(), GetStockObject(BLACK_PEN));
    DeleteObject(green);
}

TEST_F(MDrawContextTest, ZoomScalesPositionsThrough64Bits)
{
    Surface surface;
    EXPECT_EQ(surface.ScaleValue(12345), 12345);
    surface.SetZoom(100, 300); // a numerator of 100 counts as unzoomed
    EXPECT_EQ(surface.ScaleValue(12345), 12345);
    // 17500 * 480 * 256 is 2,150,400,000, just above the largest signed 32-bit value of
    // 2,147,483,647, so a 32-bit product would overflow before the division.
    surface.SetZoom(480 * 256, 17500 * 256); // a whole page on a VGA screen
    EXPECT_EQ(surface.ScaleValue(17500), 480);
    EXPECT_EQ(surface.ScaleValue(-17500), -480);
    RECT scaled;
    surface.SetZoom(1, 3);
    surface.ScaleRect(scaled, {-7, 7, 8, 9});
    EXPECT_EQ(scaled.left, -2); // toward zero
    EXPECT_EQ(scaled.top, 2);
    RECT back;
    surface.UnscaleRect(back, {1, 2, 3, 4});
    // Unscaling multiplies by 3 / 1, so 3 becomes 9.
    EXPECT_EQ(back.right, 9);
}

TEST_F(MDrawContextTest, AZoomedFrameLiesAtTheScaledCoordinates)
{
    Surface zoomed;
    zoomed.SetZoom(50, 100);
    // The last pixel is scaled, not the exclusive edge: 60 halves to 30 and the edge becomes 31.
    // Scaling 61 directly would give 30 and a frame one pixel narrower.
    zoomed.DrawFrame({10, 10, 61, 41}, 0);
    Surface plain;
    plain.DrawFrame({5, 5, 31, 21}, 0); // the corners (10, 10) and (60, 40) halved
    EXPECT_EQ(PixelsOf(zoomed), PixelsOf(plain));
}

TEST_F(MDrawContextTest, ZoomedImagesOfFourPixelsOrLessAreLeftOut)
{
    struct Row
    {
        int width;
        int height;
        bool drawn;
    };
    // At half size 8 x 8 becomes 4 x 4 and is left out, while 10 x 8 becomes 5 x 4 and is drawn:
    // one side above 4 pixels is enough. The negative size stands for the image's own 20 x 12.
    const Row rows[] = {{8, 8, false}, {10, 8, true}, {8, 10, true}, {-1, -1, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.width);
        Surface surface;
        surface.SetZoom(50, 100);
        SolidImage image(20, 12);
        surface.DrawImage(&image, 2, 2, row.width, row.height);
        EXPECT_EQ(image.draws, row.drawn ? 1 : 0);
        if (row.drawn && row.width < 0)
        {
            EXPECT_EQ(image.lastWidth, 10); // the natural size, scaled
            EXPECT_EQ(image.lastHeight, 6);
        }
    }
}

TEST_F(MDrawContextTest, AlignedImagesFollowTheFlagsInOrder)
{
    struct Row
    {
        int flags;
        POINT at;
    };
    // a 10 x 6 image in {4, 4, 44, 24}: 30 columns and 14 rows free
    const Row rows[] = {{0, {4, 4}},   {64, {19, 11}}, {2, {34, 4}},     {8, {4, 18}},
                        {16, {4, 11}}, {32, {19, 4}},  {2 | 8, {34, 18}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flags);
        Surface surface;
        SolidImage image(10, 6);
        surface.DrawImageAligned(&image, {4, 4, 44, 24}, row.flags);
        // The first pixel inside and the ones diagonally outside two opposite corners fix both the
        // place and the size.
        EXPECT_EQ(PixelAt(surface, row.at.x, row.at.y), 0x0000FFu);
        EXPECT_EQ(PixelAt(surface, row.at.x - 1, row.at.y - 1), 0xFFFFFFu);
        EXPECT_EQ(PixelAt(surface, row.at.x + 10, row.at.y + 6), 0xFFFFFFu);
    }
}

TEST_F(MDrawContextTest, TextTooSmallToReadIsGreeked)
{
    MFont* font = MFont::Get(10, 0);
    struct Row
    {
        int numerator; // over 100
        bool greeked;
    };
    // the font's 10 pixels scaled: 4 is greeked, 5 is drawn
    const Row rows[] = {{40, true}, {50, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.numerator);
        Surface surface(120, 20);
        surface.SetZoom(row.numerator, 100);
        surface.SelectFont(font);
        surface.SetTextColor(0x000000);
        surface.DrawTextRun(u"MMMMMMMMMMMMMMMM", 16, {0, 0, 240, 40}, DT_NOCLIP);
        const std::vector<std::uint32_t> pixels = PixelsOf(surface);
        // Greeking covers the whole scaled rectangle with shades of the text colour; text leaves white
        // between and below its glyphs.
        bool white = false;
        // At 40 percent the 240 x 40 rectangle becomes 96 x 16, which is the area searched; at 50
        // percent the search covers the same 96 columns and all 20 rows.
        for (int y = 0; y < row.numerator * 40 / 100 && y < 20; ++y)
            for (int x = 0; x < 96; ++x)
                white = white || pixels[y * 120 + x] == 0xFFFFFF;
        EXPECT_EQ(white, !row.greeked);
        if (row.greeked)
        {
            EXPECT_EQ(PixelAt(surface, 100, 5), 0xFFFFFFu); // nothing beyond the scaled rectangle
        }
    }
    Surface noFont(120, 20);
    noFont.SetZoom(90, 100);
    noFont.DrawTextRun(u"text", 4, {0, 0, 100, 20}, 0);
    EXPECT_NE(PixelAt(noFont, 50, 10), 0xFFFFFFu); // no font at a zoom: greeked
}

TEST_F(MDrawContextTest, WrappedTextStopsAtTheRectanglesBottom)
{
    MFont* font = MFont::Get(14, 0);
    Surface surface(100, 48);
    surface.SelectFont(font);
    surface.DrawWrappedText(u"one two three four five six seven eight nine ten", {0, 0, 60, 40});
    const std::vector<std::uint32_t> pixels = PixelsOf(surface);
    // Any pixel that is not pure white counts, so the soft edges of smoothed glyphs are found too.
    auto rowInked = [&pixels](int y)
    {
        for (int x = 0; x < 100; ++x)
            if (pixels[y * 100 + x] != 0xFFFFFF)
                return true;
        return false;
    };
    bool inkInFirstTwoLines = false;
    for (int y = 0; y < 28; ++y)
        inkInFirstTwoLines = inkInFirstTwoLines || rowInked(y);
    EXPECT_TRUE(inkInFirstTwoLines);
    // Two lines of 14 pixels end at 28. The line that does not fit whole is left out, not cut off
    // at 40, so every row from 28 down has to be blank.
    for (int y = 28; y < 48; ++y)
        EXPECT_FALSE(rowInked(y)) << y; // a third line box would end at 42, below 40
    MDrawContext fontless(RECT{0, 0, 10, 10});
    fontless.DrawWrappedText(u"nothing", {0, 0, 10, 10}); // no font: nothing, and no crash
}

} // namespace
} // namespace tovix::test
