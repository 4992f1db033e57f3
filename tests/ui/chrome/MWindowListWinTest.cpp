// The window list over windows the test opens, above a real command bar: its rows as a golden dump, the
// command bar's window button following it, keys walking its rows with wrapping, its rows' pen answers, a
// tap outside, and a dragged list flung on the list-fling timer of the test clock until it meets its end;
// and both shared bars over the window manager's real windows.
#include "base/thread/MAppTimerTable.h"
#include "ui/chrome/MWindowListWin.h"
#include "ui/window/DisplayEngine.h"
#include "ui/bar/MWinListItemBtn.h"
#include "ui/window/MWinManager.h"
#include "ui/chrome/MWinTagBarWin.h"
#include "ui/bar/MWindowZone.h"

#include "render/zone/IDisplayZone.h"
#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "tests/support/Golden.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/support/RecordingChrome.h"
#include "tests/ui/chrome/RecordingRoster.h"

#include "platform/kernel/detail/Clock.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// Runs the window list inside a test zone above a two-button command bar and sends commands, keys,
// pen and timer calls through that zone. The list takes its rows from the roster and finds the
// command bar through the recording chrome, so both must be in place before it is shown. Tests
// then compare the answer, the posted commands, the selection and the scroll offset. A last
// fixture leaves the roster out and lets the tab bar and the list read the window manager itself.
constexpr RECT kWindow = {0, 0, 240, 320};
// The window button has to stay second, because WindowButtonSelected reads button 1. Its command
// 0xA1A is also the one the list posts after a close box is tapped.
const MBtnRow kCommandRows[] = {
    {u"Меню", nullptr, 0xA21, 11, 0},
    {u"窗口", nullptr, 0xA1A, 15, 0},
};

class WindowList : public BarFixture
{
protected:
    // The command bar is filled, laid out and registered first, since the list is placed above it
    // when the zone is laid out.
    void SetUp() override
    {
        BarFixture::SetUp();
        const MBtnSet set = {kCommandRows, 2};
        commandBar->SetButtons(&set);
        commandBar->Layout(kWindow, true);
        chrome.commandBar = commandBar.get();
        list.reset(new MWindowListWin);
        zone.reset(new MWindowZoneTest(list.get()));
        zone->Layout(kWindow, true);
    }
    // The fling timer is stopped first so that no tick can reach a list already gone. The zone is
    // released before the list it was built on, and remaining messages are pumped while the base
    // fixture still stands.
    void TearDown() override
    {
        if (ITimer* table = ITimer::GetManager())
            table->KillTimer(AppTimer::kListFling);
        zone.reset();
        list.reset();
        Pump();
        BarFixture::TearDown();
    }

    LRESULT Show() { return zone->OnCommand(WindowCommand::kShowWindowList, 0, nullptr); }
    LRESULT Key(UINT key) { return zone->OnCommand(IDisplayZone::kKeyDown, key, nullptr); }
    std::string Dump() { return Utf8(zone->DumpZones()); }
    bool WindowButtonSelected() { return commandBar->GetButton(1)->IsSelected(); }

    // A screen point inside row index, at x.
    POINT InRow(int index, int x)
    {
        RECT rect;
        // Row rectangles are in the list's content coordinates, which differ from the screen's
        // once the list is scrolled. The caller picks x: 235 hits a close box, 100 the title.
        list->ContentRectToScreen(&rect, list->GetButton(index)->GetRect());
        return {x, (rect.top + rect.bottom) / 2};
    }

    static std::string Cmd(UINT command) { return "cmd " + std::to_string(command) + " 0"; }

    RecordingRoster roster;
    RecordingChrome chrome;
    Held<MButtonBarWin> commandBar{new MButtonBarWin};
    Held<MWindowListWin> list;
    Held<MWindowZoneTest> zone;
    kernel::TestClock clock{1000};
    kernel::ScopedClock scopedClock{clock};
};

TEST_F(WindowList, RowsOfTheWindowsAboveTheCommandBar)
{
    std::string dumps;
    roster.titles = {u"Новости", u"", u"Почта"};
    roster.current = 1;
    EXPECT_EQ(Show(), 1);
    dumps += "# three windows, the second current\n" + Dump();
    EXPECT_TRUE(list->IsVisible());
    EXPECT_TRUE(WindowButtonSelected());
    roster.Open(1);
    // Showing the list again while it is open builds its rows anew from the changed roster.
    EXPECT_EQ(Show(), 1);
    dumps += "# one window\n" + Dump();
    EXPECT_TRUE(MatchesGoldenText(dumps, "window-list.txt"));
    list->SetVisible(false);
    EXPECT_FALSE(WindowButtonSelected());
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(WindowList, ASkinChangeLendsTheRowsTheNewImages)
{
    roster.Open(2);
    Show();
    MDrawContext surface(kWindow);
    zone->Paint(&surface, nullptr);
    const std::vector<std::uint32_t> before = Pixels(surface);
    // the rows borrow the list's images: painting them after the change must not reach the freed ones
    EXPECT_EQ(zone->OnCommand(WindowCommand::kSkinChanged, 0, nullptr), -1);
    zone->Paint(&surface, nullptr);
    // Only the notice was sent and the skin stayed the same, so the picture must be identical.
    // Comparing inside EXPECT_TRUE keeps a failure from printing 240 * 320 = 76800 pixels twice.
    EXPECT_TRUE(Pixels(surface) == before);
}

TEST_F(WindowList, KeysWalkTheRowsAndWrap)
{
    roster.Open(3);
    EXPECT_EQ(Key(40), -1); // hidden: keys are not the list's
    Show();
    list->GetButton(1)->SetEnabled(false);
    struct Step
    {
        UINT key;
        int selected;
    };
    // Three windows give rows 0 to 3, the last one opening a new window, and row 1 is disabled.
    // Down selects 0 and then skips to 2; Up goes back to 0, wraps to 3 and moves to 2. Keys 37
    // and 65 move nothing but are still answered 0, so an open list lets no key through to the
    // page.
    const Step steps[] = {{40, 0}, {40, 2}, {38, 0}, {38, 3}, {38, 2}, {37, 2}, {65, 2}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        EXPECT_EQ(Key(step.key), 0);
        EXPECT_EQ(list->GetSelectedIndex(), step.selected);
    }
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(Key(13), 0);
    Key(40);
    EXPECT_EQ(Key(13), 0);
    // Return on row 2 posts the switch to the third window; after one more Down it is row 3 that
    // posts 0x301.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{Cmd(0x402), Cmd(0x301)}));
}

TEST_F(WindowList, RowsAnswerThePen)
{
    roster.Open(3);
    roster.current = 1;
    struct Row
    {
        const char* name;
        int row;
        int x;
        std::vector<std::string> posted;
        bool shown;
    };
    // Only a tap on the current window hides the list, and it posts nothing. The other rows leave
    // it open, because the commands they post are recorded here and not carried out.
    const Row rows[] = {
        {"another window switches", 0, 100, {Cmd(0x400)}, true},
        {"the current window hides the list", 1, 100, {}, false},
        {"a close box closes and shows the list again", 2, 235, {Cmd(0x503), Cmd(0xA1A)}, true},
        {"the last row opens a window", 3, 120, {Cmd(0x301)}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Needed in each round, since the second row leaves the list hidden.
        Show();
        const POINT point = InRow(row.row, row.x);
        EXPECT_EQ(zone->OnPenDown(point, nullptr), 1);
        EXPECT_EQ(zone->OnPenUp(point, nullptr), 1);
        EXPECT_EQ(TakePosted(), row.posted);
        EXPECT_EQ(list->IsVisible(), row.shown);
    }
}

TEST_F(WindowList, ATapOutsideOnlyClosesIt)
{
    roster.Open(2);
    Show();
    EXPECT_EQ(zone->OnPenDown({120, 5}, nullptr), 1);
    EXPECT_FALSE(list->IsVisible());
    // The outside tap is swallowed: it posts 0xA13 and nothing that would switch or close a
    // window.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{Cmd(0xA13)}));
    EXPECT_EQ(zone->OnPenDown({120, 5}, nullptr), 0); // hidden: the pen is the window's again
}

TEST_F(WindowList, AFlungListStopsAtItsEnd)
{
    roster.Open(20);
    RecordingAppTimers timers(MAppTimerTable::GetInstance());
    timers.Route(AppTimer::kListFling,
                 [this] { return zone->OnTimer(AppTimer::kListFling, 50, 0, nullptr); });
    Show();
    const RECT shown = list->GetScreenRect();
    // Twenty rows must be taller than the space shown, or there would be nothing to scroll and the
    // rest of the test would prove nothing.
    ASSERT_GT(list->GetClientRect().bottom, shown.bottom - shown.top);
    // The largest scroll offset is the content height less the height shown. The list opens
    // scrolled this far down, so the stroke has its whole length to travel back to 0.
    const int end = list->GetClientRect().bottom - (shown.bottom - shown.top);
    EXPECT_EQ(list->GetContentOffset().y, end);
    // a quick stroke downwards pulls the rows towards the list's top
    POINT point = {100, 40};
    zone->OnPenDown(point, nullptr);
    for (int step = 0; step < 5; ++step)
    {
        // The stroke needs time as well as distance to have a speed: 40 pixels every 10 ms, 200
        // pixels in 50 ms.
        clock.Advance(10);
        point.y += 40;
        EXPECT_EQ(zone->OnPenMove(point, nullptr), 1);
    }
    const int dragged = list->GetContentOffset().y;
    EXPECT_LT(dragged, end);
    zone->OnPenUp(point, nullptr);
    // The limit of 400 rounds, 20 seconds on the test clock, makes a fling that never stops fail
    // the test instead of hanging it.
    for (int tick = 0; tick < 400 && !list->GetFling().IsStopped(); ++tick)
    {
        clock.Advance(50);
        Pump();
    }
    EXPECT_TRUE(list->GetFling().IsStopped());
    EXPECT_EQ(list->GetContentOffset().y, 0);
    const int ticks = timers.CountTicks(AppTimer::kListFling);
    EXPECT_GT(ticks, 0);
    clock.Advance(200);
    Pump();
    EXPECT_EQ(timers.CountTicks(AppTimer::kListFling), ticks + 1); // the tick after the end ends the timer
    // the dragged row was released, never activated
    EXPECT_TRUE(TakePosted().empty());
}

// Without a roster of the test's the bars read the window manager's real windows.
class ManagedWindows : public BarFixture
{
protected:
    void TearDown() override
    {
        // The window manager is shared by the process, so the windows added here must not reach
        // the next test.
        MWinManager::GetInstance().ResetWindows();
        Pump();
        BarFixture::TearDown();
    }
};

TEST_F(ManagedWindows, TheBarsShowTheWindowManagersWindows)
{
    MWinManager& manager = MWinManager::GetInstance();
    manager.ResetWindows();
    for (int added = 0; added < 2; ++added)
        manager.AddWindow(zentlib::MakeRef<DisplayEngine>(), false);
    for (int index = 0; index < manager.GetCount(); ++index)
        manager.GetWindowAt(index)->GetPage()->GetRequest().title = index == 1 ? u"" : u"Почта";
    manager.SwitchTo(1);
    Held<MWindowListWin> list{new MWindowListWin};
    list->Rebuild();
    // Resetting leaves one window, and the two added make three. The list has one row more than
    // that, for opening a window, while the tab bar below has exactly three tabs.
    ASSERT_EQ(list->GetButtonCount(), 4);
    EXPECT_EQ(Utf8(list->GetButton(0)->GetText()), "1.Почта");
    EXPECT_EQ(Utf8(list->GetButton(1)->GetText()), "2.");
    Held<MWinTagBarWin> tabBar{new MWinTagBarWin(2)};
    tabBar->Layout(kWindow, true);
    const std::vector<MWinTagBarWin::Tab> tabs = tabBar->GetTabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(Utf8(tabs[1].label), "无标题");
    EXPECT_TRUE(tabs[1].current);
    EXPECT_FALSE(tabs[0].current || tabs[0].loading);
}

} // namespace
} // namespace tovix::test
