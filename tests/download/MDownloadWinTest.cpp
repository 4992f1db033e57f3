// The download window among the window manager's windows (kept after the normal ones, never the last one
// left, its own button, the quick search swallowed, links opening in a new normal window), the download
// listener's way to it and its pages, and the detail and new-download pages over real tasks.
#include "download/pages/MDownloadWin.h"

#include "download/pages/MDownDetailPage.h"
#include "download/pages/MDownManPageEx.h"
#include "download/pages/MDownloadWindows.h"
#include "download/pages/MNewDownPage.h"

#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "download/MDownLoadCmdListener.h"
#include "tests/download/DownloadPageTest.h"
#include "tests/support/Golden.h"
#include "ui/window/MWinManager.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::MatchesGoldenText;
using tovix::test::ScriptedMessageBoxes;
using tovix::test::Utf8;

// Gives each test a window manager with fresh windows and stands in for the program's view, so a
// command a page sends takes the same path through window, chain and manager as in the program.
class MDownloadWinTest : public tovix::test::DownloadPageTest
{
protected:
    void SetUp() override
    {
        DownloadPageTest::SetUp();
        // The manager is a singleton, so windows left by an earlier test would otherwise still be
        // there. The tests count on what the reset leaves: one normal window, current, which is
        // why adding a download window gives "n[d]".
        Manager().ResetWindows();
        // As the program's view: a command sent for a window goes to it, then along the chain, here the
        // test's listener and the window manager.
        onViewCommand = [this](UINT command, UINT_PTR argument, LPARAM sender)
        {
            // The sender travels as an IBrowserWindow pointer inside an LPARAM, so it must be cast
            // back to that very type before the dynamic_cast. A zero sender stays null through
            // both casts, and the current window's sink is used instead.
            auto* window = dynamic_cast<DisplayEngine*>(reinterpret_cast<IBrowserWindow*>(sender));
            IUINotify* notify = window ? window->GetNotify() : Manager().GetCurrentNotify();
            LRESULT answer = window ? window->OnCommand(command, argument, notify) : -1;
            // An answer of -1 means "not handled". With no window the answer starts at -1, so the
            // command goes straight to the chain.
            if (answer == -1 && chain)
                answer = chain->OnCommand(command, argument, notify);
            // Any answer but -1, 0 included, ends the search here; the manager is asked last.
            return answer != -1 ? answer : Manager().OnCommand(command, argument, notify);
        };
    }
    void TearDown() override
    {
        // The pages hold their tasks: they go before the centre.
        Manager().ResetWindows();
        DownloadPageTest::TearDown();
    }

    static MWinManager& Manager() { return MWinManager::GetInstance(); }

    // A listener the view offers commands to before the window manager, or null.
    ICmdListener* chain = nullptr;

    // "n" for a normal window and "d" for a download window, in the manager's order, the current one in [].
    static std::string Windows()
    {
        // With three normal windows, one download window and current index 3 this gives "nnn[d]",
        // so a single comparison checks order, kind and current window together.
        std::string out;
        for (int index = 0; index < Manager().GetCount(); ++index)
        {
            const std::string kind = Manager().GetWindowAt(index)->IsSpecial() ? "d" : "n";
            out += index == Manager().GetCurrentIndex() ? "[" + kind + "]" : kind;
        }
        return out;
    }

    static void AddNormal(bool background)
    {
        // In the background the current window stays in front ("nn[d]"); otherwise the new one
        // becomes current ("nn[n]d").
        Manager().AddWindow(zentlib::MakeRef<DisplayEngine>(), background);
    }
};

TEST_F(MDownloadWinTest, TheDownloadWindowStaysAfterTheNormalOnesAndNeverIsTheLastOneLeft)
{
    MDownloadWindows windows(&Centre());
    EXPECT_EQ(windows.FindDownloadWindow(), nullptr);
    IUINotify* down = windows.CreateDownloadWindow();
    ASSERT_NE(down, nullptr);
    // The reset left one normal window; the new download window goes after it and becomes current.
    EXPECT_EQ(Windows(), "n[d]");
    EXPECT_EQ(windows.FindDownloadWindow(), down);
    EXPECT_EQ(Manager().CountNormalWindows(), 1);

    AddNormal(true);
    EXPECT_EQ(Windows(), "nn[d]"); // a normal window goes before it
    AddNormal(false);
    EXPECT_EQ(Windows(), "nn[n]d");
    // In "nn[n]d" the download window has index 3. It must be current first, because CloseOthers
    // judges by the current window.
    Manager().SwitchTo(3);
    Manager().CloseOthers(); // the others of a special window would take every normal one
    EXPECT_EQ(Windows(), "nnn[d]");
    Manager().CloseCurrent();
    EXPECT_EQ(windows.FindDownloadWindow(), nullptr);
    // Three normal windows remain, with indexes 0 to 2. Which of them comes to the front is left
    // open here.
    EXPECT_EQ(Manager().GetCurrentIndex() < 3, true);
    EXPECT_EQ(Windows().find('d'), std::string::npos);
}

TEST_F(MDownloadWinTest, ItShowsOnlyItsMenuButtonAndSwallowsTheQuickSearch)
{
    auto window = zentlib::MakeRef<MDownloadWin>();
    EXPECT_TRUE(window->IsSpecial());
    EXPECT_EQ(window->GetName(), u"down");
    EXPECT_TRUE(window->IsNamed(u"down"));
    const MBtnSet* buttons = window->GetOwnButtonSet();
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->count, 1);
    EXPECT_EQ(CString(buttons->rows[0].label), u"Меню");
    EXPECT_EQ(buttons->rows[0].command, static_cast<int>(WindowCommand::kMainMenu));
    EXPECT_EQ(buttons->rows[0].icon, 11);
    EXPECT_EQ(buttons->rows[0].type, MBtnSet::kTypeTextOnly);
    // The answer 1 counts as handled, so the search command stops at this window and reaches
    // neither the chain nor the manager.
    EXPECT_EQ(window->OnCommand(WebCommand::kSearchFromPage, 0, window->GetNotify()), 1);
}

TEST_F(MDownloadWinTest, ALinkFromItsPagesOpensInANewNormalWindowButAServerCommandStays)
{
    MDownloadWindows windows(&Centre());
    windows.CreateDownloadWindow();
    // The static_cast relies on CreateDownloadWindow having made its window the current one.
    auto* down = static_cast<MDownloadWin*>(Manager().GetCurrent());
    // The rows build on one another: the first adds a normal window that the later two still show,
    // so their order matters. From "n[d]" the plain link gives "n[n]d"; after the switch back the
    // flagged requests leave "nn[d]" as it is.
    const struct
    {
        int flag; // set on the request, or -1
        LRESULT answer;
        const char* windows;
    } rows[] = {
        {-1, 1, "n[n]d"},
        {MPageRequest::kFlagServerCommand, -1, "nn[d]"},
        {MPageRequest::kFlagNoPage, -1, "nn[d]"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.flag);
        MPageRequest request;
        request.url = u"http://127.0.0.1:1/page.html";
        // The value -1 leaves the flags as the request was constructed; it must not be used as an
        // index.
        if (row.flag >= 0)
            request.flags[row.flag] = 1;
        // The download window is kept last, so the last index finds it however many normal windows
        // there are. Without the switch the second row would start with the first row's new window
        // in front.
        Manager().SwitchTo(Manager().GetCount() - 1);
        // The answer 1 means the window dealt with the request itself by opening it elsewhere; -1
        // leaves it to the usual handling in this window.
        EXPECT_EQ(down->OnPosted(&request), row.answer);
        EXPECT_EQ(Windows(), row.windows);
    }
}

TEST_F(MDownloadWinTest, TheListenerOpensTheWindowWithItsManagerPageOnceAndSwitchesToItAfter)
{
    // Used here just to look the window up. The listener opens it without this object, so the
    // lookup must go by the manager's windows and not by what this object created.
    MDownloadWindows windows(&Centre());
    MDownLoadCmdListener listener;
    chain = &listener;
    IUINotify* first = Manager().GetCurrentNotify();
    const auto open = [&] { return listener.OnCommand(DownloadCommand::kOpenWindow, 0, first); };
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(Windows(), "n[d]");
    IUINotify* down = windows.FindDownloadWindow();
    ASSERT_NE(down, nullptr);
    ASSERT_NE(down->GetPage(), nullptr);
    // A page also serves as its own script action, so the type of that object tells which page was
    // built; another type would give null.
    EXPECT_NE(dynamic_cast<MDownManPageEx*>(down->GetPage()->GetScriptAction()), nullptr);
    Manager().SwitchTo(0);
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(Windows(), "n[d]"); // switched to, not made again
}

TEST_F(MDownloadWinTest, TheListenerBuildsEachPageInTheWindowOfTheSink)
{
    MDownloadWindows windows(&Centre());
    IUINotify* down = windows.CreateDownloadWindow();
    // The rows share one window, so each AddPage has to put its page in place of the one before.
    // Lambdas without captures convert to plain function pointers, which lets every row name its
    // own type to check.
    const struct
    {
        IDownloadWindows::Page page;
        const char16_t* text;
        bool (*isIt)(IScriptAction*);
    } rows[] = {
        {IDownloadWindows::Page::kManager, u"",
         [](IScriptAction* a) { return dynamic_cast<MDownManPageEx*>(a) != nullptr; }},
        {IDownloadWindows::Page::kNewDownload, u"ext:down:newdown",
         [](IScriptAction* a) { return dynamic_cast<MNewDownPage*>(a) != nullptr; }},
        {IDownloadWindows::Page::kDetail, u"ext:down:detail:?hashkey=1",
         [](IScriptAction* a) { return dynamic_cast<MDownDetailPage*>(a) != nullptr; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.text));
        windows.AddPage(row.page, row.text, down);
        ASSERT_NE(down->GetPage(), nullptr);
        EXPECT_TRUE(row.isIt(down->GetPage()->GetScriptAction()));
        EXPECT_TRUE(down->GetPage()->GetRequest().IsInternal());
    }
}

TEST_F(MDownloadWinTest, SizesAreByteCountsInKilobytesUpToAMegabyte)
{
    // The rows sit on both sides of the change of unit: 1048576 / 1024 is still shown as 1024.00k,
    // and one byte more becomes 1.00m. Numbers are padded to five characters but never cut, hence
    // the space before 1.00 and none before 10.00.
    const struct
    {
        long long bytes;
        const char* shown;
    } rows[] = {
        {0, " 0.00k"},         {1, " 0.00k"},       {1024, " 1.00k"},
        {1048576, "1024.00k"}, {1048577, " 1.00m"}, {10 * 1048576LL, "10.00m"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(Utf8(MDownDetailPage::FormatSize(row.bytes)), row.shown);
    }
}

TEST_F(MDownloadWinTest, TheDetailPageShowsItsTaskAndGoesBackOnCancel)
{
    StartPeer(3000);
    DownloadRequest request = Request("/ranges/f.bin", u"done.bin");
    request.referrer = u"http://ref.example/page";
    ASSERT_TRUE(Centre().Add(request));
    IDownTaskInfo* done = Centre().At(0);
    // The task must have ended before the page is drawn, or its size and state could differ from
    // the golden text.
    ASSERT_TRUE(WaitForEnd(*static_cast<MDownTaskMT*>(done), Pump));
    CString text;
    // The page finds its task by this id, written in decimal.
    text.Format(u"ext:down:detail:?hashkey=%d", done->GetId());
    Show(std::make_unique<MDownDetailPage>(&Centre()), text);
    std::string dumps = Utf8(Page().DumpRegions());
    const std::string port = ":" + std::to_string(m_peer.Port()) + "/";
    // The peer's port can change between runs, so a fixed word takes its place before the
    // comparison. If the address were not in the dump, find would give npos and replace would
    // throw.
    dumps.replace(dumps.find(port), port.size(), ":PORT/");
    ASSERT_NE(Page().GetButtonTable(), nullptr);
    EXPECT_EQ(Page().GetButtonTable()->GetCount(), 2);
    EXPECT_TRUE(MatchesGoldenText(dumps, "detail.txt"));

    // No task has this id, so the page comes up without regions and without a button table.
    Show(std::make_unique<MDownDetailPage>(&Centre()), u"ext:down:detail:?hashkey=999999");
    EXPECT_EQ(Page().GetRegionCount(), 0);
    EXPECT_EQ(Page().GetButtonTable(), nullptr);
    // Drops the calls recorded so far, so that the list below holds just those of the two
    // commands.
    TakeSinkCalls();
    EXPECT_EQ(Run("ext:script:cancel"), 1);
    EXPECT_EQ(Run("ext:script:anything"), 1);
    // Both commands answer 1, yet a single call is recorded: cancel goes back, and the unknown
    // command is swallowed without a trace.
    EXPECT_EQ(TakeSinkCalls(),
              std::vector<std::string>{"ExecuteUrl ext:>>ext:back>>ext:script:reloadlist:return"});
}

// A window sink that keeps a copy of each download request it is sent.
class RequestSink : public tovix::test::RecordingUINotify
{
public:
    // For kLarge the argument is a pointer to a DownloadRequest. It is copied at once, since the
    // sender's object may be gone after the call; the base then records the call as usual.
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        if (command == DownloadCommand::kLarge)
            requests.push_back(*reinterpret_cast<DownloadRequest*>(argument));
        return RecordingUINotify::SendCommand(command, argument);
    }
    std::vector<DownloadRequest> requests;
};

TEST_F(MDownloadWinTest, TheNewDownloadPageAddsOnlyAWebAddressUnderOneLeafName)
{
    // Collects the boxes of all rows, so a row's own message is the last one shown.
    ScriptedMessageBoxes boxes;
    // The address is trimmed but otherwise kept as typed; only the file name is cut down. In
    // "get?f=../../etc/passwd" the query is dropped first, leaving "get"; in "..%2F..%2Fevil.txt"
    // the escaped slashes count as separators, leaving "evil.txt".
    const struct
    {
        const char16_t* url;
        const char16_t* referrer;
        const char* added; // "url|referrer|name", or null
        const char* message;
    } rows[] = {
        {u"  http://127.0.0.1/a/b.bin \t", u" http://ref/ ", "http://127.0.0.1/a/b.bin|http://ref/|b.bin",
         nullptr},
        {u"https://h/get?f=../../etc/passwd", u"", "https://h/get?f=../../etc/passwd||get", nullptr},
        {u"http://h/..%2F..%2Fevil.txt", u"", "http://h/..%2F..%2Fevil.txt||evil.txt", nullptr},
        {u"", u"http://ref/", nullptr, "Выбирите место загрузки!"},
        {u"file:///etc/passwd", u"", nullptr, "Загрузка возможна только по адресам http и https!"},
        {u"ftp://h/a.bin", u"", nullptr, "Загрузка возможна только по адресам http и https!"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.url));
        RequestSink window;
        // A new page for each row, so no field text carries over.
        Show(std::make_unique<MNewDownPage>(), u"ext:down:newdown");
        ASSERT_TRUE(Page().SetFieldValueById(u"url", row.url));
        ASSERT_TRUE(Page().SetFieldValueById(u"ref", row.referrer));
        EXPECT_EQ(Page().GetScriptAction()->Execute(u"ext:script:ok", &window), 1);
        if (row.added)
        {
            ASSERT_EQ(window.requests.size(), 1u);
            const DownloadRequest& request = window.requests[0];
            EXPECT_EQ(Utf8(request.url) + "|" + Utf8(request.referrer) + "|" + Utf8(request.fileName),
                      row.added);
            const std::vector<std::string> calls = window.Calls();
            // The second call is the request itself, already checked through the copy.
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[0], "SendCommand 0x207 0"); // back to the manager page first
        }
        else
        {
            EXPECT_TRUE(window.requests.empty());
            ASSERT_FALSE(boxes.Shown().empty());
            EXPECT_EQ(boxes.Shown().back(), std::string("<default>|") + row.message + "|0");
            // After a refusal the form keeps what was typed, so the user can correct it.
            CString kept;
            EXPECT_TRUE(Page().GetFieldValueById(u"ref", kept));
            EXPECT_EQ(kept, row.referrer);
        }
    }
    // The last row's page is still shown; a new sink keeps that row's calls out of the comparison.
    RequestSink window;
    EXPECT_EQ(Page().GetScriptAction()->Execute(u"ext:script:cancel", &window), 1);
    EXPECT_EQ(window.Calls(),
              std::vector<std::string>{"ExecuteUrl ext:>>ext:back>>ext:script:reloadlist:return"});
    // Unlike the detail page, this one leaves an unknown command unhandled.
    EXPECT_EQ(Page().GetScriptAction()->Execute(u"ext:script:other", &window), -1);
}

} // namespace
