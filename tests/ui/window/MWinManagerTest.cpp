/*
 * Drives the window manager through its command numbers and checks the window list, the current
 * window and the requests that come out. A test builds its list from a layout text such as "N0 N1*
 * D2", where the star marks the current window, acts through OnCommand or AddWindow, and reads the
 * list back with Layout. What the windows and new requests did is read from the fixture's journal,
 * which ChainLines narrows to the request lines. The tables whose rows change the list build it
 * anew for each row, so a row never depends on the one before.
 */
#include "ui/window/MWinManager.h"

#include "tests/ui/window/BrowserWindowsFixture.h"
#include "tests/ui/window/TestBrowserWindow.h"

#include "base/store/UserSettings.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "render/page/MControlRegion.h"
#include "render/page/MImageRegion.h"
#include "render/page/MLinkControl.h"
#include "render/page/MQZPage.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::BrowserWindowsFixture;
using tovix::test::JournalWindow;
using tovix::test::ScriptedMessageBoxes;
using tovix::test::TestLoader;
using Strings = std::vector<std::string>;

using WindowManager = BrowserWindowsFixture;

// A focused link on a page of the direct road, shown by a region of its own and, when given, by an image.
void AddFocusedLink(MQZPage& page, const CString& url, std::unique_ptr<MImageRegion> image = nullptr)
{
    // Gives the page a mode that the journal can show: a request that takes the page's road is
    // logged with "mode 2", one that does not with "mode 0".
    page.GetRequest().mode = MPageRequest::kModeDirect;
    auto link = std::make_unique<MLinkControl>(url);
    auto region = std::make_unique<MControlRegion>();
    // The region and the image only point at the link, so the pointer must be taken here, before
    // the move below empties the variable. The page then takes the link and the regions together.
    region->SetControl(link.get());
    if (image)
        image->SetControl(link.get());
    page.AddResource(std::move(link));
    page.AddRegion(std::move(region));
    if (image)
        page.AddRegion(std::move(image));
    // Set last, when the page already has something for index 0 to mean.
    page.SetFocusIndex(0);
}

// The lines of the journal that the chain wrote.
Strings ChainLines(const Strings& journalLines)
{
    Strings chain;
    // Searching backwards from position 0 can match only at the very start, so a line such as "N1
    // 0x202", or one with "chain" further in, is left out. The order of the rest is kept.
    for (const std::string& line : journalLines)
        if (line.rfind("chain", 0) == 0)
            chain.push_back(line);
    return chain;
}

// Each row gives the layout before, the command and the layout after. Commands that name a window
// add its index to a base number, so with "N0* D1" kCloseWindow + 1 closes D1 and leaves "N0*+".
TEST_F(WindowManager, CommandsMoveAndCloseOnlyAsTheLastNormalWindowAllows)
{
    using namespace WindowCommand;
    struct Row
    {
        const char* layout;
        UINT command;
        const char* after;
    };
    // An index past the end, such as kCloseWindow + 5 or kSwitchToWindow + 7 with two windows,
    // changes nothing. The index counts the whole list, so kSwitchToWindow + 2 reaches D2 behind
    // N0 and N1.
    const Row rows[] = {
        // the download window closes, the last normal window never does
        {"N0* D1", kCloseCurrentWindow, "N0*+ D1"},
        {"N0* D1", kCloseWindow + 1, "N0*+"},
        {"N0* D1", kCloseWindow + 0, "N0*+ D1"},
        {"N0 D1*", kCloseCurrentWindow, "N0*+"},
        {"N0*", kCloseCurrentWindow, "N0*+"},
        // after a close a normal window is current, the one before when the last one went
        {"N0 N1* D2", kCloseCurrentWindow, "N0*+ D2"},
        {"N0 N1 D2*", kCloseCurrentWindow, "N0 N1*+"},
        {"N0 N1 N2*", kCloseWindow + 0, "N1 N2*+"},
        {"N0* N1 N2", kCloseWindow + 2, "N0*+ N1"},
        {"N0* N1", kCloseWindow + 5, "N0*+ N1"},
        {"N0 N1* D2", kCloseOtherWindows, "N1*+"},
        {"N0* D1", kCloseOtherWindows, "N0*+"},
        // closing the others of the download window would leave no normal window
        {"N0 N1 D2*", kCloseOtherWindows, "N0 N1 D2*+"},
        // a new window goes before the download window and shows its start page
        {"N0* D1", kNewWindow, "N0 plain*+ D1"},
        // steps stop at the ends unless they wrap
        {"N0 N1*", kNextWindow, "N0 N1*+"},
        {"N0 N1*", kNextWindowWrapping, "N0*+ N1"},
        {"N0* N1 N2", kNextWindow, "N0 N1*+ N2"},
        {"N0* N1", kPreviousWindow, "N0*+ N1"},
        {"N0 N1*", kPreviousWindow, "N0*+ N1"},
        {"N0 N1* D2", kSwitchToWindow + 2, "N0 N1 D2*+"},
        {"N0* N1", kSwitchToWindow + 7, "N0*+ N1"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.layout) + " " + tovix::test::Hex(row.command));
        Build(row.layout);
        // The answer is 1 also in the rows where the layout stays as it was: a refused close still
        // counts as handled.
        EXPECT_EQ(windows.OnCommand(row.command, 0, windows.GetCurrent()->GetNotify()), 1);
        EXPECT_EQ(Layout(), row.after);
    }
}

// The place in the list depends on the kind of the window and the star on the background flag.
// With "N0 D1*" a normal background window lands at index 1 and pushes D1 to index 2, so the
// manager has to move its current index along to keep the same window current.
TEST_F(WindowManager, ANormalWindowGoesBeforeTheSpecialOnesAndTheBackgroundKeepsTheCurrentOne)
{
    struct Row
    {
        const char* layout;
        bool special;
        bool background;
        const char* after;
    };
    const Row rows[] = {
        {"N0* D1", false, false, "N0 new*+ D1"}, {"N0* D1", false, true, "N0*+ new D1"},
        {"N0 D1*", false, true, "N0 new D1*+"},  {"N0*", true, true, "N0*+ new"},
        {"N0 D1*", true, false, "N0 D1 new*+"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.layout) + (row.background ? " background" : " front"));
        Build(row.layout);
        windows.AddWindow(zentlib::MakeRef<JournalWindow>("new", journal, row.special), row.background);
        EXPECT_EQ(Layout(), row.after);
    }
}

// An answer of -1 means that the manager did not handle the command or lacked the argument it
// needs, and the null sink shows that these queries do not depend on a calling window.
TEST_F(WindowManager, QueriesAnswerFromTheListAndNeedTheirArgument)
{
    using namespace WindowCommand;
    Build("N0* N1 D2");
    struct Row
    {
        UINT command;
        const char16_t* text;
        LRESULT answer;
    };
    // The count of 3 includes the download window. For kCurrentWindowIndex the 1 only says that
    // the command was handled, as the current window here has index 0; the index itself is written
    // through the argument, and a null argument is accepted.
    const Row rows[] = {
        {kWindowCount, nullptr, 3},
        {kSwitchToNamedWindow, nullptr, -1},
        {kSwitchToNamedWindow, u"nobody", -1},
        {kWindowTitles, nullptr, -1},
        {kCurrentWindowIndex, nullptr, 1},
        {kAnyPendingAction, nullptr, -1},
        // the window's and the download window's own
        {ShellCommand::kOpenInCurrentWindow, u"ext:page:help", -1},
        {0x30B, nullptr, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(tovix::test::Hex(row.command));
        EXPECT_EQ(windows.OnCommand(row.command, reinterpret_cast<UINT_PTR>(row.text), nullptr), row.answer);
    }
    // A query, even a switch to a name nobody has, must leave the current window alone.
    EXPECT_EQ(Layout(), "N0*+ N1 D2");

    EXPECT_EQ(
        windows.OnCommand(kSwitchToNamedWindow, ArgumentFor<kSwitchToNamedWindow>(u"download"), nullptr), 1);
    EXPECT_EQ(Layout(), "N0 N1 D2*+");
    // Starts at a value that is no window's index, so that the 2 below can only come from the
    // command.
    int index = -1;
    EXPECT_EQ(windows.OnCommand(kCurrentWindowIndex, ArgumentFor<kCurrentWindowIndex>(&index), nullptr), 1);
    EXPECT_EQ(index, 2);

    Window(0).GetPage()->SetTitle(u"Новости");
    Window(1).GetPage()->SetTitle(u"b");
    // The entry already present shows that titles are appended, not assigned. The untitled third
    // window adds an empty text, so every window has its place in the result.
    std::vector<CString> titles = {u"kept"};
    EXPECT_EQ(windows.OnCommand(kWindowTitles, ArgumentFor<kWindowTitles>(&titles), nullptr), 1);
    EXPECT_EQ(titles, (std::vector<CString>{u"kept", u"Новости", u"b", u""}));
    // Index 3 is one past the last of the three windows and gives an empty text.
    EXPECT_EQ(windows.GetWindowTitle(3), CString());
}

TEST_F(WindowManager, AnyPendingActionIsFoundInEveryWindow)
{
    Build("N0* N1");
    auto loader = zentlib::MakeRef<TestLoader>();
    // The temporary RefPtr adds a reference and Detach gives that one to the sink, so `loader`
    // keeps its own and can still be named in EndAction below.
    Window(1).GetNotify()->SetPendingAction(zentlib::RefPtr<TestLoader>(loader).Detach());
    // The pending action belongs to N1 while N0 is current, so looking at the current window alone
    // would not find it.
    EXPECT_EQ(windows.OnCommand(WindowCommand::kAnyPendingAction, 0, nullptr), 1);
    Window(1).GetNotify()->CancelPending();
    EXPECT_EQ(windows.OnCommand(WindowCommand::kAnyPendingAction, 0, nullptr), -1);
    // The loader was never started and its Cancel only sets a flag, so the test reports the end
    // itself and then runs the messages still queued on this thread.
    Window(1).GetNotify()->EndAction(loader.Get(), nullptr);
    tovix::test::ViewWindow::Pump();
}

TEST_F(WindowManager, ThePictureQualityTogglesBetween3And0WithAMessage)
{
    ScriptedMessageBoxes boxes;
    UserSettings& settings = *UserSettings::GetInstance();
    // Starting from 3 makes the two toggles go 3, 0, 3 and fixes the order of the two messages.
    settings.pictureQuality = 3;
    EXPECT_EQ(windows.OnCommand(WindowCommand::kTogglePictureQuality, 0, nullptr), 1);
    EXPECT_EQ(settings.pictureQuality, 0);
    EXPECT_EQ(windows.OnCommand(WindowCommand::kTogglePictureQuality, 0, nullptr), 1);
    EXPECT_EQ(settings.pictureQuality, 3);
    EXPECT_EQ(boxes.Shown(), (Strings{"<default>|Не нормализовано!!|0", "<default>|Нормализовано!!|0"}));
}

TEST_F(WindowManager, AnAutoRefreshingPageReloadsOnTheTickAfterItsIntervalHasPassed)
{
    Build("N0* N1");
    // With an interval of 30000 the first three ticks pass quietly and the fourth reloads. The
    // page is in N1, which is not current, so the ticks must reach background windows too.
    Window(1).GetPage()->GetRequest().autoRefreshInterval = 30000;
    Window(1).commandAnswers[WindowCommand::kReload] = 1;
    Strings reloads;
    for (int tick = 1; tick <= 4; tick++)
    {
        EXPECT_EQ(windows.OnCommand(WindowCommand::kAutoRefreshTick, 0, nullptr), 1);
        // Each line is prefixed with its tick, so the expectation fixes when the reload came as
        // well as which window got it.
        for (const std::string& line : journal.Take())
            reloads.push_back(std::to_string(tick) + " " + line);
    }
    EXPECT_EQ(reloads, (Strings{"4 N1 0x202"}));
    // The page passed in is left out of the count: asked with N0's page the result is 1, asked
    // with the refreshing page itself it is 0.
    EXPECT_EQ(windows.CountAutoRefreshPages(Window(0).GetPage()), 1);
    EXPECT_EQ(windows.CountAutoRefreshPages(Window(1).GetPage()), 0);
}

TEST_F(WindowManager, ALinkOpensInANewWindowAsACommandTextOrARequestOfThePagesRoad)
{
    struct Row
    {
        UINT command;
        const char16_t* text;
        Strings reached;
        const char* after;
    };
    // An "ext:" text travels on as a command text, an "http:" text as a posted request. Where
    // nothing is reached no window may appear either, so those rows end with N0 alone.
    const Row rows[] = {
        {ShellCommand::kOpenInNewWindow,
         u"ext:page:help",
         {"chain ext:page:help from unlisted"},
         "N0 plain*+"},
        {WindowCommand::kOpenInBackgroundWindow,
         u"http://127.0.0.1/a",
         {"chain posted http://127.0.0.1/a mode 2 from unlisted"},
         "N0*+ plain"},
        // a text given in front leaves the road to the request
        {ShellCommand::kOpenInNewWindow,
         u"http://127.0.0.1/b",
         {"chain posted http://127.0.0.1/b mode 0 from unlisted"},
         "N0 plain*+"},
        // not a link the browser opens itself
        {WindowCommand::kOpenInBackgroundWindow, u"ext:dlg:yesno:x", {}, "N0*+"},
        // without a text the page's focused link; in the background an empty text counts as none
        {ShellCommand::kOpenInNewWindow, u"", {}, "N0*+"},
        {ShellCommand::kOpenInNewWindow,
         nullptr,
         {"chain posted http://127.0.0.1/f mode 2 from unlisted"},
         "N0 plain*+"},
        {WindowCommand::kOpenInBackgroundWindow,
         u"",
         {"chain posted http://127.0.0.1/f mode 2 from unlisted"},
         "N0*+ plain"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text ? tovix::test::Narrow(row.text) : "no text");
        Build("N0*");
        // Every row has this focused link, so the rows with a text of their own also show that the
        // text wins over the focus.
        AddFocusedLink(*Window(0).GetPage(), u"http://127.0.0.1/f");
        EXPECT_EQ(windows.OnCommand(row.command, reinterpret_cast<UINT_PTR>(row.text), Window(0).GetNotify()),
                  1);
        EXPECT_EQ(ChainLines(journal.Take()), row.reached);
        EXPECT_EQ(Layout(), row.after);
    }
}

TEST_F(WindowManager, AnImageLinkOpensItsImage)
{
    struct Row
    {
        UINT command;
        const char16_t* text;
        const char* reached;
    };
    // The link itself points at ".../big", but the request must name the image of the region,
    // without its size suffix: "pic.png#20,20" becomes "pic.png".
    const Row rows[] = {
        // the page's focused image link, in front or in the background
        {ShellCommand::kOpenInNewWindow, nullptr,
         "chain posted http://127.0.0.1/pic.png mode 2 from unlisted"},
        {WindowCommand::kOpenInBackgroundWindow, u"",
         "chain posted http://127.0.0.1/pic.png mode 2 from unlisted"},
        // a given image text becomes the image in the background only
        {WindowCommand::kOpenInBackgroundWindow, u"imgsmall",
         "chain posted http://127.0.0.1/pic.png mode 2 from unlisted"},
        {ShellCommand::kOpenInNewWindow, u"imgsmall", "chain posted imgsmall mode 0 from unlisted"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text ? tovix::test::Narrow(row.text) : "no text");
        Build("N0*");
        AddFocusedLink(*Window(0).GetPage(), u"img:http://127.0.0.1/big",
                       std::make_unique<MImageRegion>(u"http://127.0.0.1/pic.png#20,20", 20, 20, u"", false));
        EXPECT_EQ(windows.OnCommand(row.command, reinterpret_cast<UINT_PTR>(row.text), Window(0).GetNotify()),
                  1);
        EXPECT_EQ(ChainLines(journal.Take()), Strings{row.reached});
    }
}

TEST_F(WindowManager, TheCurrentSinkAndThePagesOfTheHistoriesAreFound)
{
    Build("N0 N1*");
    // The application's current sink has to follow the manager's current window, here N1 and not
    // the first in the list.
    EXPECT_EQ(MUIApp::GetInstance().GetCurrentNotify(), Window(1).GetNotify());
    MQZPage* page = Window(0).GetPage();
    EXPECT_EQ(windows.FindPageInHistory(page), page);
    // This page was never put into a window's history, so the search must end with null and not
    // with some other page.
    auto stranger = zentlib::MakeRef<MQZPage>();
    EXPECT_EQ(windows.FindPageInHistory(stranger.Get()), nullptr);
    EXPECT_EQ(windows.CountNormalWindows(), 2);
}

} // namespace
