// The shared bars: which button set the command bar shows for a window's state, Back and Stop swapping while
// a window loads, the right soft key's labels, skins forcing a resend, the window count, the soft keys, the
// bar focus of a page's side bars, and the command bar on the headless screen. The Smartphone's half runs in
// a process of its own, because the platform kind is asked once a process.
#include "ui/chrome/MChromeSet.h"

#include "contracts/AppTimers.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/bar/MNotifyBarBtn.h"
#include "ui/bar/MTimeBtn.h"
#include "ui/bar/MWindowZone.h"
#include "ui/chrome/CmdBarRows.h"
#include "ui/chrome/IChromeParts.h"
#include "ui/chrome/MCmdBarWin.h"
#include "ui/chrome/MSPCmdBarWin.h"

#include "base/store/MDataBase.h"
#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"
#include "platform/imaging/PngReader.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/Screen.h"
#include "render/page/MControl.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Golden.h"
#include "tests/support/ReleaseAfterThread.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/ui/window/TestBrowserWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

constexpr RECT kWindow = {0, 0, 240, 320};
// Set in the child processes that run the tests of another device: "smartphone" or "tall" (320 x 480).
constexpr char kOtherDevice[] = "TOVIX_UI_OTHER_DEVICE";

// An unset variable gives a null pointer and so false, which means that in an ordinary run both
// other-device suites skip themselves.
bool RunsOnDevice(const char* device)
{
    const char* value = std::getenv(kOtherDevice);
    return value && std::string(value) == device;
}

// The windows as the test sets them up; a search bar only when asked for.
class TestParts : public IChromeParts
{
public:
    zentlib::RefPtr<MWindowView> MakeTabBar() override
    {
        return withTabBar ? zentlib::MakeRef<MWindowView>() : nullptr;
    }
    zentlib::RefPtr<MWindowView> MakeSearchBar() override
    {
        // Counted even when the answer is null, so a test can tell a bar that was refused from one
        // that was never asked for. The Smartphone's test relies on this and expects zero.
        ++searchBarsAsked;
        return withSearchBar ? zentlib::MakeRef<MWindowView>() : nullptr;
    }
    zentlib::RefPtr<MWindowView> MakeWindowList() override { return nullptr; }
    // Fails without touching the output when there is no window. Otherwise it hands out the one
    // state kept here, whichever window is asked about.
    bool GetWindowState(IDisplayEngine* window, ChromeWindowState* out) override
    {
        if (!window)
            return false;
        *out = state;
        return true;
    }
    int GetSoftKeyState() override { return softKeyState; }
    // Fills the rectangle in either case but reports success only while softKeyState is zero or
    // more. A test that needs the window's rectangle therefore has to set a soft key state first,
    // as ThePageLiesBetweenTheBars does.
    bool GetWindowRect(RECT* out) override
    {
        *out = kWindow;
        return softKeyState >= 0;
    }

    ChromeWindowState state;
    bool withTabBar = false;
    bool withSearchBar = false;
    int searchBarsAsked = 0;
    int softKeyState = -1;
};

// An action a window's sink can hold while "loading"; it never runs.
class IdleAction : public TestLoader
{
};

// The deleter for the fixture's window: it gives up one reference through Release and does not
// delete, so anything else still holding the window keeps it alive.
struct ReleaseWindow
{
    void operator()(TestBrowserWindow* window) const { window->Release(); }
};

// The fixture for the shared bars. A test first sets the switches in parts, then calls Build, then
// Update to send a button set to the command bar, and reads the result back with Shown or through
// the commands recorded in posted. Until Build has run, chrome is null, and Bar must not be
// called.
class ChromeSet : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        window.reset(new TestBrowserWindow);
        onCommand = [this](MCommandRecord& record, LPARAM)
        {
            // The command's argument carries a window pointer, so the fixture has to do the
            // release itself when it answers in place of the real receiver.
            if (record.command == WindowCommand::kReleaseWindow)
                return static_cast<LRESULT>(reinterpret_cast<IBrowserWindow*>(record.argument)->Release());
            // Answered without being recorded, so that bars asking for the count do not add
            // entries to the command lists the tests compare.
            if (record.command == WindowCommand::kWindowCount)
                return windows;
            // Everything else is kept as text, for example "cmd a12", and answered with 1.
            posted.push_back("cmd " + Hex(record.command));
            return LRESULT{1};
        };
        // The find text lives in the application object and outlasts a test. A leftover text would
        // make the next test's bar show the find keys instead of its usual set.
        MUIApp::GetInstance().GetFindText() = CString();
    }
    // The order matters. The current source goes first because it points into the window's sink,
    // then the started actions are ended while that sink still exists, and the messages are pumped
    // before the window and the chrome set go. The skin, its images and the find text are shared
    // by the whole process, so they are put back for the next test.
    void TearDown() override
    {
        MUIApp::GetInstance().SetCurrentNotifySource(nullptr);
        for (const auto& action : m_started)
        {
            if (window)
                window->sink.EndAction(action.Get(), nullptr);
        }
        Pump();
        window.reset();
        chrome.reset();
        MUIApp::GetInstance().GetFindText() = CString();
        MSkin::Select(0);
        MSkinImageTable::GetInstance().Fill(0);
        BarFixture::TearDown();
    }

    // Can be called again within a test. The new set is constructed before the assignment destroys
    // the old one, so for a moment both exist.
    void Build() { chrome = std::make_unique<MChromeSet>(parts); }

    // The test's window becomes the current one.
    void MakeCurrent()
    {
        m_current.notify = &window->sink;
        MUIApp::GetInstance().SetCurrentNotifySource(&m_current);
    }

    // The cast keeps the low 32 bits, so a command of -1 reads "ffffffff". That is how a button
    // without a command, such as the Smartphone's clock, appears in the expected rows.
    static std::string Hex(UINT_PTR value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
        return text;
    }

    MButtonBarWin& Bar() { return *static_cast<MButtonBarWin*>(chrome->GetCommandBar()); }

    // The command bar's buttons: label, command and icon slot of each.
    std::vector<std::string> Shown()
    {
        // One string a button, in bar order. "Назад 207 13" is the label, the command in hex and
        // the icon slot in decimal, with -1 for no icon.
        std::vector<std::string> out;
        for (int index = 0; index < Bar().GetButtonCount(); ++index)
        {
            const MBarBtn* button = Bar().GetButton(index);
            out.push_back(Utf8(button->GetText()) + " " + Hex(button->GetCommand()) + " " +
                          std::to_string(button->GetIconSlot()));
        }
        return out;
    }

    MQZPage* Page() { return window->history.GetCurrentPage(); }
    // Sends the set for the window's present page. A null windowSet means that the window brings
    // no buttons of its own.
    void Update(const MBtnSet* windowSet = nullptr)
    {
        chrome->UpdateCommandBar(&window->sink, windowSet, Page());
    }
    // The actions never run; the tear-down ends them.
    void StartLoading()
    {
        // Two references are needed: m_started keeps one, and Detach on a temporary copy gives the
        // other to the sink. The action thus stays valid for the tear-down even after a test has
        // called CancelPending.
        m_started.push_back(zentlib::MakeRef<IdleAction>());
        window->sink.SetPendingAction(zentlib::RefPtr<IdleAction>(m_started.back()).Detach());
    }

    // Stands in for the application's notion of the current window. It only borrows the sink's
    // address, so it must be unhooked before the window is released.
    struct CurrentWindow : ICurrentNotifySource
    {
        IUINotify* GetCurrentNotify() override { return notify; }
        IUINotify* notify = nullptr;
    };

    TestParts parts;
    CurrentWindow m_current;
    std::unique_ptr<MChromeSet> chrome;
    std::unique_ptr<TestBrowserWindow, ReleaseWindow> window;
    std::vector<zentlib::RefPtr<IdleAction>> m_started;
    LRESULT windows = 1;
};

// The positions matter as well as the texts: other tests rely on Back at index 2, Reload at index
// 4 and the window count button at index 5.
const std::vector<std::string> kDefaultShown = {
    "Меню a21 11", "主页 201 12", "Назад 207 13", "Отправить 208 14", "Обновить 202 18", "窗口 a1a 15",
};

// Takes the rows by value, so the shared default list stays unchanged while the extra button is
// appended to the copy.
std::vector<std::string> With(std::vector<std::string> rows, const std::string& last)
{
    rows.push_back(last);
    return rows;
}

// The empty last row is not a button: kWindowOwn counts 2 rows, and the expected bar has two
// buttons as well when the whole table goes through AddRows.
const MBtnRow kOwnRows[] = {{u"Свой", nullptr, 0x10, -1, 0}, {u"Ещё", nullptr, 0x11, -1, 0}, {}};
const MBtnSet kWindowOwn = {kOwnRows, 2};

// Each row sets up one combination and names the set that must win. The find keys beat the page's
// and the window's own buttons, but only when there is no search bar to type in. The zoom button
// joins the default set only for a page that is scalable and also wider than its view.
TEST_F(ChromeSet, ChoosesTheButtonSetForTheWindowsState)
{
    struct Row
    {
        const char* name;
        bool searchBar;
        bool findText;
        bool pageOwn;
        bool windowOwn;
        // 0 a normal page, 1 scalable and narrow, 2 wide in reduced view, 3 wide in overview
        int shape;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> find = {"Следующее 629 -1", "Стоп 1724 -1"};
    const std::vector<std::string> own = {"Свой 10 -1", "Ещё 11 -1"};
    const Row rows[] = {
        {"default", false, false, false, false, 0, kDefaultShown},
        {"scalable but narrow", false, false, false, false, 1, kDefaultShown},
        {"reduced view", false, false, false, false, 2, With(kDefaultShown, "Как на ПК 1304 16")},
        {"overview", false, false, false, false, 3, With(kDefaultShown, "Как на ПК 1304 17")},
        {"find without a search bar", false, true, true, true, 3, find},
        {"find with a search bar", true, true, false, false, 0, kDefaultShown},
        {"page's own before the window's", false, false, true, true, 3, own},
        {"window's own", false, false, false, true, 3, own},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        parts.withSearchBar = row.searchBar;
        Build();
        // A fresh window for each row, so that the zoom, the width and the button table given to
        // the last row's page cannot leak into this one.
        window.reset(new TestBrowserWindow);
        MQZPage* page = Page();
        page->SetScalable(row.shape > 0);
        // Shapes 2 and 3 make the content three times as wide as the view, while shape 1 makes it
        // exactly as wide. Shape 1 is therefore scalable with nothing to zoom and gets no seventh
        // button; shape 2 gets icon 16 and shape 3, in overview, icon 17.
        page->SetContentWidth(row.shape >= 2 ? 3 * page->GetViewWidth() : page->GetViewWidth());
        page->GetZoom().overview = row.shape == 3 ? 1 : 0;
        if (row.pageOwn)
        {
            auto table = std::make_unique<MBtnBar>();
            table->AddRows(row.windowOwn ? kOwnRows : CmdBarRows::kFind);
            page->SetButtonTable(std::move(table));
        }
        MUIApp::GetInstance().GetFindText() = row.findText ? u"текст" : u"";
        Update(row.windowOwn ? &kWindowOwn : nullptr);
        EXPECT_EQ(Shown(), row.shown);
    }
}

TEST_F(ChromeSet, BackBecomesStopWhileTheWindowLoads)
{
    Build();
    Update();
    EXPECT_EQ(Shown()[2], "Назад 207 13");
    StartLoading();
    Update();
    EXPECT_EQ(Shown()[2], "Стоп 203 7");
    window->sink.CancelPending();
    Update();
    EXPECT_EQ(Shown(), kDefaultShown);

    // a page's own set is shown as the page gave it, loading or not
    auto table = std::make_unique<MBtnBar>();
    // The page gets the same default rows, Back included. Only their origin differs, so a swap to
    // "Стоп 203 7" would show that the page's set had been altered.
    table->AddRows(CmdBarRows::kDefault);
    Page()->SetButtonTable(std::move(table));
    StartLoading();
    Update();
    EXPECT_EQ(Shown(), kDefaultShown);
    window->sink.CancelPending();
}

// The chrome set remembers what it last sent. Emptying the bar behind its back makes this visible:
// a second Update leaves the bar empty, while one after ApplySkin fills it again although the set
// is the same.
TEST_F(ChromeSet, TheSameSetIsSentOnceUntilASkinIsApplied)
{
    Build();
    Update();
    Bar().RemoveAllButtons(); // shows whether the set is sent again
    Update();
    EXPECT_EQ(Bar().GetButtonCount(), 0);
    TakePosted();
    const MRsBuf& backPicture = MSkinImageTable::GetInstance().GetEntry(CmdBarRows::kBackIcon);
    // Kept as an address: the later comparison expects the entry to hold different data once the
    // new skin's images are in.
    const BYTE* before = backPicture.m_data;
    const UINT generation = MWindowView::GetSkinGeneration();
    chrome->ApplySkin(3);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"cmd a17"});
    EXPECT_NE(MSkinImageTable::GetInstance().GetEntry(CmdBarRows::kBackIcon).m_data, before);
    EXPECT_NE(MWindowView::GetSkinGeneration(), generation);
    Update();
    EXPECT_EQ(Shown(), kDefaultShown);
}

TEST_F(ChromeSet, TheRightSoftKeyLabelIsAnsweredOnceAState)
{
    Build();
    // The quotes keep an empty label apart from no answer: state 3 gives "\"\"", while a null
    // pointer gives "null".
    const auto label = [&](int state) -> std::string
    {
        parts.softKeyState = state;
        const WCHAR* text = chrome->GetRightSoftKeyLabel();
        return text ? "\"" + Utf8(CString(text)) + "\"" : "null";
    };
    struct Step
    {
        int state;
        const char* label;
    };
    // The steps depend on their order, since a label is given only when the state differs from the
    // last one answered. States without a label do not reset that memory: after 0 gives "Стоп", -1
    // gives null, and so does 0 again.
    const Step steps[] = {
        {-1, "null"},
        {7, "null"},
        {2, "\"Назад\""},
        {2, "null"},
        {0, "\"Стоп\""},
        {-1, "null"},
        {0, "null"},
        {1, "\"Отправить\""},
        {3, "\"\""},
        {4, "\"Назад\""},
        {5, "\"Сглаживание\""},
        {6, "\"Переключить\""},
        {8, "\"ОК\""},
        {8, "null"},
        {7, "null"},
        {9, "null"},
        {2, "\"Назад\""},
    };
    for (const Step& step : steps)
        EXPECT_EQ(label(step.state), step.label) << step.state;

    // a page's own soft-key item is answered every time, and the window's state again after it
    MakeCurrent();
    auto item = std::make_unique<MMenuItem>();
    item->text = u"Готово";
    Page()->SetSoftKeyItem(std::move(item));
    EXPECT_EQ(label(2), "\"Готово\"");
    EXPECT_EQ(label(2), "\"Готово\"");
    Page()->SetSoftKeyItem(nullptr);
    // State 2 was also the last one answered before the page's item came in. It is answered again
    // here because the item has taken the key's label in between.
    EXPECT_EQ(label(2), "\"Назад\"");
}

TEST_F(ChromeSet, TheWindowButtonShowsTheWindowCount)
{
    windows = 2;
    Build();
    Update();
    auto& bar = static_cast<MCmdBarWin&>(Bar());
    EXPECT_EQ(bar.GetButton(5), static_cast<MBarBtn*>(bar.GetWindowCountButton()));
    EXPECT_EQ(bar.GetWindowCountButton()->GetNumber(), 2);
    EXPECT_EQ(Shown()[5], "窗口 a1a 15");
    // Changing the number alone does nothing to the button. The bar asks for the count again when
    // it gets kRefreshBars, and the fixture's command hook answers with this value.
    windows = 1;
    EXPECT_EQ(bar.OnCommand(WindowCommand::kRefreshBars, 0, nullptr), 1);
    EXPECT_EQ(bar.GetWindowCountButton()->GetNumber(), 1);
}

TEST_F(ChromeSet, AHighlightMarksTheButtonOfItsCommand)
{
    Build();
    Update();
    // The second argument is the command to look for, not an index; kReload is found at index 4.
    // The result says whether the bar knows the command, so an unmatched button still gives 1 and
    // only an unknown command gives -1.
    EXPECT_EQ(Bar().OnCommand(WindowCommand::kHighlightButton, WindowCommand::kReload, nullptr), 1);
    EXPECT_EQ(Bar().GetSelectedIndex(), 4);
    EXPECT_EQ(Bar().OnCommand(WindowCommand::kClearHighlight, WindowCommand::kReload, nullptr), 1);
    EXPECT_EQ(Bar().GetSelectedIndex(), -1);
    // no button carries it: nothing changes
    EXPECT_EQ(Bar().OnCommand(WindowCommand::kHighlightButton, 0x999, nullptr), 1);
    EXPECT_EQ(Bar().GetSelectedIndex(), -1);
    EXPECT_EQ(Bar().OnCommand(0x999, 0, nullptr), -1);
}

TEST_F(ChromeSet, PocketPcSoftKeysRunTheirChosenActions)
{
    Build();
    Update();
    UserSettings* settings = UserSettings::GetInstance();
    settings->softKeyChoices = 0;
    MDataBase::GetInstance()->ReopenForTests(); // on this test's device
    // Stores the settings with softKeyChoices at 0. The 1 that is loaded further down can then
    // only have been written by the key handling itself.
    settings->Save();
    settings->leftSoftKey = 5;
    settings->rightSoftKey = 9; // outside the table: the right key's default
    TakePosted();
    EXPECT_EQ(Bar().OnCommand(IDisplayZone::kKeyUp, VK_F1, nullptr), 1);
    EXPECT_EQ(Bar().OnCommand(IDisplayZone::kKeyUp, VK_F2, nullptr), 1);
    // A digit key is not a soft key: the bar leaves it unhandled with -1, and nothing is added to
    // the posted commands.
    EXPECT_EQ(Bar().OnCommand(IDisplayZone::kKeyUp, 0x35, nullptr), -1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"cmd 625", "cmd a20"}));
    EXPECT_EQ(settings->softKeyChoices, 1);
    // A separate object filled from the database, because the shared instance would show the
    // changed value even if it had never been saved.
    UserSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.softKeyChoices, 1) << "the first use of a soft key is saved at once";

    // a two-button set: the keys are its buttons
    MUIApp::GetInstance().GetFindText() = u"текст";
    Update();
    Bar().OnCommand(IDisplayZone::kKeyUp, VK_F1, nullptr);
    // The left key now runs the first find button, 629, although leftSoftKey is still 5, which
    // gave 625 a moment ago.
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"cmd 629"});
    // The settings object is shared by the whole process, so the choices made here must not reach
    // later tests.
    settings->leftSoftKey = 0;
    settings->rightSoftKey = 1;
}

TEST_F(ChromeSet, ASideBarGetsTheFocusAndGivesItBack)
{
    Build();
    MQZPage* page = Page();
    std::vector<MButtonBarWin*> bars;
    for (LPCWSTR name : {u"SideBar", u"Other", u"SideBar"})
    {
        auto bar = zentlib::MakeRef<MButtonBarWin>();
        bar->SetName(name);
        // All three bars start active, so the first "100" proves that the other two were switched
        // off, including the second one that is also named SideBar.
        bar->SetActive(true);
        // Only plain pointers are kept here. The local reference ends with each pass, and the
        // tests of the bars below rely on the zones added to the page holding them.
        bars.push_back(bar.Get());
        page->AddZone(zentlib::MakeRef<MWindowZone>(bar.Get()));
    }
    const auto active = [&]
    {
        std::string out;
        for (MButtonBarWin* bar : bars)
            out += bar->IsActive() ? "1" : "0";
        return out + (page->HasSideBar() ? " focus" : " page");
    };
    chrome->OnPageShown(page);
    EXPECT_EQ(active(), "100 focus");
    chrome->SetActiveBar(page, nullptr);
    EXPECT_EQ(active(), "000 page");
    // Showing the same page again must not pull the focus back to the side bar after it was handed
    // to the page; it takes an explicit SetActiveBar by name.
    chrome->OnPageShown(page);
    EXPECT_EQ(active(), "000 page");
    chrome->SetActiveBar(page, u"SideBar");
    EXPECT_EQ(active(), "100 focus");
}

TEST_F(ChromeSet, ASideBarShownAgainSelectsTheLinkOfThePageShown)
{
    Build();
    const MBtnRow rows[] = {
        {u"a", u"ext:lp:a", -1, -1, 0},
        {u"b", u"ext:lp:b", -1, -1, 0},
    };
    const MBtnSet set = {rows, 2};
    // one bar, kept for the pages of one content item, and a bar of another name
    auto sideBar = zentlib::MakeRef<MButtonBarWin>();
    sideBar->SetName(u"SideBar");
    sideBar->SetButtons(&set);
    auto other = zentlib::MakeRef<MButtonBarWin>();
    other->SetName(u"Other");
    other->SetButtons(&set);
    // Each call makes a new page around the same two bars, so the selection left by one page is
    // still there when the next one is shown.
    const auto showing = [&](const char16_t* siteBar, const char16_t* link)
    {
        auto page = zentlib::MakeRef<MQZPage>();
        page->AddZone(zentlib::MakeRef<MWindowZone>(sideBar.Get()));
        page->AddZone(zentlib::MakeRef<MWindowZone>(other.Get()));
        page->SetSiteBarName(siteBar);
        page->SetCacheName(link);
        return page;
    };
    struct Row
    {
        const char16_t* siteBar;
        const char16_t* link;
        int selected;
    };
    // The order of the rows matters. The third page has no site bar, so although its link is b,
    // the selection must stay at 0 as the second row left it.
    for (const Row& row :
         {Row{u"sl_side_bar", u"ext:lp:b", 1}, Row{u"sl_side_bar", u"ext:lp:a", 0}, Row{u"", u"ext:lp:b", 0}})
    {
        SCOPED_TRACE(Utf8(CString(row.link)));
        const auto page = showing(row.siteBar, row.link);
        chrome->OnPageShown(page.Get());
        EXPECT_EQ(sideBar->GetSelectedIndex(), row.selected) << "a page without a site bar changes nothing";
        EXPECT_EQ(other->GetSelectedIndex(), -1);
    }
    const auto page = showing(u"sl_side_bar", u"ext:lp:b");
    // Moves the selection from 0 to 1 without OnPageShown, so giving the focus by name also
    // selects the page's link.
    chrome->SetActiveBar(page.Get(), u"SideBar");
    EXPECT_EQ(sideBar->GetSelectedIndex(), 1);
}

TEST_F(ChromeSet, ThePageLiesBetweenTheBars)
{
    Build();
    // Any state from zero up would do for the window's rectangle to be available; with the default
    // of -1 GetWindowRect fails.
    parts.softKeyState = 2;
    Update();
    Held<MWindowZone> zone(new MWindowZone(chrome->GetCommandBar()));
    zone->Layout(kWindow, true);
    RECT page;
    chrome->GetPageRect(&page);
    // The page's bottom is one more than the bar's top, so the page reaches one pixel row into the
    // bar. The zone has to be laid out first, as this gives the bar its place on the screen.
    EXPECT_EQ(RectText(page), "[0,0 240x" + std::to_string(Bar().GetScreenRect().top + 1) + "]");
}

// The command bar as the screen shows it, idle with one window, then loading with two.
TEST_F(ChromeSet, CommandBarOnTheScreen)
{
    Build();
    Held<MWindowZone> zone(new MWindowZone(chrome->GetCommandBar()));
    TempDir shots;
    const auto show = [&](const std::string& name)
    {
        Update();
        zone->Layout(kWindow, true);
        MDrawContext* screen = MUIApp::GetInstance().GetScreenSurface();
        MBrush white;
        white.SetColor(0xFFFFFF);
        // Clears what an earlier picture left on the shared surface, so that the pixels outside
        // the bar are the same in every run.
        screen->FillAll(&white);
        zone->Paint(screen, nullptr);
        MUIApp::GetInstance().FlushScreen(nullptr);
        Pump();
        const std::string shot = shots.File(name);
        // A failed assertion leaves only this lambda: the test goes on with the next picture.
        ASSERT_TRUE(tovix::screen::Snapshot(shot));
        EXPECT_TRUE(MatchesGoldenPicture(shot, name, tovix::imaging::ReadPng));
    };
    show("command-bar.png");
    windows = 2;
    Bar().OnCommand(WindowCommand::kRefreshBars, 0, nullptr);
    StartLoading();
    show("command-bar-loading.png");
    window->sink.CancelPending();
}

// Loading threads refresh the bars while the UI thread paints them.
class ChromeThreads : public ChromeSet
{
};

TEST_F(ChromeThreads, ALoadingThreadRefreshesTheBarsWhileTheyPaint)
{
    // Must be set before Build, since the parts answer null for the tab bar by default.
    parts.withTabBar = true;
    Build();
    Held<MWindowZone> tabs(new MWindowZone(chrome->GetTabBar()));
    chrome->GetTabBar()->SetRect({0, 0, 240, 20});
    // The two loops hold each other up: the loader keeps refreshing until 50 paints are counted,
    // and the UI thread keeps painting until the loader is done. Both threads are therefore at
    // work together however they are scheduled. The values are atomic because each is written by
    // one thread and read by the other.
    std::atomic<int> barPaints{0};
    std::atomic<bool> done{false};
    auto* loader = new TestLoader(
        [&](IUINotify&, TestLoader&)
        {
            while (barPaints < 50)
                ServiceSlot<IChromeSet>::Get()->RefreshBars();
            done = true;
        });
    // A reference for the test itself, on top of the one handed to the sink, so that the loader
    // can still be waited for and released after the sink has let go of it.
    loader->AddRef();
    window->sink.SetPendingAction(loader);
    loader->Start(&window->sink, nullptr);
    MDrawContext surface(kWindow);
    while (!done)
    {
        tabs->Paint(&surface, nullptr);
        ++barPaints;
        // Messages must be handled inside the loop too, so that what the refreshing thread posts
        // is delivered while the painting goes on.
        Pump();
    }
    EXPECT_TRUE(ReleaseAfterThread(loader));
    EXPECT_GT(paints, 0) << "the bar's invalidations reach the view";
    const std::vector<std::string> sent = TakePosted();
    EXPECT_FALSE(sent.empty());
    for (const std::string& command : sent)
        EXPECT_EQ(command, "cmd a12");
}

// The Smartphone's half: tests that pass only in a process whose device is a Smartphone; elsewhere skipped.
class ChromeSetOnASmartphone : public ChromeSet
{
protected:
    void SetUp() override
    {
        // Skipping returns before ChromeSet::SetUp, yet GoogleTest still calls TearDown. The
        // tear-down therefore has to cope with a window and a chrome set that were never made.
        if (!RunsOnDevice("smartphone"))
            GTEST_SKIP() << "run by ChromeSetOtherDevices.RunInProcessesOfTheirOwn";
        // asked before anything else asks: the answer is kept for the process
        ASSERT_TRUE(tovix::profile::OpenDevice(m_phone.Path()));
        ASSERT_TRUE(tovix::profile::SetString("device", "platform", "Smartphone"));
        ASSERT_FALSE(IsPocketPC());
        ChromeSet::SetUp();
    }

    MSPCmdBarWin& SoftKeyBar() { return *static_cast<MSPCmdBarWin*>(chrome->GetCommandBar()); }

    // Paints the bar on the screen surface (its state is made current first).
    void PaintBar()
    {
        zone->Layout(kWindow, true);
        zone->Paint(MUIApp::GetInstance().GetScreenSurface(), nullptr);
    }

    TempDir m_phone;
    // As a member it goes with the fixture, after TearDown has reset the chrome set; the zones
    // that are locals of the other tests go before it.
    Held<MWindowZone> zone;
};

TEST_F(ChromeSetOnASmartphone, TheSoftKeyBarShowsTheKeysOfTheWindowsState)
{
    Build();
    zone.reset(new MWindowZone(chrome->GetCommandBar()));
    EXPECT_TRUE(chrome->GetCommandBar()->HasName(u"spbar"));
    EXPECT_EQ(chrome->GetSearchBar(), nullptr);
    EXPECT_EQ(parts.searchBarsAsked, 0);
    EXPECT_EQ(chrome->GetBottomBar(), chrome->GetCommandBar());

    Update();
    // The clock is the third button by index although it is drawn in the middle, so the soft keys
    // stay at 0 and 1. It has no command and no icon.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Меню a21 -1", "Назад a1b -1", "99:99 ffffffff -1"}));
    EXPECT_EQ(SoftKeyBar().GetButton(2), static_cast<MBarBtn*>(SoftKeyBar().GetClockButton()));

    // no search bar here: a remembered find text shows the find keys
    MUIApp::GetInstance().GetFindText() = u"текст";
    Update();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Следующее 629 -1", "Стоп 1724 -1", "99:99 ffffffff -1"}));
    TakePosted();
    EXPECT_EQ(SoftKeyBar().OnCommand(IDisplayZone::kKeyUp, VK_F2, nullptr), 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"cmd 1724"});
    MUIApp::GetInstance().GetFindText() = u"";
    Update();
    EXPECT_EQ(SoftKeyBar().GetButton(1)->GetText(), u"Назад");

    // the default right key takes the label of the window's state
    parts.softKeyState = 1;
    // No Update is needed: the label for state 1 is taken over while the bar is laid out and
    // painted.
    PaintBar();
    EXPECT_EQ(SoftKeyBar().GetButton(1)->GetText(), u"Отправить");
}

TEST_F(ChromeSetOnASmartphone, TheMiddleShowsTheStatusWhileTheCurrentWindowLoads)
{
    Build();
    zone.reset(new MWindowZone(chrome->GetCommandBar()));
    Update();
    MakeCurrent();
    StartLoading();
    PaintBar();
    EXPECT_EQ(SoftKeyBar().GetButton(2), static_cast<MBarBtn*>(SoftKeyBar().GetStatusButton()));
    // A result of 1 keeps the timer going and adds a dot; 0, as after CancelPending below, ends
    // it.
    EXPECT_EQ(SoftKeyBar().OnTimer(AppTimer::kStatusDots, 501, 0), 1);
    EXPECT_EQ(SoftKeyBar().GetStatusButton()->GetDots(), 1);
    window->sink.CancelPending();
    // the dots' timer ends itself once loading is over, and the clock comes back
    EXPECT_EQ(SoftKeyBar().OnTimer(AppTimer::kStatusDots, 501, 0), 0);
    EXPECT_EQ(SoftKeyBar().GetButton(2), static_cast<MBarBtn*>(SoftKeyBar().GetClockButton()));
}

TEST_F(ChromeSetOnASmartphone, EditingATextFieldShowsTheEditKeys)
{
    Build();
    MakeCurrent();
    MQZPage* page = Page();
    MTypeSet typeset;
    ASSERT_TRUE(typeset.Init(page, MUIApp::GetInstance().GetPageFont(), 240, 2));
    // The page needs a real edit field, because the edit keys depend on the focused control being
    // edited and not on a flag the test could set.
    typeset.AddEditControl(u"q", u"", u"", 1, 40, false, 10);
    page->Relayout();
    ASSERT_TRUE(page->FocusRegion(0, -1));
    MControl* field = page->GetFocusControl();
    ASSERT_NE(field, nullptr);
    Update();
    EXPECT_EQ(Shown()[1], "Назад a1b -1"); // focused, not edited
    field->Activate(&window->sink);
    ASSERT_TRUE(field->IsEditing());
    Update();
    // Only the label of the right key changes, from "Назад" to "ОК"; its command stays a1b.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Меню a21 -1", "ОК a1b -1", "99:99 ffffffff -1"}));
    field->ClosePopup();
    Update();
    EXPECT_EQ(Shown()[1], "Назад a1b -1");
}

// The tall screen's half: screen mode 3, shown in portrait and in landscape.
class ChromeSetOnATallScreen : public ChromeSet
{
protected:
    void SetUp() override
    {
        if (!RunsOnDevice("tall"))
            GTEST_SKIP() << "run by ChromeSetOtherDevices.RunInProcessesOfTheirOwn";
        ASSERT_TRUE(tovix::profile::OpenDevice(m_tall.Path()));
        ASSERT_TRUE(tovix::profile::SetString("screen", "width", "320"));
        ASSERT_TRUE(tovix::profile::SetString("screen", "height", "480"));
        // made now, the application object keeps this screen's mode for the process
        ASSERT_EQ(MUIApp::GetInstance().GetScreenMode(), 3);
        ChromeSet::SetUp();
    }

    TempDir m_tall;
};

TEST_F(ChromeSetOnATallScreen, TheCommandBarKeepsItsHeightAndShowsLabelsOnlyInPortrait)
{
    Build();
    Held<MWindowZone> zone(new MWindowZone(chrome->GetCommandBar()));
    struct Row
    {
        int width;
        int height;
        int style;
        int leastHeight;
    };
    for (const Row& row :
         {Row{320, 480, MBarBtn::kStyleImageAboveLabel, 45}, Row{480, 320, MBarBtn::kStyleFlat, 35}})
    {
        SCOPED_TRACE(row.width);
        // The view size has to change before ApplySkin, so that the set sent by the following
        // Update is made for the new orientation. Portrait, 320 wide, puts the image above the
        // label; landscape, 480 wide, uses the flat style.
        MUIApp::GetInstance().SetViewSize(row.width, row.height);
        chrome->ApplySkin(0); // the set is sent again for the new orientation
        Update();
        zone->Layout({0, 0, row.width, row.height}, true);
        EXPECT_GE(Bar().GetBarHeight(), row.leastHeight);
        for (int index = 0; index < Bar().GetButtonCount(); ++index)
            EXPECT_EQ(Bar().GetButton(index)->GetStyle(), row.style) << index;
    }
}

TEST(ChromeSetOtherDevices, RunInProcessesOfTheirOwn)
{
    // Keeps a child process from starting further children if it ever gets to run this test.
    if (std::getenv(kOtherDevice))
        GTEST_SKIP() << "this is another device's process";
    struct Row
    {
        const char* device;
        const char* suite;
        int tests;
    };
    for (const Row& row :
         {Row{"smartphone", "ChromeSetOnASmartphone", 3}, Row{"tall", "ChromeSetOnATallScreen", 1}})
    {
        SCOPED_TRACE(row.device);
        int status = -1;
        // The variable is set for the child alone. The path uses this process's own number, since
        // /proc/self would name whichever process resolves it, such as the shell, and not the test
        // program.
        const std::string output =
            RunCommand(std::string(kOtherDevice) + "=" + row.device + " /proc/" + std::to_string(getpid()) +
                           "/exe --gtest_filter='" + row.suite + ".*' 2>&1",
                       status);
        EXPECT_EQ(status, 0) << output;
        // The exit status is not enough, because a run whose tests were all skipped also ends with
        // 0. Skipped tests are not counted as passed, so the number must match, and it has to be
        // changed when a test is added to either suite. The text stops at "test" to fit both "1
        // test" and "3 tests".
        EXPECT_NE(output.find("[  PASSED  ] " + std::to_string(row.tests) + " test"), std::string::npos)
            << output;
    }
}

} // namespace
} // namespace tovix::test
