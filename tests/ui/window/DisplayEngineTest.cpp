// The browser window on the headless screen, its commands, texts and page requests going the real way
// through the UI application object back to it, over the real shared view engines and real pages: the zones
// it takes from the shared bars, the order its commands are offered in and its own table, the window's
// "ext:" texts, the history reuse of posted requests, the engine per page, the soft-key state and the right
// soft key, the size levels, the history preview, the auto-refresh, the start page, a paint, and a window
// closed while a loading thread works for it.
#include "ui/window/DisplayEngine.h"

#include "contracts/AppTimers.h"
#include "contracts/IShortKeys.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/bar/MButtonBarWin.h"
#include "ui/bar/MWindowZone.h"

#include "base/thread/MEvent.h"
#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"
#include "contracts/IScriptAction.h"
#include "net/services/MCDData.h"
#include "platform/kernel/Kernel.h"
#include "platform/win/WinMessages.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MDivRegion.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/view/IViewEngine.h"
#include "contracts/ShellCommands.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/render/zone/ZoneKit.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/MessageWaits.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/support/RecordingChrome.h"
#include "tests/ui/window/TestBrowserWindow.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{
namespace
{

// A command of the tests only, which no part of the window takes.
constexpr UINT kNobodysCommand = 0x7E01;

// A page's script side: records what it was given and answers the test's answers.
class RecordingScript : public IScriptAction
{
public:
    // The journal is kept by reference, so it must outlive the page that owns this script. The two
    // answers are chosen by the test: `urlAnswer` is what Execute gives for a text, and
    // `takenCommand` is the one command OnCommand takes.
    RecordingScript(std::vector<std::string>& journal, LRESULT urlAnswer, UINT takenCommand)
        : m_journal(journal), m_urlAnswer(urlAnswer), m_takenCommand(takenCommand)
    {
    }
    int Execute(LPCWSTR text, IUINotify* notify) override
    {
        // The words " with sink" are added when the sink of the call is the one SetNotify stored
        // earlier. A journal entry that has them therefore shows two things at once: the script
        // was given its sink, and the call carried the same one.
        m_journal.push_back("execute " + Utf8(CString(text)) + (notify == m_notify ? " with sink" : ""));
        return static_cast<int>(m_urlAnswer);
    }
    int OnCommand(UINT command, UINT_PTR, IUINotify* notify) override
    {
        // An answer of -1 means "not taken" and lets the window offer the command to the next
        // handler. The 7 below is a value the other handlers of these tests do not give, so the
        // answer alone tells who took the command.
        if (command != m_takenCommand)
            return -1;
        m_journal.push_back("command " + std::to_string(command) + (notify == m_notify ? " with sink" : ""));
        return 7;
    }
    int OnEvent(int event, IUINotify*) override
    {
        m_journal.push_back("event " + std::to_string(event));
        return 1;
    }
    void SetNotify(IUINotify* notify) override { m_notify = notify; }

private:
    std::vector<std::string>& m_journal;
    LRESULT m_urlAnswer;
    UINT m_takenCommand;
    IUINotify* m_notify = nullptr;
};

// A control whose editor is open or not, taking one command.
class EditingControl : public MControl
{
public:
    explicit EditingControl(bool editing) : m_editing(editing) {}
    int IsEditing() const override { return m_editing ? 1 : 0; }
    int OnCommand(UINT command, UINT_PTR, IUINotify*) override { return command == kNobodysCommand ? 3 : -1; }

private:
    bool m_editing;
};

// The short keys: the key '1' is one, '5' is handed back to the page.
class RecordingShortKeys : public IShortKeys
{
public:
    // Construction puts the object into the service slot and destruction empties it again, so the
    // short keys exist for the scope of the test's variable. Whatever was in the slot before is
    // not put back.
    RecordingShortKeys() { ServiceSlot<IShortKeys>::Set(this); }
    ~RecordingShortKeys() { ServiceSlot<IShortKeys>::Set(nullptr); }
    int OnKey(UINT key, bool singleOnly, UINT& handBack) override
    {
        keys.push_back(key);
        special = singleOnly;
        // The hand-back is written for '5' alone and goes with an answer of 0, so the key counts
        // as not taken. Other keys leave the caller's value untouched.
        if (key == '5')
            handBack = '5';
        return key == '1' ? 1 : 0;
    }
    std::vector<UINT> keys;
    // Starts as true, the opposite of what the test expects, so that a false there can come only
    // from a call of OnKey.
    bool special = true;
};

// A window of the test that tells when it goes.
class WatchedWindow : public DisplayEngine
{
public:
    explicit WatchedWindow(std::atomic<bool>& deleted) : m_deleted(deleted) {}
    ~WatchedWindow() override { m_deleted = true; }

private:
    std::atomic<bool>& m_deleted;
};

// Holds one window and plays the application around it: what the window sends comes back through
// onCommand and onUrl, is recorded in `sent` and `texts`, and commands are then handed to the
// window they came from. Tests act through Command and Url, which call the window directly and so
// leave no record of their own, and look at the records afterwards.
class BrowserWindow : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        UserSettings* settings = UserSettings::GetInstance();
        // The settings are one shared object for the whole process, so the old speed is kept for
        // TearDown. Speed 0 switches the page transitions off; the transition test turns them on
        // again for itself.
        m_keptSpeed = settings->switchSpeed;
        settings->switchSpeed = 0;
        onCommand = [this](MCommandRecord& record, LPARAM source)
        {
            // The argument of this command carries a reference to a window, which is given back
            // here. It returns before the recording below, so the release never appears among the
            // commands a test compares.
            if (record.command == WindowCommand::kReleaseWindow)
                return static_cast<LRESULT>(reinterpret_cast<IBrowserWindow*>(record.argument)->Release());
            sent.push_back(record.command);
            // The source arrives as an integer made from an IBrowserWindow pointer, so it is first
            // turned back into that very type and then cast down. Going straight to DisplayEngine
            // would skip the pointer adjustment a base class may need. A command without a source
            // is answered with -1 instead of being followed to a null window.
            auto* target = static_cast<DisplayEngine*>(reinterpret_cast<IBrowserWindow*>(source));
            return target ? target->OnCommand(record.command, record.argument, target->GetNotify())
                          : LRESULT{-1};
        };
        // The answer is read from the member at each call, so a test can change `urlAnswer` after
        // set-up. A test that needs answers depending on the text replaces the whole handler.
        onUrl = [this](LPCWSTR text, LPARAM)
        {
            texts.push_back(Utf8(CString(text)));
            return urlAnswer;
        };
        // The window is built last because the handlers must be in place for anything it sends
        // while it is activated and laid out.
        NewWindow();
    }

    void TearDown() override
    {
        // Pending loaders are ended first, since that goes through the window's sink and gives
        // back references to the window. Only then is the fixture's own reference dropped, and the
        // base fixture goes last.
        EndPending();
        window.Reset();
        UserSettings::GetInstance()->switchSpeed = m_keptSpeed;
        BarFixture::TearDown();
    }

public:
    // A fresh window, active and laid out over the view, instead of the one before.
    void NewWindow()
    {
        // The unended loaders belong to the present window, so they must be ended before `window`
        // points to another one; afterwards Sink() would be the wrong sink. The new window is
        // built before the old reference is dropped, because the right side of the assignment is
        // evaluated first.
        EndPending();
        window = zentlib::MakeRef<DisplayEngine>();
        W().Activate();
        W().Layout(RECT{0, 0, 240, 320}, true);
        // Drops what ending the old loaders and laying out the new window may have recorded, so a
        // test starts with empty lists.
        sent.clear();
        texts.clear();
    }

    DisplayEngine& W() { return *window.Get(); }
    MUINotify& Sink() { return *W().GetNotify(); }
    LRESULT Command(UINT command, UINT_PTR argument = 0) { return W().OnCommand(command, argument, &Sink()); }
    LRESULT Url(const char16_t* text) { return W().OnUrl(text, &Sink()); }

    // A page with one region, added to the window's history the way loaders add theirs.
    MQZPage* AddPage(const char16_t* title, bool overlay = false)
    {
        auto page = zentlib::MakeRef<MQZPage>();
        MQZPage* added = page.Get();
        added->AddRegion(std::make_unique<MRegion>());
        added->SetTitle(title);
        added->GetRequest().title = title;
        added->GetRequest().url = CString(u"http://h/") + title;
        added->GetRequest().flags[MPageRequest::kFlagInternalRequest] = overlay ? 1 : 0;
        Sink().AddPage(std::move(page));
        return added;
    }

    // A loader that never runs, pending with a reference of the sink's; the test keeps its own.
    zentlib::RefPtr<TestLoader> SetPending()
    {
        auto loader = zentlib::MakeRef<TestLoader>();
        // The extra reference is for the sink, which is handed a plain pointer. Two more remain on
        // the test's side, one in `m_unended` and one in the returned pointer, so a caller may
        // ignore the result and the loader still lives until EndPending.
        loader.Get()->AddRef();
        Sink().SetPendingAction(loader.Get());
        m_unended.push_back(loader);
        return loader;
    }

    // The loaders SetPending made never run: their ends give the window references back.
    void EndPending()
    {
        // The list is not told when a test ends or cancels a loader itself, so such a loader is
        // passed to EndAction here once more. Clearing the list afterwards keeps a later call,
        // such as the one from TearDown, from repeating it for the others.
        for (const auto& loader : m_unended)
            Sink().EndAction(loader.Get(), nullptr);
        m_unended.clear();
        Pump();
    }

    // The commands sent through the window's sink since the last call.
    std::vector<UINT> TakeSent()
    {
        std::vector<UINT> out;
        // Swapping with an empty vector both returns the commands and leaves `sent` empty, so the
        // next call sees only what came later. Tests also call it just to throw away what their
        // preparation sent.
        out.swap(sent);
        return out;
    }

    zentlib::RefPtr<DisplayEngine> window;
    std::vector<UINT> sent;
    std::vector<std::string> texts;
    LRESULT urlAnswer = 1;

private:
    std::uint16_t m_keptSpeed = 0;
    std::vector<zentlib::RefPtr<TestLoader>> m_unended;
};

// Joins the class names in index order with one space between them and none in front, which makes
// the number and the order of the zones comparable as a single string. Zones inside these zones
// are not visited.
std::string ZoneClasses(MZoneList& list)
{
    std::string out;
    for (int index = 0; index < list.GetZoneCount(); ++index)
        out += (out.empty() ? "" : " ") + Utf8(CString(list.GetZoneAt(index)->GetClassName()));
    return out;
}

// AddRef returns the count after adding, so one less is the count before the call, and Release
// restores it. The object must already be held by somebody, otherwise that Release would be its
// last.
LONG References(zentlib::MRefData* object)
{
    const LONG count = object->AddRef() - 1;
    object->Release();
    return count;
}

// The bars and the list zone live outside the loop, so their counts can be followed from window to
// window. A window takes its zones while it is built, which is why each row sets the chrome first
// and calls NewWindow afterwards.
TEST_F(BrowserWindow, TakesAZoneForEachSharedBarTheChromeSetBuiltThenItsStatusStrip)
{
    EXPECT_EQ(ZoneClasses(W()), "MNotifyBarX") << "no chrome set";

    auto commandBar = zentlib::MakeRef<MButtonBarWin>();
    auto tabBar = zentlib::MakeRef<MButtonBarWin>();
    auto searchBar = zentlib::MakeRef<MButtonBarWin>();
    auto list = zentlib::MakeRef<MWindowZoneTest>(nullptr);
    struct Row
    {
        bool command, tab, search, list;
        const char* zones;
    };
    const Row rows[] = {
        {true, true, true, true, "MWindowZoneTest MWindowZone MWindowZone MWindowZone MNotifyBarX"},
        {false, true, false, false, "MWindowZone MNotifyBarX"},
        {true, false, false, true, "MWindowZoneTest MWindowZone MNotifyBarX"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.zones);
        RecordingChrome chrome;
        chrome.commandBar = row.command ? commandBar.Get() : nullptr;
        chrome.tabBar = row.tab ? tabBar.Get() : nullptr;
        chrome.searchBar = row.search ? searchBar.Get() : nullptr;
        chrome.windowListZone = row.list ? list.Get() : nullptr;
        NewWindow();
        EXPECT_EQ(ZoneClasses(W()), row.zones);
        // The test's own reference counts as one and the window's as the second. In the second
        // row, without a list, the count is back at 1 because NewWindow has let the first row's
        // window go.
        EXPECT_EQ(References(list.Get()), row.list ? 2 : 1) << "each window holds the shared list zone";
        if (row.tab)
        {
            // With the list and the command bar present the tab zone comes third, at index 2;
            // alone it is at 0. The short test on `command` is enough because the row with both
            // command and tab also has the list; a new row with another mix needs its own index.
            EXPECT_EQ(static_cast<MWindowZone*>(W().GetZoneAt(row.command ? 2 : 0))->GetView(), tabBar.Get());
        }
    }
    window.Reset();
    EXPECT_EQ(References(list.Get()), 1);
}

// The stop command is offered to handlers that would all take it, and they are removed one after
// another: first the window list, then the script, until the window's own table is reached. The
// answers 5, 7, 3 and 1 tell which handler replied.
TEST_F(BrowserWindow, ACommandGoesToTheFirstHandlerInOrderThatTakesIt)
{
    std::vector<std::string> journal;
    MQZPage* page = AddPage(u"a");
    page->SetScriptAction(std::make_unique<RecordingScript>(journal, -1, WindowCommand::kStop));
    auto loader = SetPending();

    {
        RecordingChrome chrome;
        // The chrome lives only inside this block, so the next stop command no longer meets a
        // window list and gets as far as the script.
        chrome.windowListCommand = [](UINT command, UINT_PTR)
        { return command == WindowCommand::kStop ? 5 : -1; };
        EXPECT_EQ(Command(WindowCommand::kStop), 5) << "the window list first";
    }
    EXPECT_EQ(Command(WindowCommand::kStop), 7) << "the script action before the window";
    // The journal holds the command as a decimal number: 515 is kStop. The pending action is still
    // there afterwards, which shows that the window did not act on a command the script had taken.
    EXPECT_EQ(journal, std::vector<std::string>{"command 515 with sink"});
    EXPECT_TRUE(Sink().HasPending());

    page->SetScriptAction(nullptr);
    auto control = std::make_unique<EditingControl>(false);
    auto region = std::make_unique<MControlRegion>();
    // The region gets a plain pointer while the page takes ownership through AddResource. The
    // pointer must be read before the move, and moving a unique_ptr leaves the object where it is,
    // so the region's pointer stays right.
    region->SetControl(control.get());
    page->AddResource(std::move(control));
    page->AddRegion(std::move(region));
    // Region 0 is the one AddPage put in, so the control's region is number 1. The control answers
    // 3 to the tests' own command and -1 to the rest, which lets the second stop command pass
    // through it to the window.
    page->SetFocusIndex(1);
    EXPECT_EQ(Command(kNobodysCommand), 3) << "the focused control";
    EXPECT_EQ(Command(WindowCommand::kStop), 1) << "the window's own";
    EXPECT_FALSE(Sink().HasPending());
    EXPECT_TRUE(loader.Get()->cancelled);
}

// An answer of 1 means the window took the command and -1 that it is left to others. It does not
// always mean nothing was done: the skin change answers -1 and yet binds the view engine again, as
// the engine test shows. The menu item is refused here because the page has no menu.
TEST_F(BrowserWindow, TheOwnTableAnswersItsCommandsAndLeavesTheRest)
{
    struct Row
    {
        UINT command;
        UINT_PTR argument;
        LRESULT answer;
    };
    const Row rows[] = {
        {0x101, 0, 1},
        {0x106, 0, 1},
        {0x107, 0, 1},
        {0x108, 0, 1},
        {0x10B, 40, 1},
        {0x110, 0, 1},
        {0x111, 0, -1},
        {WindowCommand::kTopOrEnd, 0, 1},
        {WindowCommand::kSelectAll, 0, 1},
        {WindowCommand::kSkinChanged, 0, -1},
        {WindowCommand::kPageMenuItem, 0xF002, -1},
        {WindowCommand::kTextSmaller, 0, 1},
        {IDisplayZone::kKeyDown, 'Q', -1},
        {ShellCommand::kRightSoftKey, 0, 1},
        {kNobodysCommand, 0, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(Command(row.command, row.argument), row.answer);
    }
    // The rows run one after another on the same window and page, so this also requires that the
    // commands after kSelectAll leave the selection standing.
    EXPECT_TRUE(W().GetPage()->GetSelection().IsValid()) << "selected all";
}

// An unnamed window runs the text itself, so it appears in `texts` and nothing is sent. Once
// named, the window sends it on as a request for a new window, and `texts` keeps its single entry.
// The command answers 1 both times, so the records and not the answer tell the two ways apart.
TEST_F(BrowserWindow, ATextForTheCurrentWindowRunsHereUnlessTheWindowIsNamed)
{
    const char16_t* text = u"ext:go:guess:m.h";
    // A window without a name does not match the empty name either. Further down, names are
    // compared with regard to case, and a null name matches nothing.
    EXPECT_FALSE(W().IsNamed(u""));
    EXPECT_EQ(
        Command(ShellCommand::kOpenInCurrentWindow, ArgumentFor<ShellCommand::kOpenInCurrentWindow>(text)),
        1);
    EXPECT_EQ(texts, std::vector<std::string>{"ext:go:guess:m.h"});
    EXPECT_EQ(TakeSent(), std::vector<UINT>{});

    W().SetName(u"download");
    EXPECT_TRUE(W().IsNamed(u"download"));
    EXPECT_FALSE(W().IsNamed(u"Download"));
    EXPECT_FALSE(W().IsNamed(nullptr));
    EXPECT_EQ(
        Command(ShellCommand::kOpenInCurrentWindow, ArgumentFor<ShellCommand::kOpenInCurrentWindow>(text)),
        1);
    EXPECT_EQ(TakeSent(), std::vector<UINT>{ShellCommand::kOpenInNewWindow});
    EXPECT_EQ(texts.size(), 1u);
}

// Item ids count up from 0xF002 in the order of the menu, so the three items are 0xF002 to 0xF004
// and 0xF005 lies past the end. The answers differ on purpose: 1 for an item that was run, 0 for
// an existing item with neither command nor text, and -1 for no item at all.
TEST_F(BrowserWindow, APageMenuItemRunsByItsId)
{
    MQZPage* page = AddPage(u"a");
    auto menu = std::make_unique<MMenuItemList>();
    menu->AddCommandItem(u"Назад", WindowCommand::kBack, 0);
    menu->AddUrlItem(u"Домой", u"ext:page:homepage", 0);
    menu->AddCommandItem(u"Пусто", -1, 0);
    page->SetMenu(std::move(menu));
    TakeSent();
    EXPECT_EQ(Command(WindowCommand::kPageMenuItem, 0xF002), 1);
    EXPECT_EQ(Command(WindowCommand::kPageMenuItem, 0xF003), 1);
    EXPECT_EQ(Command(WindowCommand::kPageMenuItem, 0xF004), 0) << "nothing to run";
    EXPECT_EQ(Command(WindowCommand::kPageMenuItem, 0xF005), -1) << "no such item";
    // The item's command is only posted by the calls above, so the queue has to be served before
    // `sent` can show it.
    Pump();
    EXPECT_EQ(TakeSent(), std::vector<UINT>{WindowCommand::kBack}) << "posted, then handled";
    EXPECT_EQ(texts, std::vector<std::string>{"ext:page:homepage"});
}

TEST_F(BrowserWindow, APageItemWhosePostIsRefusedIsNotReportedAsRun)
{
    MQZPage* page = AddPage(u"a");
    auto menu = std::make_unique<MMenuItemList>();
    menu->AddCommandItem(u"Назад", WindowCommand::kBack, 0);
    page->SetMenu(std::move(menu));
    auto item = std::make_unique<MMenuItem>();
    item->command = kNobodysCommand;
    page->SetSoftKeyItem(std::move(item));
    // every post record taken
    MUIBridge& bridge = MUIBridge::GetInstance();
    size_t taken = 0;
    // Fills the post records until one is refused. The bound keeps the loop finite even if no post
    // were refused. The filler is a command no part of the window takes, so handling it later
    // changes nothing.
    while (taken < MUIBridge::kPostRecords && bridge.PostCommand(kNobodysCommand, 0) > 0)
        ++taken;

    // The item exists but its post failed, so the answer is 0, the same as for an item with
    // nothing to run, and not 1. The soft key reports the same failure as -1, a key not taken.
    EXPECT_EQ(Command(WindowCommand::kPageMenuItem, 0xF002), 0);
    EXPECT_EQ(Command(IDisplayZone::kKeyDown, VK_F2), -1) << "the soft-key item ran nothing";
    // Serving the queue frees the post records for the second half. The fillers are the same
    // command as the soft-key item's, so they must be thrown away here or the final comparison
    // would count them too.
    Pump();
    TakeSent();
    EXPECT_EQ(Command(WindowCommand::kPageMenuItem, 0xF002), 1);
    EXPECT_EQ(Command(IDisplayZone::kKeyDown, VK_F2), 1);
    Pump();
    EXPECT_EQ(TakeSent(), (std::vector<UINT>{WindowCommand::kBack, kNobodysCommand}));
}

TEST_F(BrowserWindow, EachPageIsShownThroughTheSharedEngineOfItsKind)
{
    struct Row
    {
        bool noTiling, scalable, overview;
        int kind;
    };
    // The rows give the order of the decision. No tiling wins even for a scalable page in
    // overview; a page that is not scalable gets the normal engine whatever its overview flag
    // says; for a scalable page the overview flag chooses between the last two.
    const Row rows[] = {
        {true, true, true, DisplayEngine::kUntiledEngine},
        {false, false, true, DisplayEngine::kNormalEngine},
        {false, true, true, DisplayEngine::kOverviewEngine},
        {false, true, false, DisplayEngine::kServerPageEngine},
    };
    MQZPage* page = W().GetPage();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        page->SetNoTiling(row.noTiling);
        page->SetScalable(row.scalable);
        page->GetZoom().overview = row.overview ? 1 : 0;
        // The engine is chosen at the moment of binding, so the page's flags must be set before
        // this call; changing them afterwards has no effect on the window by itself.
        W().BindViewEngine();
        EXPECT_EQ(W().GetViewEngine(), DisplayEngine::GetSharedViewEngine(row.kind));
        EXPECT_EQ(W().GetViewEngine()->GetNotify(), &Sink());
        EXPECT_EQ(W().GetViewEngine()->GetPage(), page);
    }
    page->SetNoTiling(false);
    page->SetScalable(false);
    // The page's flags were changed just above without a call of BindViewEngine, so the normal
    // engine can only come from the skin change, although that command answers -1.
    EXPECT_EQ(Command(WindowCommand::kSkinChanged), -1);
    EXPECT_EQ(W().GetViewEngine(), DisplayEngine::GetSharedViewEngine(DisplayEngine::kNormalEngine))
        << "bound again";

    const char* engines[] = {"MPartViewEngine MViewScroll", "MPartQZ6ViewEngine MViewScroll",
                             "MPartZoomViewEngine MViewScroll", "MPartViewEngine"};
    for (int kind = 0; kind < 4; ++kind)
    {
        IViewEngine* engine = DisplayEngine::GetSharedViewEngine(kind);
        // The space is added only when the engine has zones, so the last engine, which has no
        // scroll zone, gives its bare class name.
        EXPECT_EQ(Utf8(CString(engine->GetClassName())) + (engine->GetZoneCount() ? " " : "") +
                      ZoneClasses(*engine),
                  engines[kind]);
    }
    // A kind outside 0 to 3 is answered with the engine of kind 1 instead of reading past the
    // table.
    EXPECT_EQ(DisplayEngine::GetSharedViewEngine(9), DisplayEngine::GetSharedViewEngine(1));
}

// The engines are shared and outlive the windows, which is why the pointer may be used after the
// reset. A window that goes must take its sink and its page out of the engine, or the engine would
// keep pointers to freed objects.
TEST_F(BrowserWindow, AnEngineBoundToAWindowThatGoesIsLeftWithoutIt)
{
    IViewEngine* engine = W().GetViewEngine();
    window.Reset();
    EXPECT_EQ(engine->GetNotify(), nullptr);
    EXPECT_EQ(engine->GetPage(), nullptr);
}

// The page of the "ext:" texts: a check box "finish", a text field "name", and a block "news", collapsed.
MDivRegion* AddFormAndBlock(MQZPage& page)
{
    // The two fields are added as resources without a region, since the texts look them up by
    // their ids. The block is a pair of regions, a start and an end; the returned start carries
    // the id and the collapsed state and belongs to the page.
    for (const char16_t* id : {u"finish", u"name"})
    {
        auto control = std::make_unique<MControl>();
        control->SetField(std::make_unique<MHtmlControl>(id, u"", id, false));
        page.AddResource(std::move(control));
    }
    auto start = std::make_unique<MDivRegion>(true, true);
    start->SetId(u"news");
    MDivRegion* block = start.get();
    page.AddRegion(std::move(start));
    page.AddRegion(std::make_unique<MDivRegion>(true, false));
    return block;
}

// A window is built for every row with "second" shown at index 1 and a load pending, so the
// closing string shows all that a text changed and all that it left alone. "ext:backx" fails
// because "ext:back" must match whole, while "ext:div:news" works by prefix: without an action, or
// with an empty one, it opens the block, and an unknown action leaves it closed.
TEST_F(BrowserWindow, TheWindowsOwnTextsAreTakenWholeOrByPrefix)
{
    struct Row
    {
        const char16_t* text;
        LRESULT answer;
        const char* after;
    };
    // After each text: the fields, the block, the history index, a pending action, and what went out.
    const Row rows[] = {
        {u"ext:back", 1, "finish 0 name '' news closed index 0 pending 0"},
        {u"ext:backx", -1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:script:go", -1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:cmd:redraw", 1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:cmd:closepage", 1, "finish 0 name '' news closed index 0 pending 1"},
        {u"ext:cmd:other", -1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:set:check:finish=true", 1, "finish 1 name '' news closed index 1 pending 1"},
        {u"ext:set:check:finish=yes", 1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:set:value:name=Иван Петров", 1, "finish 0 name 'Иван Петров' news closed index 1 pending 1"},
        {u"ext:set:value:nobody=x", 1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:set:other:name=x", -1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:div:news:show", 1, "finish 0 name '' news open index 1 pending 1"},
        {u"ext:div:news", 1, "finish 0 name '' news open index 1 pending 1"},
        {u"ext:div:news:", 1, "finish 0 name '' news open index 1 pending 1"},
        {u"ext:div:news:hide", 1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:div:news:maybe", 1, "finish 0 name '' news closed index 1 pending 1"},
        {u"ext:stop", 1, "finish 0 name '' news closed index 1 pending 0"},
        {u"ext:refresh", -1, "finish 0 name '' news closed index 1 pending 1 sent 0x202"},
        {u"ext:forward", 1, "finish 0 name '' news closed index 1 pending 1 sent 0x208"},
        {u"ext:startpage", 1, "finish 0 name '' news closed index 1 pending 1 text ext:page:init"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        NewWindow();
        AddPage(u"first");
        MQZPage* page = AddPage(u"second");
        // Without this reference the page, and the block inside it, could be gone once the history
        // drops the page, and the checks below would read freed memory.
        auto held = zentlib::RefPtr<MQZPage>::AddRef(page); // observed after "closepage" too
        MDivRegion* block = AddFormAndBlock(*page);
        auto loader = SetPending();
        TakeSent();
        EXPECT_EQ(Url(row.text), row.answer);

        CString name;
        bool finish = false;
        page->GetCheckedById(u"finish", finish);
        page->GetFieldValueById(u"name", name);
        std::string after = std::string("finish ") + (finish ? "1" : "0") + " name '" + Utf8(name) +
                            "' news " + (block->IsCollapsed() ? "closed" : "open") + " index " +
                            std::to_string(W().GetHistory().GetIndex()) + " pending " +
                            (Sink().HasPending() ? "1" : "0");
        for (UINT command : TakeSent())
        {
            // Only reload and forward are written down; other commands, such as redraws, are
            // passed over so that the rows do not depend on them.
            if (command == WindowCommand::kReload || command == WindowCommand::kForward)
                after += command == WindowCommand::kReload ? " sent 0x202" : " sent 0x208";
        }
        for (const std::string& text : texts)
            after += " text " + text;
        EXPECT_EQ(after, row.after);
    }
}

// The text is handed to the script whole, prefix included, and the script's answer 4 comes back as
// the window's answer unchanged.
TEST_F(BrowserWindow, ScriptTextsGoToThePagesActionWithTheSink)
{
    std::vector<std::string> journal;
    MQZPage* page = AddPage(u"a");
    page->SetScriptAction(std::make_unique<RecordingScript>(journal, 4, 0));
    EXPECT_EQ(Url(u"ext:script:reload"), 4);
    EXPECT_EQ(journal, std::vector<std::string>{"execute ext:script:reload with sink"});
}

// A page's script that goes back, which closes its page, and then goes on working on itself: with the page
// freed meanwhile the sanitizer stops the test at the write.
class BackingScript : public IScriptAction
{
public:
    BackingScript(std::vector<std::string>& journal, bool& gone) : m_journal(journal), m_gone(gone) {}
    ~BackingScript() override { m_gone = true; }
    int Execute(LPCWSTR, IUINotify* notify) override { return GoBack("text", notify); }
    int OnCommand(UINT command, UINT_PTR, IUINotify* notify) override
    {
        return command == kNobodysCommand ? GoBack("command", notify) : -1;
    }
    int OnEvent(int, IUINotify* notify) override { return GoBack("tick", notify); }
    void SetNotify(IUINotify*) override {}

private:
    int GoBack(const char* call, IUINotify* notify)
    {
        // SendCommand returns only after the window has gone back, so the page is already out of
        // the history when the next line runs.
        notify->SendCommand(WindowCommand::kBack, 0);
        // `m_gone` refers to a variable of the test that the destructor sets, so it can tell truly
        // whether the page went. `m_last` is the script's own memory, and writing it is what needs
        // the page to be alive still.
        m_last = std::string(call) + (m_gone ? " after the page went" : " with the page alive");
        m_journal.push_back(m_last);
        return 1;
    }

    std::vector<std::string>& m_journal;
    bool& m_gone;
    std::string m_last;
};

TEST_F(BrowserWindow, APageThatClosesItselfInItsOwnCallLivesUntilTheCallReturns)
{
    const struct
    {
        const char* call;
        std::function<void(BrowserWindow&)> run;
    } rows[] = {
        {"tick", [](BrowserWindow& t) { t.W().OnTimer(AppTimer::kScriptTick, 1000, 0, &t.Sink()); }},
        {"command", [](BrowserWindow& t) { t.Command(kNobodysCommand); }},
        {"text", [](BrowserWindow& t) { t.Url(u"ext:script:downok"); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.call);
        NewWindow();
        AddPage(u"below");
        std::vector<std::string> journal;
        bool gone = false;
        // The page is added as an overlay because going back removes an overlay for good. An
        // ordinary page would stay in the history for a later step forward, and its script would
        // not be destroyed.
        AddPage(u"own", true)->SetScriptAction(std::make_unique<BackingScript>(journal, gone));
        row.run(*this);
        EXPECT_EQ(journal, std::vector<std::string>{std::string(row.call) + " with the page alive"});
        EXPECT_TRUE(gone) << "the page goes once its call has returned";
        EXPECT_EQ(Utf8(W().GetTitle()), "below");
    }
}

// Three reusable pages; the window shows the third.
class PostedRequests : public BrowserWindow
{
protected:
    // Adds the flag and an expiry ten minutes ahead, 600000 ms, so the pages stay reusable for the
    // length of a test. The refresh interval of 30000 ms makes three ticks of 10000. The pointers
    // in `pages` are held alive by the history.
    void SetUp() override
    {
        BrowserWindow::SetUp();
        for (const char16_t* title : {u"a", u"b", u"c"})
        {
            MQZPage* page = AddPage(title);
            page->GetRequest().flags[MPageRequest::kFlagExpiry] = 1;
            page->GetRequest().expiryTick = GetTickCount() + 600000;
            page->GetRequest().autoRefreshInterval = 30000;
            pages.push_back(page);
        }
    }

    // Returns a copy, so a test can change flags of the request it posts without touching the
    // page's own request.
    MPageRequest RequestFor(int index) { return pages[static_cast<size_t>(index)]->GetRequest(); }

    std::vector<MQZPage*> pages;
};

// Posting the request of page "b" makes the window step back from index 2 to 1 rather than load,
// and the pending load is ended as it has become pointless. The refresh interval on the page
// itself is set to 0.
TEST_F(PostedRequests, AReusableHistoryPageAboveTheFirstIsShownAgain)
{
    auto loader = SetPending();
    MPageRequest request = RequestFor(1);
    EXPECT_EQ(W().OnPosted(&request), 1);
    EXPECT_EQ(W().GetPage(), pages[1]);
    EXPECT_EQ(W().GetHistory().GetIndex(), 1);
    EXPECT_EQ(pages[1]->GetRequest().autoRefreshInterval, 0) << "a reused page does not refresh";
    EXPECT_FALSE(Sink().HasPending());
}

// The forced request must come first: it leaves the pending action alone, while the request for
// the first page ends it. Both are answered -1, meaning they must be loaded, and the window goes
// on showing the third page.
TEST_F(PostedRequests, TheFirstPageAndForcedServerRequestsAreLoadedAnew)
{
    auto loader = SetPending();
    MPageRequest forced = RequestFor(1);
    forced.flags[MPageRequest::kFlagServerCommand] = 1;
    EXPECT_EQ(W().OnPosted(&forced), -1);
    EXPECT_TRUE(Sink().HasPending()) << "the forced request keeps the action";

    MPageRequest first = RequestFor(0);
    EXPECT_EQ(W().OnPosted(&first), -1);
    EXPECT_EQ(W().GetPage(), pages[2]);
    EXPECT_FALSE(Sink().HasPending());
}

// The elapsed time goes 10000, 20000, 30000 over three ticks; the fourth finds the interval full,
// sends the reload and starts again from 0, and the fifth makes it 10000. That is the value the
// last check finds unchanged after four more ticks during a load.
TEST_F(PostedRequests, AnAutoRefreshingPageReloadsOnTheFourthTickOfItsInterval)
{
    std::vector<int> reloads;
    for (int tick = 0; tick < 5; ++tick)
    {
        EXPECT_EQ(W().TickAutoRefresh(10000), 1);
        int count = 0;
        for (UINT command : TakeSent())
            count += command == WindowCommand::kReload;
        reloads.push_back(count);
    }
    EXPECT_EQ(reloads, (std::vector<int>{0, 0, 0, 1, 0}));

    auto loader = SetPending();
    for (int tick = 0; tick < 4; ++tick)
        W().TickAutoRefresh(10000);
    EXPECT_EQ(pages[2]->GetRefreshElapsed(), 10000) << "no counting while loading";
}

TEST_F(BrowserWindow, TheSoftKeyStateFollowsThePageAndTheHistory)
{
    struct Row
    {
        const char* name;
        std::function<void(BrowserWindow&, MQZPage&)> setUp;
        int state;
    };
    // The states show which condition wins. Loading gives 0 and an open editor 8. A scalable page
    // 2000 wide gives 5 while reduced but 2 in overview, and a narrow one gives 2 as well. A page
    // with a neighbour before it, or an overlay over it, gives 2; with one only after it, 1;
    // standing alone, 3.
    const Row rows[] = {
        {"only page", [](BrowserWindow&, MQZPage&) {}, 3},
        {"first of two",
         [](BrowserWindow& test, MQZPage&)
         {
             test.AddPage(u"next");
             test.Command(WindowCommand::kBack);
         },
         1},
        {"second", [](BrowserWindow& test, MQZPage&) { test.AddPage(u"next"); }, 2},
        {"overlay", [](BrowserWindow& test, MQZPage&) { test.AddPage(u"local", true); }, 2},
        {"site bar", [](BrowserWindow&, MQZPage& page) { page.SetSiteBarName(u"sl_side_bar"); }, 6},
        {"wide reduced",
         [](BrowserWindow&, MQZPage& page)
         {
             page.SetScalable(true);
             page.SetContentWidth(2000);
         },
         5},
        {"wide overview",
         [](BrowserWindow&, MQZPage& page)
         {
             page.SetScalable(true);
             page.SetContentWidth(2000);
             page.GetZoom().overview = 1;
         },
         2},
        {"narrow reduced", [](BrowserWindow&, MQZPage& page) { page.SetScalable(true); }, 2},
        {"editing",
         [](BrowserWindow&, MQZPage& page)
         {
             auto control = std::make_unique<EditingControl>(true);
             auto region = std::make_unique<MControlRegion>();
             region->SetControl(control.get());
             page.AddResource(std::move(control));
             page.AddRegion(std::move(region));
             page.SetFocusIndex(1);
         },
         8},
        {"loading", [](BrowserWindow& test, MQZPage&) { (void)test.SetPending(); }, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewWindow();
        MQZPage* page = AddPage(u"page");
        // The row gets the first page, not necessarily the one shown: after "next" is added the
        // first page stays alive in the history, so the reference remains good.
        row.setUp(*this, *page);
        EXPECT_EQ(W().GetSoftKeyState(), row.state);
    }
}

// The key first cancels a load; without one it runs the page's own item, and failing that goes
// back, or forward from the first page. The row with an own item stands on the second page, where
// back would otherwise be sent, so its index staying at 1 shows the item wins.
TEST_F(BrowserWindow, TheRightSoftKeyCancelsALoadOrStepsThroughTheHistory)
{
    struct Row
    {
        const char* name;
        std::function<void(BrowserWindow&)> setUp;
        std::vector<UINT> sent;
        int index;
    };
    const Row rows[] = {
        {"loading", [](BrowserWindow& test) { test.AddPage(u"next"); }, {}, 1},
        {"first of two",
         [](BrowserWindow& test)
         {
             test.AddPage(u"next");
             test.Command(WindowCommand::kBack);
         },
         {WindowCommand::kForward},
         1},
        {"second", [](BrowserWindow& test) { test.AddPage(u"next"); }, {WindowCommand::kBack}, 0},
        {"overlay on the first",
         [](BrowserWindow& test) { test.AddPage(u"local", true); },
         {WindowCommand::kBack},
         0},
        {"the page's own",
         [](BrowserWindow& test)
         {
             test.AddPage(u"next");
             auto item = std::make_unique<MMenuItem>();
             item->command = kNobodysCommand;
             test.W().GetPage()->SetSoftKeyItem(std::move(item));
         },
         {kNobodysCommand},
         1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewWindow();
        AddPage(u"page");
        row.setUp(*this);
        zentlib::RefPtr<TestLoader> loader;
        // The loader is made after the row's pages are in place, so that adding a page cannot
        // affect it. The row is found by its name, so the two must be changed together.
        if (std::string(row.name) == "loading")
            loader = SetPending();
        TakeSent();
        EXPECT_EQ(Command(ShellCommand::kRightSoftKey), 1);
        // The key's command is posted, so neither `sent` nor the history index is final before the
        // queue has been served.
        Pump();
        EXPECT_EQ(TakeSent(), row.sent);
        EXPECT_EQ(W().GetHistory().GetIndex(), row.index);
        EXPECT_EQ(W().GetHistory().GetOverlayCount(), 0);
        EXPECT_FALSE(Sink().HasPending());
    }
}

// All three keys reach the short keys, as the empty page uses none of them. The command is
// answered with 1 only for the key the short keys took; the handed-back '5' looks the same from
// outside as the unknown 'Q'.
TEST_F(BrowserWindow, KeysTheEngineLeavesGoToTheShortKeys)
{
    RecordingShortKeys shortKeys;
    EXPECT_EQ(Command(IDisplayZone::kKeyDown, '1'), 1);
    EXPECT_EQ(Command(IDisplayZone::kKeyDown, '5'), -1) << "handed back to the page";
    EXPECT_EQ(Command(IDisplayZone::kKeyDown, 'Q'), -1);
    EXPECT_EQ(shortKeys.keys, (std::vector<UINT>{'1', '5', 'Q'}));
    EXPECT_FALSE(shortKeys.special) << "a browser window has combinations";
}

// A scalable page of 2400 x 4000 over a view 240 wide, reduced in tenths.
class SizeLevels : public BrowserWindow
{
protected:
    // With a denominator of 10, a level of r shows the page at (10 - r) / 10 of its size. Level 9
    // thus brings the 2400 wide page down to 240, exactly the view's width, and negative levels
    // enlarge it.
    void SetUp() override
    {
        BrowserWindow::SetUp();
        page = W().GetPage();
        page->SetScalable(true);
        page->SetContentWidth(2400);
        page->SetContentHeight(4000);
        page->GetZoom().denominator = 10;
    }

    // Returns a reference into the page's zoom, so tests set the level by assigning to the call.
    int& Level() { return page->GetZoom().reduction; }

    MQZPage* page = nullptr;
};

// The steps stop at 0 below and at the application's limit above. Reaching a stop is still
// answered with 1, so the command does not wander on to another handler.
TEST_F(SizeLevels, TextSizeStepsStopAtTheirLimitsAndStillAnswer)
{
    const int limit = MUIApp::GetInstance().GetTextSizeLimit();
    struct Row
    {
        UINT command;
        int from, to;
    };
    const Row rows[] = {
        {WindowCommand::kTextSmaller, 0, 0},
        {WindowCommand::kTextSmaller, 2, 1},
        {WindowCommand::kTextLarger, limit, limit},
        {WindowCommand::kTextLarger, limit - 1, limit},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.from);
        Level() = row.from;
        EXPECT_EQ(Command(row.command), 1);
        EXPECT_EQ(Level(), row.to);
    }
}

TEST_F(SizeLevels, TheSizeLevelStaysBetweenItsFloorAndTheFitReductionBelowTheDenominator)
{
    struct Row
    {
        int contentWidth;
        int from;
        UINT_PTR argument;
        int to;
    };
    // The upper bound is the reduction at which the page fits the view, but at most one below the
    // denominator. For 480 it is 10 - 2400 / 480 = 5. For 100000 the integer division gives 0,
    // hence 10, which would shrink the page to nothing, so it stays at 9. The last row passes -1
    // through the unsigned argument, and it comes back as a step down.
    const Row rows[] = {
        {2400, 2, 1, 3},
        {2400, 9, 1, 9},   // the fit reduction, 10 - 10 x 240 / 2400
        {480, 4, 1, 5},    // 10 - 10 x 240 / 480
        {100000, 9, 1, 9}, // a fit reduction of the whole denominator
        {2400, -5, 0, -5}, // 5 - 10
        {2400, 0, static_cast<UINT_PTR>(-1), -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.contentWidth * 100 + row.from);
        page->SetContentWidth(row.contentWidth);
        Level() = row.from;
        EXPECT_EQ(Command(WindowCommand::kStepSizeLevel, row.argument), 1);
        EXPECT_EQ(Level(), row.to);
    }
}

TEST_F(SizeLevels, AnAnchoredStepKeepsThePointUnderTheSameScreenPoint)
{
    struct Row
    {
        int from;
        BYTE direction;
        int to, scrollX, scrollY;
    };
    // A screen offset d covers d x 10 / (10 - level) of the page. For the first row, x offset 80
    // covers 800 / 8 = 100 at level 2 and 800 / 7 = 114 at level 3, so the scroll goes from 100 to
    // 86; y goes to 100 - (171 - 150) = 79. The divisions are integer ones. The last two rows are
    // already at a bound, so neither level nor scroll moves.
    const Row rows[] = {
        {2, 1, 3, 100 - (800 / 7 - 100), 100 - (1200 / 7 - 150)},
        {0, 0, -1, 100 - (800 / 11 - 80), 100 - (1200 / 11 - 120)},
        {9, 1, 9, 100, 100},
        {-5, 0, -5, 100, 100},
    };
    page->SetContentWidth(4800); // room to scroll at every level
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.from);
        Level() = row.from;
        page->SetScrollX(100);
        page->SetScrollY(100);
        // The step is passed by its address, which is enough because Command calls the window
        // directly and returns before the variable goes.
        AnchoredStep step{row.direction, 80, 120};
        EXPECT_EQ(Command(WindowCommand::kAnchoredStep, ArgumentFor<WindowCommand::kAnchoredStep>(&step)), 1);
        EXPECT_EQ(Level(), row.to);
        EXPECT_EQ(page->GetScrollX(), row.scrollX);
        EXPECT_EQ(page->GetScrollY(), row.scrollY);
    }
}

// An argument of 0 enters the overview and 250 leaves it, while the switch command toggles. At the
// end the page is 300 wide, more than the view's 240, and still counts as too narrow; the commands
// then answer 1 but leave the page reduced.
TEST_F(SizeLevels, TheOverviewIsEnteredAndLeftOnlyForAWidePage)
{
    EXPECT_EQ(Command(WindowCommand::kSwitchDisplayMode), 1);
    EXPECT_TRUE(page->IsOverviewView());
    EXPECT_EQ(Command(WindowCommand::kSwitchDisplayMode), 1);
    EXPECT_TRUE(page->IsReducedView());
    EXPECT_EQ(Command(WindowCommand::kSetOverview, 0), 1);
    EXPECT_TRUE(page->IsOverviewView());
    EXPECT_EQ(Command(WindowCommand::kSetOverview, 250), 1);
    EXPECT_TRUE(page->IsReducedView());
    page->SetContentWidth(300);
    EXPECT_EQ(Command(WindowCommand::kSetOverview, 0), 1);
    EXPECT_EQ(Command(WindowCommand::kSwitchDisplayMode), 1);
    EXPECT_TRUE(page->IsReducedView()) << "too narrow";
}

// The state is -1 before the first command with a mode. With the switch speed 0 from SetUp, the
// modes sent afterwards start nothing and the state settles at 0.
TEST_F(BrowserWindow, TransitionsSwitchedOffStayOff)
{
    EXPECT_EQ(W().GetTransitionState(), -1);
    EXPECT_EQ(Command(WindowCommand::kRedrawWithMode, 3), 1);
    for (UINT_PTR mode : {1, 2, 4})
        Command(WindowCommand::kRedrawWithMode, mode);
    EXPECT_EQ(W().GetTransitionState(), 0);
}

// Argument 1 asks for the page before and 0 for the page after. An answer of 2 says that neighbour
// is already painted and the work was spared. Without a page after, the second surface gets the
// skin's empty page instead of keeping the picture of the other neighbour.
TEST_F(BrowserWindow, TheHistoryPreviewPaintsANeighbourOnceAndTheSlideEndsStepToIt)
{
    MQZPage* first = AddPage(u"first");
    AddPage(u"second");
    EXPECT_EQ(Command(WindowCommand::kPreparePreview, 1), 1) << "the page before";
    EXPECT_EQ(Command(WindowCommand::kPreparePreview, 1), 2) << "painted already";
    EXPECT_EQ(Command(WindowCommand::kPreparePreview, 0), 1) << "none after: the empty page";

    // The expected colour is painted with the same brush into a small context, so the comparison
    // is between two surface pixels and does not depend on the skin's colours or on the pixel
    // format.
    MDrawContext empty(RECT{0, 0, 4, 4});
    empty.FillAll(MSkin::GetCurrent()->GetEmptyPageBrush());
    EXPECT_EQ(Pixels(*MUIApp::GetInstance().GetSecondSurface())[0], Pixels(empty)[0]);

    EXPECT_EQ(Command(WindowCommand::kSlideEndRight), 1);
    EXPECT_EQ(W().GetHistory().GetIndex(), 1) << "no page after";
    EXPECT_EQ(Command(WindowCommand::kSlideEndLeft), 1);
    EXPECT_EQ(W().GetHistory().GetIndex(), 0);
    EXPECT_EQ(W().GetPage(), first);
    EXPECT_EQ(Command(WindowCommand::kSlideEndRight), 1);
    EXPECT_EQ(W().GetHistory().GetIndex(), 1);
}

TEST_F(BrowserWindow, TheStartPageIsTheFirstSideBarLinkElseTheFirstRunCheckOrTheHomePage)
{
    FakeRunTimeHub hub;
    MCDData items;
    const CString folder = GetProgramDir() + u"\\CDDATA\\";
    items.SetFolder(folder);
    hub.contentItems = &items;

    struct Row
    {
        bool links;
        LRESULT linkAnswer;
        bool firstRunShown;
        std::vector<std::string> texts;
    };
    // The rows without links must come first, because the file written for the third stays on disk
    // for the fourth. A link that is answered -1 counts as not opened, and the choice falls
    // through to the first-run check. The second link in the data never shows up, as only the
    // first is tried.
    const Row rows[] = {
        {false, 1, false, {"ext:page:init"}},
        {false, 1, true, {"ext:qz:querry", "ext:page:homepage"}},
        {true, 1, true, {"http://h/start"}},
        {true, -1, false, {"http://h/start", "ext:page:init"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.texts.back());
        if (row.links)
        {
            const std::string data =
                LinkListData({{"http://h/start", "Старт", ""}, {"http://h/other", "", ""}});
            ASSERT_TRUE(MCDData::WriteItemFile(folder + u"sl_side_bar", u"v1",
                                               reinterpret_cast<const unsigned char*>(data.data()),
                                               static_cast<int>(data.size())));
        }
        hub.firstRunShown = row.firstRunShown;
        texts.clear();
        // Replaces the fixture's handler so that addresses get the row's answer and the window's
        // own "ext:" texts are accepted.
        onUrl = [this, &row](LPCWSTR text, LPARAM)
        {
            texts.push_back(Utf8(CString(text)));
            return StartsWith(CString(text), u"http") ? row.linkAnswer : LRESULT{1};
        };
        EXPECT_EQ(Command(WindowCommand::kStartPage), 1);
        EXPECT_EQ(texts, row.texts);
    }
    // The handler of the loop refers to a row of this test, and the fixture's TearDown may still
    // bring texts through after the test body has ended. This one refers to nothing.
    onUrl = [](LPCWSTR, LPARAM) { return LRESULT{1}; };
}

TEST_F(BrowserWindow, TheStatusStripGoesWhenTheLoadEnds)
{
    MQZPage* page = AddPage(u"red");
    auto brush = std::make_unique<MBrush>();
    brush->SetColor(0xC02020);
    page->SetBrush(std::move(brush));
    W().BindViewEngine();
    auto loader = SetPending();
    Sink().SetText(u"Чтение данных");
    // Laid out while the first page loads, as at the start.
    W().Layout(RECT{0, 0, 240, 320}, true);
    W().Paint(999);
    // The point lies two pixels above the lower edge of the 320 high view, inside the strip. It
    // must be read before the load ends, since the next paint covers the same place with the page.
    const auto strip = ViewAt(100, 318);
    Sink().EndAction(loader.Get(), nullptr);
    W().Paint(999);

    MDrawContext expected(RECT{0, 0, 4, 4});
    MBrush red;
    red.SetColor(0xC02020);
    expected.FillAll(&red);
    EXPECT_NE(strip, Pixels(expected)[0]) << "the strip shows while loading";
    EXPECT_EQ(ViewAt(100, 318), Pixels(expected)[0]) << "the page again where the strip was";
}

// Changing the bar's visibility does not move the page area at once; the paint notices it and lays
// the window out again. The 20 is the height given to the test bar docked at the top, and hiding
// it brings the page's top to 0.
TEST_F(BrowserWindow, ABarShownOrHiddenTakesOrGivesBackItsRoomAtTheNextPaint)
{
    auto tabBar = zentlib::MakeRef<TestBar>(u"tabs", MWindowView::kDockTop, 20, 0x000000);
    RecordingChrome chrome;
    chrome.tabBar = tabBar.Get();
    NewWindow();
    AddPage(u"a");
    RECT client = {};
    W().GetClientRect(&client);
    EXPECT_EQ(client.top, 20);

    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        tabBar->SetVisible(shown);
        W().Paint(-1);
        W().GetClientRect(&client);
        EXPECT_EQ(client.top, shown ? 20 : 0);
    }
}

TEST_F(BrowserWindow, APaintShowsThePageThroughItsEngineOnTheScreen)
{
    MQZPage* page = AddPage(u"red");
    auto brush = std::make_unique<MBrush>();
    brush->SetColor(0xC02020);
    page->SetBrush(std::move(brush));
    W().BindViewEngine();
    W().Paint(999);

    MDrawContext expected(RECT{0, 0, 4, 4});
    MBrush red;
    red.SetColor(0xC02020);
    expected.FillAll(&red);
    EXPECT_EQ(ViewAt(100, 100), Pixels(expected)[0]);
    EXPECT_EQ(ViewAt(100, 300), Pixels(expected)[0]);
}

// The plain page does not take the pen, so the chrome is told that no bar is active. The strip of
// a loading window does take it and answers 1, and the list of calls stays at one entry. The
// second layout gives the strip its place before it is touched.
TEST_F(BrowserWindow, APenOnThePageTakesTheKeyFocusFromItsSideBarsUnlessAZoneTookIt)
{
    RecordingChrome chrome;
    MQZPage* page = AddPage(u"a");
    page->SetHasSideBar(true);
    W().OnPenDown(POINT{100, 100}, false);
    W().OnPenUp(POINT{100, 100});
    EXPECT_EQ(chrome.activeBars, std::vector<std::string>{"none"});

    auto loader = SetPending();
    W().Layout(RECT{0, 0, 240, 320}, true);
    EXPECT_EQ(W().OnPenDown(POINT{100, 318}, false), 1) << "the status strip of a loading window";
    EXPECT_EQ(W().OnPenUp(POINT{100, 318}), 1);
    EXPECT_EQ(chrome.activeBars.size(), 1u);
}

TEST_F(BrowserWindow, EveryTransitionEndsWithThePageOnTheScreen)
{
    UserSettings* settings = UserSettings::GetInstance();
    const std::int16_t keptKind = settings->transitionKind;
    const std::uint8_t keptLayout = settings->layoutFlag;
    settings->switchSpeed = 1;
    settings->layoutFlag = 0;
    struct Row
    {
        std::int16_t kind;
        bool overlay;
        int mode;
    };
    const Row rows[] = {{-2, false, -1}, {-1, false, -1}, {3, false, -1},
                        {-2, true, -1},  {0, false, 5},   {0, false, -3}};
    // Each row adds 0x101010 and so paints a colour unlike the page before, which makes a
    // transition that stopped on the old picture visible. Six rows end at 0x708090, so no colour
    // channel runs over into the next.
    std::uint32_t colour = 0x102030;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.kind) + (row.overlay ? " overlay " : " ") + std::to_string(row.mode));
        settings->transitionKind = row.kind;
        MQZPage* page = AddPage(row.overlay ? u"local" : u"page", row.overlay);
        auto brush = std::make_unique<MBrush>();
        brush->SetColor(colour += 0x101010);
        page->SetBrush(std::move(brush));
        W().BindViewEngine();
        // The screen is read straight after this call without serving messages, so the transition
        // must be finished by the time Paint returns.
        W().Paint(row.mode);

        MDrawContext expected(RECT{0, 0, 4, 4});
        MBrush filled;
        filled.SetColor(colour);
        expected.FillAll(&filled);
        EXPECT_EQ(ViewAt(100, 100), Pixels(expected)[0]);
    }
    // The switch speed is not restored here, as TearDown does that for every test; these two
    // settings are changed by this test alone.
    settings->transitionKind = keptKind;
    settings->layoutFlag = keptLayout;
}

// The interval of the timer, 1000, is the event number the script hears. The tick during the load
// is answered 1 as well, so the timer goes on running, but the journal keeps a single entry. A
// scroll repeat with nothing held answers 0, which ends it.
TEST_F(BrowserWindow, ThePagesScriptHearsEverySecondOnlyWhileNothingLoads)
{
    std::vector<std::string> journal;
    MQZPage* page = AddPage(u"a");
    page->SetScriptAction(std::make_unique<RecordingScript>(journal, -1, 0));
    EXPECT_EQ(W().OnTimer(AppTimer::kScriptTick, 1000, 0, &Sink()), 1);
    auto loader = SetPending();
    EXPECT_EQ(W().OnTimer(AppTimer::kScriptTick, 1000, 0, &Sink()), 1);
    EXPECT_EQ(journal, std::vector<std::string>{"event 1000"});
    EXPECT_EQ(W().OnTimer(AppTimer::kScrollRepeat, 20, 0, &Sink()), 0) << "no bar held: the repeat ends";
}

// A window and a real loading thread working for it.
class WindowThreads : public BrowserWindow
{
};

TEST_F(WindowThreads, AWindowClosedWhileItLoadsLivesUntilItsActionEnds)
{
    std::atomic<bool> deleted{false};
    std::atomic<bool> aliveWhileLoading{false};
    std::atomic<bool> pageArrived{false};
    zentlib::MEvent waiting;
    zentlib::MEvent closed;
    // Made with plain `new` because the test gives its reference back by hand at the chosen
    // moment; a smart pointer would release it a second time.
    auto* closing = new WatchedWindow(deleted);
    closing->Activate();
    auto* loader = new TestLoader(
        [&](IUINotify& sink, TestLoader&)
        {
            // Two events fix the order between the threads. `waiting` says the loader is at work,
            // and `closed` lets it go on only after the test has released the window, so the check
            // below really runs with the test's reference gone.
            waiting.Set();
            EXPECT_EQ(closed.Wait(kWaitLimitMs), WAIT_OBJECT_0);
            aliveWhileLoading = !deleted;
            auto page = zentlib::MakeRef<MQZPage>();
            page->AddRegion(std::make_unique<MRegion>());
            MQZPage* built = page.Get();
            sink.AddPage(std::move(page));
            pageArrived = sink.GetPage() == built && !deleted;
        },
        m_view);
    // One reference is for the sink, as in SetPending, and the one from creation is dropped after
    // the start. From then on the loader may end at any time, so the test does not touch the
    // pointer again.
    loader->AddRef();
    closing->GetNotify()->SetPendingAction(loader);
    loader->Start(closing->GetNotify(), nullptr);
    loader->Release();
    EXPECT_EQ(waiting.Wait(kWaitLimitMs), WAIT_OBJECT_0);
    closing->Release();
    closed.Set();

    // The test serves its messages while waiting, since the last reference to the window is given
    // back through them. The wait also keeps this function from returning while the loader still
    // uses the local variables its function refers to.
    EXPECT_TRUE(ServeMessagesUntil([&] { return deleted.load(); }));
    EXPECT_TRUE(aliveWhileLoading);
    EXPECT_TRUE(pageArrived);
    EXPECT_TRUE(deleted);
}

// The window's title is the shown page's, which its loading thread may be setting meanwhile.
TEST_F(WindowThreads, TheTitleIsReadWhileTheLoaderSetsIt)
{
    MQZPage* page = AddPage(u"first");
    // The loader writes while this thread reads the title through the window. "first" may be seen
    // if the reads begin early. After the join no writer is left, so the title must be "last";
    // among those seen before, any value outside the four would be a string read half-written.
    std::thread loader(
        [page]
        {
            for (int round = 0; round < 200; ++round)
                page->SetTitle(round % 2 ? u"odd" : u"even");
            page->SetTitle(u"last");
        });
    std::set<std::string> seen;
    for (int round = 0; round < 200; ++round)
        seen.insert(Utf8(W().GetTitle()));
    loader.join();
    EXPECT_EQ(Utf8(W().GetTitle()), "last");
    for (const std::string& title : seen)
        EXPECT_TRUE(title == "first" || title == "odd" || title == "even" || title == "last") << title;
}

} // namespace
} // namespace tovix::test
