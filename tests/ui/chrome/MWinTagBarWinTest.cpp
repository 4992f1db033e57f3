// The tab bar over windows the test opens: its tabs' geometry and labels as a golden dump, when it shows by
// the settings and the platform, the pen (switching, the top-panel end, the double tap's time window on the
// test clock), the key walk into and out of the bar, and its tabs' looks on the headless screen.
#include "ui/bar/MWindowZone.h"
#include "ui/chrome/MWinTagBarWin.h"

#include "base/store/UserSettings.h"
#include "render/gfx/MFont.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/zone/IDisplayZone.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "tests/support/Golden.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/ui/chrome/RecordingRoster.h"

#include "platform/kernel/detail/Clock.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// Drives the shared tab bar by direct calls: tests fill the roster, call the bar's layout, paint,
// pen or command methods, and compare the answer, the commands posted and the text or pixels
// produced. The bar finds its windows through the roster registered in a service slot, and a
// posted command changes nothing in that roster, so a tap leaves roster.current as the test set
// it. The fixture fixes two display settings, then makes a Pocket PC bar; a test that needs other
// settings or a Smartphone sets them up and calls Make again.
constexpr int kPocketPC = 2;
constexpr int kSmartphone = 4;
constexpr RECT kWindow = {0, 0, 240, 320};

class TabBar : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        UserSettings* settings = UserSettings::GetInstance();
        // The order here is the order TearDown reads back: index 0 is barDisplay, index 1 is
        // topPanel.
        m_kept = {settings->barDisplay, settings->topPanel};
        settings->barDisplay = 1;
        settings->topPanel = 0;
        Make(kPocketPC);
    }
    // The settings object is shared by the whole process, so the changed values must go back or
    // later tests would run under them. The bar is released before the pump and the pump runs
    // before the base fixture is torn down, so messages left by the bar are handled while the
    // fixture still stands.
    void TearDown() override
    {
        UserSettings* settings = UserSettings::GetInstance();
        settings->barDisplay = m_kept[0];
        settings->topPanel = m_kept[1];
        bar.reset();
        Pump();
        BarFixture::TearDown();
    }

    // Replaces the bar SetUp made. The platform kind is fixed at construction, so changing
    // platform needs a new bar, and the new one has to be laid out before its rectangles are used.
    void Make(int platformKind)
    {
        bar.reset(new MWinTagBarWin(platformKind));
        bar->Layout(kWindow, true);
    }

    // The screen point in the middle of tab index.
    POINT TabCentre(int index)
    {
        // The tabs are asked for afresh at each call, so the point follows the roster as it is
        // now. The index is not checked: the roster must already hold at least index + 1 windows.
        const RECT rect = bar->GetTabs()[static_cast<size_t>(index)].rect;
        return {(rect.left + rect.right) / 2, 8};
    }

    LRESULT DoubleTap(POINT point)
    {
        // The command carries the address of the parameter, which lives until this call returns.
        return bar->OnCommand(WindowCommand::kDoubleTap, ArgumentFor<WindowCommand::kDoubleTap>(&point),
                              nullptr);
    }
    LRESULT Key(UINT key) { return bar->OnCommand(IDisplayZone::kKeyDown, key, nullptr); }

    // Builds the text that TakePosted gives for a command posted with argument 0. The number is
    // printed in decimal, so 0x400 becomes "cmd 1024 0".
    static std::string Cmd(UINT command) { return "cmd " + std::to_string(command) + " 0"; }

    // Members are destroyed in reverse order, so the bar goes before the roster and the clock it
    // works with, and scopedClock goes before the clock it was given.
    RecordingRoster roster;
    kernel::TestClock clock{5000};
    kernel::ScopedClock scopedClock{clock};
    Held<MWinTagBarWin> bar;

private:
    std::array<BYTE, 2> m_kept = {};
};

TEST_F(TabBar, TabsShareTheAreaAndCutTheirTitles)
{
    struct Row
    {
        const char* name;
        std::vector<std::u16string> titles;
    };
    const Row rows[] = {
        {"two", {u"Новости", u""}},
        {"three long titles",
         {u"Погода на неделю в Москве", u"http://127.0.0.1/a/very/long/path", u"主页主页主页主页"}},
        {"six", {u"a", u"b", u"c", u"d", u"e", u"f"}},
        {"seven show numbers", {u"a", u"b", u"c", u"d", u"e", u"f", u"g"}},
    };
    std::string dumps;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        roster.titles = row.titles;
        // The second window is current and the first is loading in all four rows, so each dump
        // shows both states beside plain tabs wherever there are more than two windows.
        roster.current = 1;
        roster.loading = {0};
        dumps += std::string("# ") + row.name + "\n" +
                 Utf8(
                     [&]
                     {
                         CString out;
                         bar->Dump(out, 0);
                         return out;
                     }());
        const RECT area = bar->GetTabArea();
        // The width left for one tab after 2 pixels for each gap between tabs and 4 more are taken
        // off, rounded down. With six windows and an area 200 wide this would be (200 - 10 - 4) /
        // 6 = 31, so a label could measure at most 30 and a tab would have to be at least 29 wide.
        const int slot = (area.right - area.left - (2 * static_cast<int>(row.titles.size()) - 2) - 4) /
                         static_cast<int>(row.titles.size());
        for (const MWinTagBarWin::Tab& tab : bar->GetTabs())
        {
            SIZE size = {};
            MUIApp::GetInstance().GetNormalFont()->MeasureString(size, tab.label);
            EXPECT_LE(size.cx, slot - 1) << Utf8(tab.label);
            EXPECT_GE(tab.rect.right - tab.rect.left, slot - 2);
        }
    }
    EXPECT_TRUE(MatchesGoldenText(dumps, "tab-bar.txt"));
}

TEST_F(TabBar, ShowsByTheSettingsAndThePlatform)
{
    struct Row
    {
        int kind;
        BYTE titles;
        BYTE topPanel;
        int windows;
        bool visible;
        bool titleStrip;
    };
    // With titles on, a Pocket PC shows the bar even for one window; with titles off, not even for
    // three. A Smartphone with titles off uses the strip and shows it from two windows. With
    // titles on it shows the full bar, but when the top panel is also on, again only from two.
    const Row rows[] = {
        {kPocketPC, 1, 0, 1, true, false},   {kPocketPC, 1, 1, 1, true, false},
        {kPocketPC, 0, 0, 3, false, false},  {kSmartphone, 0, 0, 1, false, true},
        {kSmartphone, 0, 0, 2, true, true},  {kSmartphone, 1, 1, 1, false, false},
        {kSmartphone, 1, 1, 2, true, false}, {kSmartphone, 1, 0, 1, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " titles " << int(row.titles) << " panel "
                                        << int(row.topPanel) << " windows " << row.windows);
        UserSettings::GetInstance()->barDisplay = row.titles;
        UserSettings::GetInstance()->topPanel = row.topPanel;
        roster.Open(row.windows);
        Make(row.kind);
        EXPECT_EQ(bar->IsVisible(), row.visible);
        EXPECT_EQ(bar->IsTitleStrip(), row.titleStrip);
        // The height is checked for hidden bars too: the rectangle depends on the strip or full
        // form, not on visibility.
        EXPECT_EQ(bar->GetScreenRect().bottom,
                  row.titleStrip ? 4 : MUIApp::GetInstance().GetNormalFont()->GetHeight() + 10);
        // Asking for the focus is not enough: a hidden bar, or one with a single window, must stay
        // inactive. The first row is visible with one window and so expects false.
        bar->SetActive(true);
        EXPECT_EQ(bar->IsActive(), row.visible && row.windows > 1);
    }
}

// On a Smartphone with the window titles off the bar is a strip of one mark per window: 3 pixels apart and
// from the ends with up to four windows, 2 with more, the row centred.
TEST_F(TabBar, TheTitleStripSpacesItsMarksByTheWindowCount)
{
    using Runs = std::vector<std::pair<int, int>>;
    // Five marks of 45 pixels with four gaps of 2 take 233 of the 240 pixels; the 7 left over are
    // split 3 on the left and 4 on the right.
    const struct
    {
        int windows;
        Runs marks; // [left, right) of each mark
    } rows[] = {
        {4, {{3, 59}, {62, 118}, {121, 177}, {180, 236}}},
        {5, {{3, 48}, {50, 95}, {97, 142}, {144, 189}, {191, 236}}},
    };
    UserSettings::GetInstance()->barDisplay = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.windows);
        roster.Open(row.windows);
        Make(kSmartphone);
        ASSERT_TRUE(bar->IsTitleStrip());
        MDrawContext surface(kWindow);
        bar->Paint(&surface, nullptr);
        const std::vector<std::uint32_t> pixels = Pixels(surface);
        const size_t line = 240; // the strip's second row from the top, above its two bottom lines
        Runs marks;
        for (int x = 0; x < 240; ++x)
        {
            // The row's first pixel serves as the background colour. This works because the first
            // mark starts at x = 3; a mark touching x = 0 would turn the result inside out.
            const bool marked = pixels[line + static_cast<size_t>(x)] != pixels[line];
            // A marked pixel extends the last run if that run ends exactly at x, otherwise it
            // starts a new one. Pixels 3 to 58 grow one run to {3, 59}; the next marked pixel, 62,
            // does not meet 59 and opens {62, 63}.
            if (marked && (marks.empty() || marks.back().second != x))
                marks.push_back({x, x + 1});
            else if (marked)
                marks.back().second = x + 1;
        }
        EXPECT_EQ(marks, row.marks);
    }
}

TEST_F(TabBar, PenDownSwitchesAndTheRightEndTogglesThePanel)
{
    roster.Open(3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(bar->OnPenDown(TabCentre(index), nullptr), 1);
    EXPECT_EQ(bar->OnPenDown({239, 8}, nullptr), 1);
    EXPECT_EQ(bar->OnPenDown({100, 100}, nullptr), 0);
    // Tab 0 is the roster's current window and its tap still posts a switch. The tap at (100, 100)
    // is below the bar, is answered 0 and adds nothing to the list.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{Cmd(0x400), Cmd(0x401), Cmd(0x402), Cmd(0x625)}));
    EXPECT_EQ(bar->OnPenUp({100, 8}, nullptr), 1);
    EXPECT_EQ(bar->OnPenMove({100, 100}, nullptr), 0);
}

TEST_F(TabBar, ASecondTapOnTheSameTabWithinItsTimeCloses)
{
    struct Row
    {
        const char* name;
        DWORD gap;
        int secondTab;
        LRESULT answer;
        bool closes;
    };
    // Gaps of 10 to 500 ms close the tab, while 5 and 600 ms are refused with -1. A second tap on
    // another tab in good time is answered 1, as taken, yet closes nothing.
    const Row rows[] = {
        {"300 ms on the same tab", 300, 1, 1, true},
        {"500 ms", 500, 1, 1, true},
        {"10 ms", 10, 1, 1, true},
        {"5 ms", 5, 1, -1, false},
        {"600 ms", 600, 1, -1, false},
        {"300 ms on another tab", 300, 2, 1, false},
    };
    roster.Open(3);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        bar->OnPenDown(TabCentre(1), nullptr);
        // The first tap posts its own switch command; it is dropped here so that the check below
        // sees only what the double tap posted.
        TakePosted();
        clock.Advance(row.gap);
        EXPECT_EQ(DoubleTap(TabCentre(row.secondTab)), row.answer);
        EXPECT_EQ(TakePosted(),
                  row.closes ? std::vector<std::string>{Cmd(0x308)} : std::vector<std::string>{});
        // Keeps the rows apart: a tap left over from one row is then older than the 600 ms already
        // refused.
        clock.Advance(1000);
    }
    EXPECT_EQ(DoubleTap({100, 100}), -1);
    // the tap that closed is forgotten: a third tap right after it closes nothing
    bar->OnPenDown(TabCentre(1), nullptr);
    clock.Advance(100);
    EXPECT_EQ(DoubleTap(TabCentre(1)), 1);
    clock.Advance(100);
    EXPECT_EQ(DoubleTap(TabCentre(1)), -1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{Cmd(0x401), Cmd(0x308)}));
}

TEST_F(TabBar, ADialogPageTakesTapsWithoutSwitching)
{
    roster.Open(2);
    // With two windows Up would normally move the focus into the bar, and a tap would post a
    // switch. The dialog page alone makes the difference here, and the taps still answer 1 so they
    // do not fall through.
    roster.dialogPage = true;
    MDrawContext surface(kWindow);
    bar->Paint(&surface, nullptr);
    EXPECT_EQ(bar->OnPenDown(TabCentre(0), nullptr), 1);
    EXPECT_EQ(DoubleTap(TabCentre(0)), 1);
    EXPECT_EQ(Key(38), -1);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(TabBar, UpAtThePageTopEntersTheBarDownLeavesIt)
{
    Held<MQZPage> page{new MQZPage};
    roster.page = page.get();
    roster.Open(3);
    EXPECT_EQ(Key(37), -1); // not active: only Up is the bar's
    EXPECT_EQ(Key(38), 1);
    EXPECT_TRUE(bar->IsActive());
    EXPECT_TRUE(page->HasSideBar());
    EXPECT_EQ(Key(37), 1);
    EXPECT_EQ(Key(39), 1);
    EXPECT_EQ(Key(38), -1);
    EXPECT_EQ(Key(13), -1);
    EXPECT_EQ(Key(40), 1);
    EXPECT_FALSE(bar->IsActive());
    EXPECT_FALSE(page->HasSideBar());
    // Left posts 0x304 and Right posts 0x302; entering and leaving the bar post nothing.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{Cmd(0x304), Cmd(0x302)}));
    // With one window there is nothing to walk to, so Up is left to the page.
    roster.Open(1);
    EXPECT_EQ(Key(38), -1);
}

TEST_F(TabBar, TabsShowTheirStatesOnTheScreen)
{
    roster.Open(3);
    roster.current = 0;
    bar->SetActive(true);
    MDrawContext surface(kWindow);
    MWindowZone zone(bar.get());
    // Repaints the whole bar, then reads one pixel 3 right of the tab's left edge and 2 above its
    // bottom. For a tab with left 2 and bottom 20 that is index 18 * 240 + 5 = 4325.
    const auto paintTab = [&](int index)
    {
        zone.Paint(&surface, nullptr);
        const RECT rect = bar->GetTabs()[static_cast<size_t>(index)].rect;
        return Pixels(
            surface)[static_cast<size_t>(rect.bottom - 2) * 240 + static_cast<size_t>(rect.left + 3)];
    };
    const std::uint32_t activeCurrent = paintTab(0);
    const std::uint32_t idle = paintTab(1);
    EXPECT_NE(activeCurrent, idle);
    // a switch of the current window shows at the next paint without the bar being told
    roster.current = 2;
    EXPECT_EQ(paintTab(2), activeCurrent);
    EXPECT_EQ(paintTab(0), idle);
    bar->SetActive(false);
    const std::uint32_t inactiveCurrent = paintTab(2);
    EXPECT_NE(inactiveCurrent, activeCurrent);
    EXPECT_NE(inactiveCurrent, idle);
}

TEST_F(TabBar, TheWindowsMenuShowsUnderTheCurrentTab)
{
    std::vector<std::string> menus;
    onCommand = [&](MCommandRecord& record, LPARAM)
    {
        if (record.command != WindowCommand::kPopupMenu)
            return LRESULT{-1};
        // The menu is reached through a raw pointer in the record, so its position and items are
        // copied into a string during the call and nothing of it is kept.
        const auto& menu = *reinterpret_cast<const MMenuItemList*>(record.argument);
        std::string line = std::to_string(menu.popupX) + "," + std::to_string(menu.popupY);
        for (int index = 0; index < menu.GetCount(); ++index)
            line += " | " + Utf8(menu.GetItem(index)->text) + (menu.GetItem(index)->state ? " checked" : "");
        menus.push_back(line);
        // Both returns spell out LRESULT because a lambda without a declared return type needs the
        // same type from each return.
        return LRESULT{1};
    };
    roster.Open(3);
    roster.current = 2;
    EXPECT_EQ(bar->OnCommand(WindowCommand::kBarMenu, 0, nullptr), -1); // only while the bar has the focus
    bar->SetActive(true);
    EXPECT_EQ(bar->OnCommand(WindowCommand::kBarMenu, 0, nullptr), 1);
    const std::string bottom = std::to_string(bar->GetScreenRect().bottom);
    EXPECT_EQ(menus,
              (std::vector<std::string>{"160," + bottom + " | w1 | w2 | w3 checked | - | Закрыть окно"}));
}

TEST_F(TabBar, OnASmartphoneTheTitleShowsASecurePagesLock)
{
    Held<MQZPage> page{new MQZPage};
    roster.page = page.get();
    roster.Open(2);
    Make(kSmartphone);
    MDrawContext surface(kWindow);
    const auto paint = [&](const char16_t* url)
    {
        page->GetRequest().url = url;
        // Both pages are painted onto the same surface, one over the other. Pixels hands back a
        // separate copy each time, so the first picture survives the second paint.
        bar->Paint(&surface, nullptr);
        return Pixels(surface);
    };
    const std::vector<std::uint32_t> plain = paint(u"http://127.0.0.1/");
    const std::vector<std::uint32_t> secure = paint(u"https://127.0.0.1/");
    const int height = bar->GetScreenRect().bottom;
    int changedLeft = 0;
    int changedRight = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 240; ++x)
        {
            // The conditional picks which counter is increased, and a differing pixel adds 1. The
            // lock may change pixels from x = 160 rightwards, while one changed pixel to the left
            // fails the test.
            const size_t at = static_cast<size_t>(y) * 240 + static_cast<size_t>(x);
            (x < 160 ? changedLeft : changedRight) += plain[at] != secure[at];
        }
    EXPECT_EQ(changedLeft, 0);
    EXPECT_GT(changedRight, 0);
}

} // namespace
} // namespace tovix::test
