// The tab bar and the open window list above a command bar, painted in their zones onto the screen surface
// and compared on the headless screen with their golden picture (TOVIX_REBASELINE=1 rewrites it; look at it
// before committing).
#include "ui/bar/MButtonBarWin.h"
#include "ui/bar/MWindowZone.h"
#include "ui/chrome/MWinTagBarWin.h"
#include "ui/chrome/MWindowListWin.h"

#include "base/store/UserSettings.h"
#include "contracts/WindowCommands.h"
#include "tests/support/Golden.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/support/RecordingChrome.h"
#include "tests/ui/chrome/RecordingRoster.h"

#include "platform/imaging/PngReader.h"
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// Builds the command bar, the tab bar and the window list over a fixed roster, lays them out and
// paints them through their zones, then takes the picture from the flushed screen. One array of
// zones gives the order for both passes: the command bar is laid out before the list that sits
// above it, and the list is painted last. The roster and chrome are declared before the bars, so
// they outlive them.
constexpr RECT kWindow = {0, 0, 240, 320};
const MBtnRow kCommandRows[] = {
    {u"Меню", nullptr, 0xA21, 11, 0},     {u"主页", nullptr, 0x201, 12, 0},
    {u"Назад", nullptr, 0x207, 13, 0},    {u"Отправить", nullptr, 0x208, 14, 0},
    {u"Обновить", nullptr, 0x202, 18, 0}, {u"窗口", nullptr, 0xA1A, 15, 0},
};

using SharedBars = BarFixture;

TEST_F(SharedBars, TabsAndTheWindowListOnTheScreen)
{
    UserSettings* settings = UserSettings::GetInstance();
    const BYTE kept[] = {settings->barDisplay, settings->topPanel};
    settings->barDisplay = 1;
    settings->topPanel = 0;
    RecordingRoster roster;
    // One picture covers an idle tab, a current one, a loading one and one without a title.
    roster.titles = {u"Новости", u"Погода на неделю", u"Почта", u""};
    roster.current = 1;
    roster.loading = {2};
    RecordingChrome chrome;
    Held<MButtonBarWin> commandBar{new MButtonBarWin};
    const MBtnSet set = {kCommandRows, 6};
    commandBar->SetButtons(&set);
    chrome.commandBar = commandBar.get();
    Held<MWinTagBarWin> tabBar{new MWinTagBarWin(2)};
    tabBar->SetActive(true);
    Held<MWindowListWin> list{new MWindowListWin};
    Held<MWindowZone> zones[] = {Held<MWindowZone>{new MWindowZone(commandBar.get())},
                                 Held<MWindowZone>{new MWindowZone(tabBar.get())},
                                 Held<MWindowZoneTest>{new MWindowZoneTest(list.get())}};
    for (const Held<MWindowZone>& zone : zones)
        zone->Layout(kWindow, true);
    list->OnCommand(WindowCommand::kShowWindowList, 0, nullptr);
    list->OnCommand(0xA05, 40, nullptr); // the selection wraps to the first row
    // The shared screen surface is used because the snapshot reads the screen, which a private
    // surface would never reach.
    MDrawContext* surface = MUIApp::GetInstance().GetScreenSurface();
    MBrush white;
    white.SetColor(0xFFFFFF);
    // Gives the area no bar covers a known colour, so old screen content cannot get into the
    // comparison.
    surface->FillAll(&white);
    for (const Held<MWindowZone>& zone : zones)
        zone->Paint(surface, nullptr);
    MUIApp::GetInstance().FlushScreen(nullptr);
    Pump();
    // The settings go back before the assertion below, which leaves the test at once when it
    // fails.
    settings->barDisplay = kept[0];
    settings->topPanel = kept[1];
    TempDir shots;
    const std::string shot = shots.File("tabs-and-window-list.png");
    ASSERT_TRUE(tovix::screen::Snapshot(shot));
    EXPECT_TRUE(MatchesGoldenPicture(shot, "tabs-and-window-list.png", tovix::imaging::ReadPng));
}

} // namespace
} // namespace tovix::test
