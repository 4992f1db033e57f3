#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

#include "platform/kernel/detail/Clock.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/NarrowText.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/RecordingUINotify.h"
#include "ui/interfaces/AppTimers.h"
#include "ui/interfaces/WindowCommands.h"
#include "tests/support/TestWaits.h"
#include "tests/support/MessageWaits.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace tovix::test
{
namespace
{

constexpr UINT kModalDone = WM_USER + 1;

// A modal loop as a dialog runs it: takes and dispatches the thread's messages until kModalDone comes.
void RunModalLoop()
{
    bool ended = false;
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return ended; },
                                       [&]
                                       {
                                           MSG message;
                                           if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                                               MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                                           else if (message.message == kModalDone ||
                                                    message.message == WM_QUIT)
                                               ended = true;
                                           else
                                               DispatchMessageW(&message);
                                       }));
}

class MUIAppTest : public ViewFixture
{
};

// The tests that run threads against each other (the ThreadSanitizer run takes them).
class MUIAppThreads : public ViewFixture
{
};

TEST_F(MUIAppTest, WithoutAViewTheSendingCallsAnswerOneAndThePostsFail)
{
    MUIApp& app = MUIApp::GetInstance();
    app.SetView(nullptr);
    EXPECT_EQ(app.SendCommand(0x1200, 1), 1);
    EXPECT_EQ(app.OpenUrl(u"ext:page:init"), 1);
    EXPECT_EQ(app.SendPosted(nullptr, 0), 1);
    EXPECT_EQ(app.PostUrl(u"ext:refresh"), 0);
    app.Redraw(true);
    EXPECT_EQ(paints, 0);
    // Failed posts give their records back: more than ten of them leave every record free.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(app.PostCommand(0x1201, i), 0);
    app.SetView(m_view);
    std::vector<UINT_PTR> delivered;
    onCommand = [&](MCommandRecord& record, LPARAM)
    {
        delivered.push_back(record.argument);
        return LRESULT{1};
    };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(app.PostCommand(0x1201, 100 + i), 1);
    Pump();
    EXPECT_EQ(delivered.size(), 10u);
}

TEST_F(MUIAppTest, TheEleventhPostWaitingIsRefusedUntilTheViewFreesARecord)
{
    MUIApp& app = MUIApp::GetInstance();
    std::vector<UINT> commands;
    onCommand = [&](MCommandRecord& record, LPARAM lParam)
    {
        commands.push_back(record.command);
        EXPECT_EQ(lParam, 0);
        return LRESULT{1};
    };
    for (UINT i = 0; i < 10; ++i)
        EXPECT_EQ(app.PostCommand(0x1000 + i, i), 1);
    EXPECT_EQ(app.PostCommand(0x100A, 10), -1);
    Pump();
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands.front(), 0x1000u);
    EXPECT_EQ(commands.back(), 0x1009u);
    EXPECT_EQ(app.PostCommand(0x100A, 10), 1);
    Pump();
    EXPECT_EQ(commands.back(), 0x100Au);
}

TEST_F(MUIAppTest, TextsAreHandedOverSentOrAsPostedCopies)
{
    MUIApp& app = MUIApp::GetInstance();
    std::vector<std::string> texts;
    onUrl = [&](LPCWSTR text, LPARAM lParam)
    {
        texts.push_back(Narrow(CString(text)) + " " + std::to_string(lParam));
        return LRESULT{7};
    };
    EXPECT_EQ(app.OpenUrl(u"ext:page:fav2:", 3), 7);
    std::u16string posted = u"ext:refresh";
    EXPECT_EQ(app.PostUrl(posted.c_str(), 5), 1);
    posted = u"changed after posting";
    EXPECT_EQ(app.PostUrl(nullptr), 1);
    Pump();
    EXPECT_EQ(texts, (std::vector<std::string>{"ext:page:fav2: 3", "ext:refresh 5", " 0"}));
}

TEST_F(MUIAppTest, RedrawPaintsAtOnceOrLater)
{
    MUIApp& app = MUIApp::GetInstance();
    Pump();
    const int before = paints;
    app.Redraw(true);
    EXPECT_EQ(paints, before + 1);
    app.Redraw(false);
    app.Redraw(false);
    EXPECT_EQ(paints, before + 1);
    Pump();
    EXPECT_EQ(paints, before + 2); // invalidations coalesce
}

TEST_F(MUIAppTest, TheCurrentWindowsSinkComesFromItsSource)
{
    MUIApp& app = MUIApp::GetInstance();
    EXPECT_EQ(app.GetCurrentNotify(), nullptr);
    RecordingUINotify window;
    app.SetCurrentNotifySource(&window);
    EXPECT_EQ(app.GetCurrentNotify(), &window);
    app.SetCurrentNotifySource(nullptr);
}

TEST_F(MUIAppTest, SurfacesFollowTheViewSize)
{
    MUIApp& app = MUIApp::GetInstance();
    MDrawContext* screen = app.GetScreenSurface();
    EXPECT_EQ(app.GetScreenSurface(), screen);
    EXPECT_NE(app.GetSecondSurface(), screen);
    app.SetViewSize(200, 100);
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
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE menu = {};
    GetTextExtentPoint32W(dc, u"М", 1, &menu);
    DeleteDC(dc);
    EXPECT_EQ(app.GetMenuFont()->GetHeight(), menu.cy);
    app.SetPageFont(MFont::Get(18, 0));
    EXPECT_EQ(app.GetPageFontHeight(), 18);
    EXPECT_EQ(app.GetTextSizeLimit(), 15);
    EXPECT_EQ(app.GetLayoutWidth(), 240 - 15);
    app.SetScrollStripWidth(true);
    EXPECT_EQ(app.GetLayoutWidth(), 240);
    app.SetScrollStripWidth(false);
}

TEST_F(MUIAppTest, ASlideShowsBothSurfacesAndEndsAtItsEdges)
{
    MUIApp& app = MUIApp::GetInstance();
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    RecordingAppTimers timers(app);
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
    EXPECT_EQ(app.GetSlideOffset(), 224);
    EXPECT_EQ(ViewAt(15, 10), 0xFF0000u); // the screen surface, shifted left
    EXPECT_EQ(ViewAt(17, 10), 0x0000FFu); // the second surface in the freed strip
    EXPECT_TRUE(ends.empty());
    tick(); // past 240: held at the edge
    tick();
    EXPECT_EQ(app.GetSlideOffset(), 240);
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
    EXPECT_EQ(timers.CountTicks(AppTimer::kPageSlide), ticks + 3);
    app.FlushScreen(nullptr);
    EXPECT_EQ(ViewAt(15, 10), 0xFF0000u);
}

TEST_F(MUIAppThreads, AWorkersSendIsAnsweredInsideANestedModalLoop)
{
    MUIApp& app = MUIApp::GetInstance();
    bool inModalLoop = false;
    bool servedInModalLoop = false;
    LRESULT answer = 0;
    std::thread worker;
    onCommand = [&](MCommandRecord& record, LPARAM lParam) -> LRESULT
    {
        if (record.command != 0x1709)
        {
            servedInModalLoop = inModalLoop;
            return static_cast<LRESULT>(record.command + record.argument + lParam);
        }
        // The UI thread opens a modal dialog; meanwhile a worker sends it a command and waits for the answer.
        worker = std::thread(
            [&]
            {
                answer = app.SendCommand(0x171F, 40, 2);
                PostMessageW(m_view, kModalDone, 0, 0);
            });
        inModalLoop = true;
        RunModalLoop();
        inModalLoop = false;
        return 0;
    };
    EXPECT_EQ(app.PostCommand(0x1709, 0), 1);
    Pump();
    worker.join();
    EXPECT_EQ(answer, 0x171F + 40 + 2);
    EXPECT_TRUE(servedInModalLoop);
}

TEST_F(MUIAppThreads, ConcurrentPostersNeverShareARecord)
{
    MUIApp& app = MUIApp::GetInstance();
    constexpr int kPosters = 4;
    constexpr int kEach = 100;
    std::set<UINT_PTR> received;
    bool consistent = true;
    onCommand = [&](MCommandRecord& record, LPARAM)
    {
        // a record written by two posters at once would pair one's command with the other's argument
        consistent = consistent && record.command == 0x2000 + record.argument / 1000;
        received.insert(record.argument);
        return LRESULT{1};
    };
    std::atomic<int> refused{0};
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster)
    {
        posters.emplace_back(
            [&, poster]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    const bool posted = tovix::test::WaitUntil(
                        [&]
                        {
                            if (app.PostCommand(0x2000 + poster, poster * 1000 + i) != -1)
                                return true;
                            ++refused;
                            return false;
                        });
                    ASSERT_TRUE(posted) << "the records never came free";
                }
            });
    }
    EXPECT_TRUE(tovix::test::ServeMessagesUntil(
        [&] { return received.size() >= static_cast<size_t>(kPosters * kEach); }));
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_TRUE(consistent);
    EXPECT_EQ(received.size(), static_cast<size_t>(kPosters * kEach));
}

TEST_F(MUIAppThreads, TimersArmedOnAnotherThreadWaitForTheViewsThread)
{
    struct Listener : ITimerListener
    {
        std::vector<std::pair<UINT, INT_PTR>> ticks;
        int OnTimer(UINT interval, INT_PTR parameter) override
        {
            ticks.emplace_back(interval, parameter);
            return 1;
        }
    };
    MUIApp& app = MUIApp::GetInstance();
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    RecordingAppTimers timers(app);
    Listener listener;
    auto onWorker = [](const std::function<void()>& arm) { std::thread(arm).join(); };
    auto after = [&](DWORD milliseconds)
    {
        clock.Advance(milliseconds);
        Pump();
    };

    onWorker(
        [&]
        {
            app.PostListenerTimer(&listener, 50, 7);
            app.PostTimer(AppTimer::kContentQuery, 30, 1);
            app.PostListenerTimer(&listener, 20, 8); // replaces the first, keeping its place
        });
    clock.Advance(100); // nothing is armed before the view's thread takes the message
    EXPECT_TRUE(listener.ticks.empty());
    Pump();
    after(20);
    EXPECT_EQ(listener.ticks, (std::vector<std::pair<UINT, INT_PTR>>{{20, 8}}));
    after(10);
    EXPECT_EQ(timers.CountTicks(AppTimer::kContentQuery), 1);

    // Without a view the arm waits until there is one; on the view's thread it is made at once.
    app.EndListenerTimer(&listener);
    app.SetView(nullptr);
    onWorker([&] { app.PostListenerTimer(&listener, 5, 9); });
    app.SetView(m_view);
    after(5);
    EXPECT_EQ(listener.ticks.back(), (std::pair<UINT, INT_PTR>{5, 9}));
    app.PostListenerTimer(&listener, 3, 10);
    after(3);
    EXPECT_EQ(listener.ticks.back(), (std::pair<UINT, INT_PTR>{3, 10}));

    // A listener that ends its timer gets no tick, not even of an arm that waited.
    onWorker([&] { app.PostListenerTimer(&listener, 4, 11); });
    const size_t ticks = listener.ticks.size();
    app.EndListenerTimer(&listener);
    app.KillTimer(AppTimer::kContentQuery);
    after(10);
    EXPECT_EQ(listener.ticks.size(), ticks);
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
        int stripWidth;
    };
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
            std::_Exit(app.GetScreenMode() + (app.IsHiRes() ? 4 : 0) + (layout ? 8 : 0));
        };
        EXPECT_EXIT(screenOf(), ::testing::ExitedWithCode(row.mode + (row.hiRes ? 4 : 0) + 8), "");
    }
}

} // namespace
} // namespace tovix::test
