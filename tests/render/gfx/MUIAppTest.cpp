/*
 * Drives the process's single UI application object through its notify source, drawing surfaces,
 * fonts, page slide and screen mode. The fixture tests reach that object through
 * MUIApp::GetInstance, so a source or strip setting left on it would outlive the test that made
 * it. The slide runs on virtual time: a tick advances the clock and pumps messages, the routed
 * timer steps the slide, and reports from the edges come back through the view's onCommand. The
 * screen mode test instead starts a child process for each row and reads the answers from its exit
 * code.
 */
#include "base/thread/MAppTimerTable.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/RecordingUINotify.h"

#include <vector>

namespace tovix::test
{
namespace
{

class MUIAppTest : public ViewFixture
{
};

TEST_F(MUIAppTest, TheCurrentWindowsSinkComesFromItsSource)
{
    MUIApp& app = MUIApp::GetInstance();
    EXPECT_EQ(app.GetCurrentNotify(), nullptr);
    RecordingUINotify window;
    app.SetCurrentNotifySource(&window);
    EXPECT_EQ(app.GetCurrentNotify(), &window);
    // The application object outlives the local window, so the source is detached before the
    // pointer would dangle.
    app.SetCurrentNotifySource(nullptr);
}

TEST_F(MUIAppTest, SurfacesFollowTheViewSize)
{
    MUIApp& app = MUIApp::GetInstance();
    MDrawContext* screen = app.GetScreenSurface();
    EXPECT_EQ(app.GetScreenSurface(), screen);
    EXPECT_NE(app.GetSecondSurface(), screen);
    app.SetViewSize(200, 100);
    // The surface is fetched again after the resize; the pointer taken before it is not used any
    // more.
    MDrawContext* resized = app.GetScreenSurface();
    EXPECT_EQ(resized->GetBounds().right, 200);
    EXPECT_EQ(resized->GetBounds().bottom, 100);
    EXPECT_EQ(app.GetSecondSurface()->GetBounds().right, 200);
    EXPECT_EQ(app.GetMemoryDC(), app.GetMemoryDC());
    EXPECT_EQ(app.GetWindowDC(), GetDC(m_view));
}

TEST_F(MUIAppTest, FontsOfTheDefaultScreen)
{
    MUIApp& app = MUIApp::GetInstance();
    ASSERT_EQ(app.GetScreenMode(), 0);
    app.SetupFonts();
    EXPECT_EQ(app.GetNormalFont()->GetHeight(), 14);
    EXPECT_EQ(app.GetNormalFontHeight(), 14);
    EXPECT_EQ(app.GetSmallFont()->GetHeight(), 13);
    EXPECT_EQ(app.GetBoldFont()->GetHeight(), 14);
    EXPECT_EQ(app.GetBoldFont()->GetStyle(), MFont::kBold);
    // The expected menu height is measured with the font a new memory DC starts with, not written
    // as a number.
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE menu = {};
    GetTextExtentPoint32W(dc, u"М", 1, &menu);
    DeleteDC(dc);
    EXPECT_EQ(app.GetMenuFont()->GetHeight(), menu.cy);
    app.SetPageFont(MFont::Get(18, 0));
    EXPECT_EQ(app.GetPageFontHeight(), 18);
    EXPECT_EQ(app.GetTextSizeLimit(), 15);
    EXPECT_EQ(app.GetLayoutWidth(), 240 - 15);
    // With true the strip takes no width, so the layout gets all 240 pixels instead of 225. The
    // setting stays on the shared object until it is put back below.
    app.SetScrollStripWidth(true);
    EXPECT_EQ(app.GetLayoutWidth(), 240);
    app.SetScrollStripWidth(false);
}

TEST_F(MUIAppTest, ASlideShowsBothSurfacesAndEndsAtItsEdges)
{
    MUIApp& app = MUIApp::GetInstance();
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    RecordingAppTimers timers(MAppTimerTable::GetInstance());
    // Without this route a page slide tick would not reach StepSlideAnimation and the offset would
    // stand still.
    timers.Route(AppTimer::kPageSlide, [&app] { return app.StepSlideAnimation(); });
    std::vector<UINT> ends;
    onCommand = [&](MCommandRecord& record, LPARAM)
    {
        ends.push_back(record.command);
        return LRESULT{1};
    };
    MBrush red;
    red.SetColor(0xFF0000);
    MBrush blue;
    blue.SetColor(0x0000FF);
    app.GetScreenSurface()->FillAll(&red);
    app.GetSecondSurface()->FillAll(&blue);
    auto tick = [&]
    {
        // The clock moves first, because the pump only runs timers that are already due. One call
        // gives one step of 24 pixels here.
        clock.Advance(10);
        Pump();
    };

    app.StartSlide(0); // no slide, no timer
    tick();
    EXPECT_EQ(timers.CountTicks(AppTimer::kPageSlide), 0);

    app.StartSlide(200);
    EXPECT_TRUE(app.IsSliding());
    app.SetSlideState(5);
    EXPECT_EQ(app.GetSlideState(), 5);
    tick(); // 224
    // At offset 224 the screen surface keeps 240 - 224 = 16 columns, 0 to 15, and the second
    // surface starts at column 16. The two pixels checked lie on either side of that border.
    EXPECT_EQ(app.GetSlideOffset(), 224);
    EXPECT_EQ(ViewAt(15, 10), 0xFF0000u); // the screen surface, shifted left
    EXPECT_EQ(ViewAt(17, 10), 0x0000FFu); // the second surface in the freed strip
    EXPECT_TRUE(ends.empty());
    tick(); // past 240: held at the edge
    tick();
    EXPECT_EQ(app.GetSlideOffset(), 240);
    // 224 + 24 = 248 is held at 240. The timer goes on at the edge, so both ticks there report the
    // end.
    EXPECT_EQ(ends, (std::vector<UINT>{WindowCommand::kSlideEndLeft, WindowCommand::kSlideEndLeft}));

    app.StartSlide(100); // smaller: moving back
    for (int i = 0; i < 5; ++i)
        tick(); // 76, 52, 28, 4, 0
    EXPECT_EQ(app.GetSlideOffset(), 0);
    EXPECT_FALSE(app.IsSliding());
    EXPECT_EQ(app.GetSlideState(), 0);
    const int ticks = timers.CountTicks(AppTimer::kPageSlide);
    tick();
    EXPECT_EQ(timers.CountTicks(AppTimer::kPageSlide), ticks); // the timer ended

    ends.clear();
    app.StartSlide(-230);
    tick(); // past -240: held there
    tick();
    EXPECT_EQ(app.GetSlideOffset(), -240);
    EXPECT_EQ(ends, (std::vector<UINT>{WindowCommand::kSlideEndRight, WindowCommand::kSlideEndRight}));
    app.SetViewSize(240, 320); // the window resets the slide; the timer ends at its next tick
    tick();
    tick();
    // Two ticks at the left limit and one more after the reset make three; the last call to tick
    // finds no timer.
    EXPECT_EQ(timers.CountTicks(AppTimer::kPageSlide), ticks + 3);
    app.FlushScreen(nullptr);
    EXPECT_EQ(ViewAt(15, 10), 0xFF0000u);
}

// Each row runs in a process of its own, so that the UI application object is made from its profile.
TEST(MUIAppScreenModeDeathTest, TheScreenModeComesFromTheProfile)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    struct Row
    {
        const char* platform;
        int width;
        int height;
        int dpi;
        int mode;
        bool hiRes;
        // Pixels the layout width falls short of the screen width.
        int stripWidth;
    };
    // A high dpi alone does not decide the outcome: 480 x 320 at 192 dpi stays in mode 3 with a
    // strip of 15, while 240 x 320 at 192 keeps mode 0 but is high resolution with a strip of 27.
    const Row rows[] = {
        {"PocketPC", 240, 320, 96, 0, false, 15},  {"PocketPC", 480, 640, 192, 1, true, 27},
        {"PocketPC", 480, 640, 96, 0, false, 15},  {"PocketPC", 240, 320, 192, 0, true, 27},
        {"PocketPC", 176, 220, 96, 2, false, 15},  {"PocketPC", 320, 480, 96, 3, false, 15},
        {"PocketPC", 480, 320, 192, 3, false, 15}, {"Smartphone", 480, 640, 192, 1, false, 0},
        {"Smartphone", 176, 220, 96, 2, false, 0}, {"Smartphone", 240, 320, 96, 0, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.platform) + " " + std::to_string(row.width) + "x" +
                     std::to_string(row.height) + " at " + std::to_string(row.dpi));
        // Runs only in the child process. The profile must be filled before the first GetInstance
        // there, since the object is made from it.
        auto screenOf = [&row]
        {
            TempDir device;
            tovix::profile::OpenDevice(device.Path());
            tovix::profile::SetString("device", "platform", row.platform);
            tovix::profile::SetString("screen", "width", std::to_string(row.width));
            tovix::profile::SetString("screen", "height", std::to_string(row.height));
            tovix::profile::SetString("screen", "dpi", std::to_string(row.dpi));
            MUIApp& app = MUIApp::GetInstance();
            app.SetViewSize(row.width, row.height / 2);
            const bool layout = app.GetLayoutWidth() == row.width - row.stripWidth;
            // The mode, 0 to 3, fits the two low bits; 4 marks high resolution and 8 a matching
            // layout width. Pocket PC at 480 x 640 and 192 dpi gives 1 + 4 + 8 = 13, and a wrong
            // strip width would give 5.
            std::_Exit(app.GetScreenMode() + (app.IsHiRes() ? 4 : 0) + (layout ? 8 : 0));
        };
        EXPECT_EXIT(screenOf(), ::testing::ExitedWithCode(row.mode + (row.hiRes ? 4 : 0) + 8), "");
    }
}

} // namespace
} // namespace tovix::test
