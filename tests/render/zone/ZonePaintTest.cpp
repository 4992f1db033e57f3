// A laid-out window of zones and bars painted onto the headless screen, compared pixel for pixel with the
// same picture drawn straight: fills and frames at screen coordinates, in the order the zones lie.
#include "render/zone/MZoneView.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/screen/Screen.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/render/zone/ZoneKit.h"
#include "tests/support/RecordingUINotify.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

class ZonePaint : public ViewFixture
{
protected:
    // What the screen shows after the window painted itself over a white frame.
    std::vector<std::uint32_t> PaintWindow()
    {
        MDrawContext* screen = MUIApp::GetInstance().GetScreenSurface();
        screen->FillAll(&white);
        zones.window.Paint(screen, &notify);
        MUIApp::GetInstance().FlushScreen(nullptr);
        Pump();
        return tovix::screen::Pixels();
    }

    // A bar's content as it would be drawn at its place on the screen.
    static void DrawBar(MDrawContext& picture, TestBar& bar, MPen* pen)
    {
        MBrush fill;
        fill.SetColor(bar.GetColour());
        const RECT& screen = bar.GetScreenRect();
        picture.FillRect(screen, &fill);
        picture.SelectPen(pen);
        for (int i = 0; i < bar.GetCount(); ++i)
        {
            RECT frame = bar.Button(i).GetRect();
            OffsetRect(&frame, screen.left, screen.top);
            picture.DrawFrame(frame, 0);
        }
        picture.SelectPen(nullptr);
    }

    static void Fill(MDrawContext& picture, const RECT& rect, DWORD colour)
    {
        MBrush fill;
        fill.SetColor(colour);
        picture.FillRect(rect, &fill);
    }

    // The window drawn without zones: from the zone that lies lowest to the one on top.
    std::vector<std::uint32_t> DrawWindowStraight(bool statusShown)
    {
        MDrawContext picture(RECT{0, 0, 240, 320});
        picture.FillAll(&white);
        std::unique_ptr<MPen> black(MPen::Create(0x000000));
        Fill(picture, *zones.page->GetRect(), 0xF0F0FF);
        DrawBar(picture, *zones.scroll, black.get());
        DrawBar(picture, *zones.side, black.get());
        DrawBar(picture, *zones.commands, black.get());
        if (zones.search->IsVisible())
            DrawBar(picture, *zones.search, black.get());
        DrawBar(picture, *zones.tabs, black.get());
        if (statusShown)
            Fill(picture, *zones.status->GetRect(), 0xFFFF80);
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(tovix::gdi::ReadPixels(picture.GetDC(), pixels, width, height));
        return pixels;
    }

    static ::testing::AssertionResult SamePixels(const std::vector<std::uint32_t>& actual,
                                                 const std::vector<std::uint32_t>& expected)
    {
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " pixels, not " << expected.size();
        for (size_t i = 0; i < actual.size(); ++i)
        {
            if (actual[i] != expected[i])
                return ::testing::AssertionFailure()
                       << "first difference at " << i % 240 << "," << i / 240 << ": " << std::hex << actual[i]
                       << " instead of " << expected[i];
        }
        return ::testing::AssertionSuccess();
    }

    void SetUp() override
    {
        ViewFixture::SetUp();
        white.SetColor(0xFFFFFF);
    }

    Journal journal;
    RecordingUINotify notify;
    TestWindow zones{&journal};
    MBrush white;
};

TEST_F(ZonePaint, TheWindowLooksLikeItsPartsDrawnStraight)
{
    zones.LayOut(240, 320);
    EXPECT_TRUE(SamePixels(PaintWindow(), DrawWindowStraight(true)));
    // Painted again from clean back buffers, the picture is the same.
    EXPECT_TRUE(SamePixels(PaintWindow(), DrawWindowStraight(true)));
    EXPECT_EQ(zones.tabs->draws, 1);
}

TEST_F(ZonePaint, AShownBarAndARemovedZoneChangeThePictureAsTheyChangeTheLayout)
{
    zones.LayOut(240, 320);
    zones.search->SetVisible(true);
    EXPECT_TRUE(zones.status->Detach()); // the list's reference, given back at once
    zones.status = nullptr;
    zones.LayOut(240, 320, true);
    EXPECT_TRUE(SamePixels(PaintWindow(), DrawWindowStraight(false)));
}

} // namespace
} // namespace tovix::test
