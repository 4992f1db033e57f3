// The drawing primitives as pictures: each test paints the screen surface,
// shows it on the view and compares the headless screen with its golden picture
// (TOVIX_REBASELINE=1 rewrites them; look at them before committing).
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MPen.h"

#include "platform/imaging/PngReader.h"
#include "platform/screen/Screen.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/Golden.h"

#include <memory>

namespace tovix::test
{
namespace
{

// Gives each test a white screen surface with a black pen selected. A test draws on it and ends
// with Show, which does the comparing. The surface belongs to MUIApp and outlives the test, so
// whatever a test selects into it has to be taken out again in TearDown.
class DrawingGolden : public ViewFixture
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, since the lines below already draw on the screen
        // surface.
        ViewFixture::SetUp();
        m_white.SetColor(0xFFFFFF);
        m_black = std::unique_ptr<MPen>(MPen::Create(0x000000));
        surface = MUIApp::GetInstance().GetScreenSurface();
        surface->FillAll(&m_white);
        surface->SelectPen(m_black.get());
    }

    // The test's pens and brushes go with it: the surface forgets them and its DC
    // holds stock objects.
    void TearDown() override
    {
        surface->SelectPen(nullptr);
        surface->SelectBrush(nullptr);
        // A GDI object stays selected until another takes its place, so the stock pen and brush
        // push out the test's own.
        SelectObject(surface->GetDC(), GetStockObject(BLACK_PEN));
        SelectObject(surface->GetDC(), GetStockObject(WHITE_BRUSH));
        ViewFixture::TearDown();
    }

    // Shows the screen surface on the view and compares a snapshot of the screen
    // with golden/NAME.png.
    void Show(const std::string& name)
    {
        // The surface has to reach the headless screen, and waiting messages have to be handled,
        // before the snapshot is taken.
        MUIApp::GetInstance().FlushScreen(nullptr);
        Pump();
        const std::string shot = m_shots.File(name + ".png");
        // A failed ASSERT leaves only Show, not the test that called it; it keeps a missing
        // snapshot from being compared.
        ASSERT_TRUE(tovix::screen::Snapshot(shot));
        EXPECT_TRUE(MatchesGoldenPicture(shot, name + ".png", tovix::imaging::ReadPng));
    }

    // Borrowed from MUIApp in SetUp and not freed here.
    MDrawContext* surface = nullptr;
    TempDir m_shots;
    MBrush m_white;
    // Selected for the whole test, so it has to live until TearDown has deselected it.
    std::unique_ptr<MPen> m_black;
};

TEST_F(DrawingGolden, FramesWithAndWithoutGapsAndCutCorners)
{
    std::unique_ptr<MPen> red(MPen::Create(0xFF0000));
    std::unique_ptr<MPen> thick(MPen::Create(0x0000FF, 2));
    std::unique_ptr<MPen> dotted(MPen::Create(0x008000, 1, MPen::kDotted));
    // One column for each gap, 50 apart: gap 2 spans x 110 to 150. The cut corners below get gap +
    // 1, so they run from 1 to 4.
    for (int gap = 0; gap < 4; ++gap)
    {
        surface->DrawFrame({10 + 50 * gap, 10, 50 + 50 * gap, 40}, gap);
        surface->DrawFrameCutCorners({10 + 50 * gap, 50, 50 + 50 * gap, 80}, gap + 1);
    }
    surface->SelectPen(red.get());
    surface->DrawFrame({10, 90, 13, 93}, 0); // the smallest closed frame
    surface->DrawFrame({20, 90, 22, 100}, 1);
    surface->SelectPen(thick.get());
    surface->DrawFrame({40, 90, 100, 130}, 0);
    surface->DrawFrameCutCorners({110, 90, 170, 130}, 6);
    surface->SelectPen(dotted.get());
    surface->DrawFrame({180, 90, 230, 130}, 0);
    surface->DrawLine(10, 140, 230, 150);
    Show("frames");
}

TEST_F(DrawingGolden, ArrowsAndCheckMarks)
{
    // The last value joins the bits of the first two.
    const int directions[] = {1, 2, 4, 8, 3};
    for (int i = 0; i < 5; ++i)
    {
        surface->DrawArrow({10 + 40 * i, 10, 40 + 40 * i, 40}, directions[i]);
        // The same arrow in a box of 12 instead of 30, to pin how the shape scales down.
        surface->DrawArrow({10 + 40 * i, 50, 22 + 40 * i, 62}, directions[i]);
        surface->DrawFrame({10 + 40 * i, 10, 40 + 40 * i, 40}, 0);
    }
    const int sides[] = {9, 13, 14, 16, 24, 40};
    int x = 10;
    for (int side : sides)
    {
        surface->DrawFrame({x, 80, x + side, 80 + side}, 0);
        surface->DrawCheckMark({x, 80, x + side, 80 + side});
        // Leaves 8 between boxes: they start at 10, 27, 48, 70, 94 and 126, and the last ends at
        // 166, inside the 240 wide view.
        x += side + 8;
    }
    Show("arrows-and-check-marks");
}

TEST_F(DrawingGolden, GradientsSplitsAndRoundRectangles)
{
    MBrush vertical;
    vertical.SetGradient(0xFF0000, 0x0000FF, true);
    MBrush horizontal;
    horizontal.SetGradient(0x000000, 0xFFFFFF, false);
    MBrush green;
    green.SetColor(0x00A000);
    MBrush yellow;
    yellow.SetColor(0xFFE000);
    surface->FillRect({10, 10, 110, 60}, &vertical);
    surface->FillRect({120, 10, 230, 60}, &horizontal);
    surface->FillSplit({10, 70, 110, 110}, &green, &yellow, 30, true);
    surface->FillSplit({120, 70, 230, 110}, &green, &yellow, 70, false);
    // A null second brush is a case of its own, here and in the second round rectangle below; the
    // picture pins what shows in its place.
    surface->FillSplit({10, 120, 110, 130}, &yellow, nullptr, 10, true);
    surface->DrawRoundRect({10, 140, 110, 190}, 8, m_black.get(), &vertical, &horizontal);
    surface->DrawRoundRect({120, 140, 230, 190}, 12, m_black.get(), &yellow, nullptr);
    surface->DrawEllipse({10, 200, 110, 250}, m_black.get(), &green);
    Show("gradients");
}

TEST_F(DrawingGolden, AlphaOverStripes)
{
    MBrush stripe;
    stripe.SetColor(0x202020);
    // Stripes of 10 with gaps of 10, so each blended band below crosses both dark and white
    // ground.
    for (int x = 10; x < 230; x += 20)
        surface->FillRect({x, 10, x + 10, 150}, &stripe);
    const int alphas[] = {0, 64, 128, 192, 255};
    MBrush blend;
    for (int i = 0; i < 5; ++i)
    {
        blend.SetColorAlpha(0xFF4000, alphas[i]);
        // Bands 20 high with 5 between them: the first covers 20 to 40, the last 120 to 140, all
        // within the stripes' 10 to 150.
        surface->FillRect({10, 20 + 25 * i, 230, 40 + 25 * i}, &blend);
    }
    Show("alpha");
}

TEST_F(DrawingGolden, TextClippedToItsRectangles)
{
    // Fonts come from MFont::Get as plain pointers and aren't released here, unlike the pens from
    // MPen::Create, which the tests own.
    MFont* font = MFont::Get(14, 0);
    MFont* bold = MFont::Get(16, MFont::kBold);
    surface->SelectFont(font);
    surface->SetTextColor(0x000080);
    const RECT box = {10, 10, 120, 40};
    surface->DrawFrame(box, 0);
    surface->DrawText(u"Centred & clipped far past the edge", box, DT_CENTER | DT_VCENTER);
    surface->DrawText(u"Новости дня", {130, 10, 230, 40}, DT_RIGHT);
    const RECT wrapped = {10, 50, 120, 95};
    surface->DrawFrame(wrapped, 0);
    surface->DrawWrappedText(u"Words wrap at the edge and stop at the bottom: http://example.com/a/b",
                             wrapped);
    surface->SelectFont(bold);
    surface->SetTextColor(0x800000);
    const RECT clip = {130, 50, 200, 70};
    surface->SetClip(&clip);
    // DT_NOCLIP lifts only the clipping to the text's own rectangle; the surface clip must still
    // cut the run at x 200, though the rectangle goes on to 240.
    surface->DrawTextRun(u"A run cut by the clip", 21, {130, 50, 240, 80}, DT_NOCLIP);
    // Without this the next run, at y 80 to 120, would lie wholly outside the clip.
    surface->SetClip(nullptr);
    surface->DrawTextRun(u"Line one\r\nLine two", 18, {130, 80, 240, 120}, 0);
    Show("text");
}

} // namespace
} // namespace tovix::test
