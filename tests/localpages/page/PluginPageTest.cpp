// The plug-in download page against the range file server on 127.0.0.1: the package fetched into the
// temporary folder with its progress shown at the page's ticks, the question before the shell sees it (which
// refuses an installer), the addresses it refuses to fetch, the update check's answer, and leaving the page
// while the transfer hangs.

#include "localpages/page/MDownPluginDlgPage.h"
#include "localpages/firstrun/MInitLink.h"

#include "base/stream/NameValue.h"
#include "base/thread/RefPtr.h"
#include "base/text/TextConversion.h"
#include "base/url/UrlUtil.h"
#include "net/conn/WapProxySetting.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/shell/detail/HandOff.h"
#include "contracts/ILoadBean.h"
#include "render/page/MProgressControl.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestPeer.h"
#include "ui/window/DisplayEngine.h"
#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "tests/support/TestWaits.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace tovix::test
{
namespace
{

// The line the recording window keeps for the page's "back" command, built by the recorder's own
// formatter, so that Has can compare whole strings without the test spelling out the command's
// number.
const std::string kBack = RecordingUINotify::SendCommandLine(WindowCommand::kBack, 0);

// Only the extension is taken from the address; the stem is "temp" in each row. Without a dot in
// the last part of the path the name is "temp" alone, as for "/p/player" and for an address that
// ends in a slash.
TEST(PluginPackageName, IsTempAndTheExtensionOfTheAddressAsOneLeaf)
{
    // The later rows bend the rule. The query and the fragment do not count, so
    // "get.php?f=x.cab#y.exe" gives ".php". An encoded slash separates like a plain one:
    // "x.c%2F..%2F..%2Fy" ends in the leaf "y", which has no extension. Characters that a file
    // name cannot hold are dropped, so ".ca:b*|" becomes ".cab".
    const struct
    {
        const char16_t* url;
        const char16_t* name;
    } rows[] = {
        {u"http://m.example/p/QZPlayer.cab", u"temp.cab"},
        {u"https://m.example/p/player", u"temp"},
        {u"http://m.example/", u"temp"},
        {u"http://m.example/get.php?f=x.cab#y.exe", u"temp.php"},
        {u"http://m.example/a.b/..%5C..%5CWindows%5Cx.exe", u"temp.exe"},
        {u"http://m.example/x.c%2F..%2F..%2Fy", u"temp"},
        {u"http://m.example/x.ca:b*|", u"temp.cab"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Utf8(MDownPluginDlgPage::PackageFileName(row.url)), Utf8(CString(row.name)))
            << Utf8(row.url);
}

// A window that keeps the pending action it is handed, as a browser window does, and tells when one ended.
class ActionWindow : public RecordingUINotify
{
public:
    // The window takes over the reference it is given, so the action stays alive in m_actions
    // until the window itself goes, even after the action has ended.
    int SetPendingAction(ILoadBean* action) override
    {
        // The base is called as well because the test counts "SetPendingAction" among the recorded
        // calls.
        RecordingUINotify::SetPendingAction(action);
        std::lock_guard guard(m_lock);
        m_actions.push_back(zentlib::RefPtr<ILoadBean>::Adopt(action));
        return 1;
    }
    void EndAction(ILoadBean* action, MPageRequest* request) override
    {
        RecordingUINotify::EndAction(action, request);
        // The flag is set under the lock before the waiter is woken, so an end that comes before
        // WaitForEnd is not lost: the predicate finds m_ended already true and the wait returns at
        // once.
        std::lock_guard guard(m_lock);
        m_ended = true;
        m_changed.notify_all();
    }
    // An end that never comes fails the expectation after kWaitLimit instead of hanging the run.
    // The flag is not reset, so one window serves for waiting on one end.
    void WaitForEnd()
    {
        std::unique_lock guard(m_lock);
        EXPECT_TRUE(m_changed.wait_for(guard, kWaitLimit, [this] { return m_ended; }));
    }

private:
    // Guards m_actions and m_ended, which the window's callbacks write.
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Declared after the lock and the condition variable, so the actions are released first, while
    // both still exist.
    std::vector<zentlib::RefPtr<ILoadBean>> m_actions;
    bool m_ended = false;
};

// Each test has the peer serving m_root and a page that stores into TempFolder on the program's
// device. OpenPage must come before Page, Run, TickUntilDone or ProgressValue, which all work on
// m_page.
class PluginPageThreads : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        // The device comes before the folder is made, since TempFolder is a path inside it.
        ASSERT_TRUE(OpenProgramDevice());
        WapProxySetting::GetInstance().SetUse(false);
        tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Record);
        // What was recorded before is taken and thrown away, because the package test compares the
        // number of hand-offs with what its own row should produce.
        tovix::shell::TakeRecordedHandOffs();
        std::filesystem::create_directories(TempFolder());
        ASSERT_TRUE(WriteFileBytes(m_root.File("QZPlayer.cab"), std::string(200000, 'c')));
        ASSERT_TRUE(WriteFileBytes(m_root.File("notes.txt"), "plain words\n"));
        ASSERT_TRUE(m_peer.Start("ranges.py", {"--root", m_root.Path()}));
    }
    void TearDown() override
    {
        // The page goes first: it may still have a transfer running into the temporary folder, and
        // it was given the fixture's window. Only then are the folder and the base's own things
        // taken down.
        m_page = nullptr;
        std::filesystem::remove_all(TempFolder());
        LocalPageFixture::TearDown();
    }

    // The host's view of the folder that the page calls "\Program Files\TOVIX\temp\": the device's
    // root is the "root" folder of the test device.
    static std::string TempFolder() { return ProgramDevice().File("root/Program Files/TOVIX/temp"); }
    CString Url(const std::string& path) const
    {
        return Utf8ToString("http://127.0.0.1:" + std::to_string(m_peer.Port()) + path);
    }
    // The name is the first parameter and opens the query. With an empty address URL1 is left out
    // altogether, giving "ext:page:downplugin:?name=TOVIX", and that is the case where the page
    // has to ask for an update first.
    void OpenPage(const CString& name, const CString& address)
    {
        CString text = u"ext:page:downplugin:";
        AppendUrlParam(text, u"name", name, true);
        if (!address.IsEmpty())
            AppendUrlParam(text, u"URL1", address, false);
        m_page = MLocalPage::CreatePage(std::make_unique<MDownPluginDlgPage>(), text, &window);
    }
    // The cast is unchecked and holds because OpenPage gives every m_page an MDownPluginDlgPage as
    // its script action.
    MDownPluginDlgPage& Page() { return static_cast<MDownPluginDlgPage&>(*m_page->GetScriptAction()); }
    int Run(const char16_t* text) { return m_page->GetScriptAction()->Execute(text, &window); }
    // Ticks as the window does until the transfer's end has been run.
    void TickUntilDone()
    {
        // The link is asked for again at each turn, since a page without a transfer has none.
        // WaitForStep turning false ends the loop, both after a finished transfer and after a
        // stopped one.
        while (Page().GetDownloadLink() && Page().GetDownloadLink()->WaitForStep())
            m_page->GetScriptAction()->OnEvent(1000, &window);
    }
    int ProgressValue()
    {
        // A page without a bar gives -1, which cannot be mistaken for a bar at 0.
        MControl* control = m_page->FindControlByName(MDownPluginDlgPage::kProgressName);
        return control ? static_cast<MProgressControl*>(control)->GetValue() : -1;
    }
    bool Shows(const std::string& text) { return Dump(*m_page).find(text) != std::string::npos; }
    bool Has(const std::string& call)
    {
        // The calls are held in one vector so that both iterators of the search belong to the same
        // object.
        const std::vector<std::string> calls = window.Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Members go in reverse order: the page, then the peer, then the folder the peer serves.
    TempDir m_root;
    TestPeer m_peer;
    zentlib::RefPtr<MQZPage> m_page;
};

TEST_F(PluginPageThreads, TheWholePackageIsStoredAndOpenedOnlyAfterTheQuestionAndOnlyIfTheShellTakesIt)
{
    // The three rows are the three outcomes: "no" leaves the stored file unopened, "yes" to a cab
    // brings a second box with the shell's refusal, and "yes" to a text file makes the one
    // hand-off.
    const struct
    {
        const char* file;
        int answer;
        const char* stored;
        std::vector<std::string> boxes;
        size_t opened;
    } rows[] = {
        {"QZPlayer.cab",
         kMessageBoxAnswerNo,
         "temp.cab",
         {"<default>|temp.cab загрузка завершена, установить?|4"},
         0},
        {"QZPlayer.cab",
         kMessageBoxAnswerYes,
         "temp.cab",
         {"<default>|temp.cab загрузка завершена, установить?|4",
          "<default>|Этот файл нельзя открыть: temp.cab|0"},
         0},
        {"notes.txt",
         kMessageBoxAnswerYes,
         "temp.txt",
         {"<default>|temp.txt загрузка завершена, установить?|4"},
         1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        // The second answer is for the refusal notice of the middle row; the other rows show one
        // box and leave it unused.
        ScriptedMessageBoxes boxes({row.answer, kMessageBoxAnswerOk});
        OpenPage(u"qzlive", Url(std::string("/ranges/") + row.file));
        EXPECT_TRUE(Shows(">> Загружается QZ player"));
        // The target path is already in the page's session under "cab" before the first tick, as a
        // device path.
        EXPECT_EQ(Utf8(Page().GetSession()->GetValueOrEmpty(u"cab")),
                  std::string("\\Program Files\\TOVIX\\temp\\") + row.stored);
        TickUntilDone();
        EXPECT_EQ(ProgressValue(), 100);
        EXPECT_EQ(boxes.Shown(), row.boxes);
        EXPECT_EQ(tovix::shell::TakeRecordedHandOffs().size(), row.opened);
        EXPECT_TRUE(Has(kBack));
        // The file is there whatever the answer was. Comparing inside EXPECT_TRUE keeps a mismatch
        // from printing 200000 bytes.
        EXPECT_TRUE(ReadFileBytes(TempFolder() + "/" + row.stored) == ReadFileBytes(m_root.File(row.file)));
        // The page is released before the next row opens one, because the first two rows store
        // under the same name.
        m_page = nullptr;
    }
}

TEST_F(PluginPageThreads, InABrowserWindowThePageRunsToItsEndAndGoesBackWhileItsOwnTickRuns)
{
    // The window's commands come back to it through the view, as in the program, so that the page's "back"
    // frees it while its tick is still running on it.
    auto browser = zentlib::MakeRef<DisplayEngine>();
    onCommand = [&browser](MCommandRecord& record, LPARAM)
    { return browser->OnCommand(record.command, record.argument, browser->GetNotify()); };
    MUINotify& sink = *browser->GetNotify();
    // A page beneath gives "back" somewhere to go; its title tells at the end that the browser
    // arrived there.
    auto below = zentlib::MakeRef<MQZPage>();
    below->AddRegion(std::make_unique<MRegion>());
    below->GetRequest().url = u"http://127.0.0.1/below";
    below->GetRequest().title = u"below";
    sink.AddPage(std::move(below));
    CString text = u"ext:page:downplugin:";
    AppendUrlParam(text, u"name", u"qzlive", true);
    AppendUrlParam(text, u"URL1", Url("/ranges/QZPlayer.cab"), false);
    ScriptedMessageBoxes boxes({kMessageBoxAnswerNo});
    zentlib::RefPtr<MQZPage> plugin =
        MLocalPage::CreatePage(std::make_unique<MDownPluginDlgPage>(), text, &sink);
    // Kept only to compare addresses. The page may be freed inside a tick, so nothing may be read
    // through this pointer later.
    const MQZPage* shown = plugin.Get();
    sink.AddPage(std::move(plugin));
    ASSERT_EQ(browser->GetPage(), shown);

    const DWORD start = GetTickCount();
    // The loop ends when another page is shown or after 20 seconds. The difference of two unsigned
    // tick counts stays right even if the counter wraps in between.
    while (browser->GetPage() == shown && GetTickCount() - start < 20000)
    {
        browser->OnTimer(AppTimer::kScriptTick, 1000, 0, &sink);
        // Gives the transfer time to move on between ticks.
        Sleep(5);
    }
    EXPECT_EQ(Utf8(browser->GetTitle()), "below");
    EXPECT_EQ(boxes.Shown(),
              std::vector<std::string>{"<default>|temp.cab загрузка завершена, установить?|4"});
    EXPECT_TRUE(ReadFileBytes(TempFolder() + "/temp.cab") == ReadFileBytes(m_root.File("QZPlayer.cab")));
    browser = nullptr;
}

TEST_F(PluginPageThreads, OnlyHttpAndHttpsAddressesAreFetched)
{
    for (const char16_t* address : {u"file:///etc/passwd", u"ftp://127.0.0.1/x.cab", u"\\Windows\\x.cab",
                                    u"ext:page:help", u"http:///x.cab"})
    {
        SCOPED_TRACE(Utf8(address));
        OpenPage(u"qzlive", address);
        EXPECT_EQ(Page().GetDownloadLink(), nullptr);
        EXPECT_TRUE(Shows(Utf8(MDownPluginDlgPage::kNoAddressText)));
        EXPECT_EQ(m_page->FindControlByName(MDownPluginDlgPage::kProgressName), nullptr);
        // The refused page still offers a way out. The button's 519 is 0x207, the command that the
        // settings page sends for its own "back".
        EXPECT_NE(DumpWithButtons(*m_page).find("button \"Назад\" \"\" 519 -1 0"), std::string::npos);
        m_page = nullptr;
    }
}

TEST_F(PluginPageThreads, TheUpdateAnswerStartsTheFetchOrShowsThatThereIsNoAddress)
{
    OpenPage(u"TOVIX", CString());
    EXPECT_TRUE(Shows("Идет обновление"));
    EXPECT_EQ(Page().GetDownloadLink(), nullptr);
    // A result without a list is not taken: -1 comes back and the page goes on waiting, as the
    // answers below show.
    EXPECT_EQ(m_page->GetScriptAction()->OnCommand(WindowCommand::kUpdateResult, 0, &window), -1);

    NameValueList refused;
    refused.Add(u"UPD_RST", u"0");
    // A usable address is given here too, so it is UPD_RST "0" alone that keeps the fetch from
    // starting.
    refused.Add(u"URL1", Url("/ranges/QZPlayer.cab"));
    EXPECT_EQ(m_page->GetScriptAction()->OnCommand(
                  WindowCommand::kUpdateResult, ArgumentFor<WindowCommand::kUpdateResult>(&refused), &window),
              1);
    EXPECT_EQ(Page().GetDownloadLink(), nullptr);
    EXPECT_TRUE(Shows(Utf8(MDownPluginDlgPage::kNoAddressText)));

    ScriptedMessageBoxes boxes({kMessageBoxAnswerNo});
    // The same page takes a second answer after a refused one, and this time the fetch starts at
    // once.
    NameValueList offered;
    offered.Add(u"UPD_RST", u"1");
    offered.Add(u"URL1", Url("/ranges/QZPlayer.cab"));
    EXPECT_EQ(m_page->GetScriptAction()->OnCommand(
                  WindowCommand::kUpdateResult, ArgumentFor<WindowCommand::kUpdateResult>(&offered), &window),
              1);
    EXPECT_TRUE(Shows("Загрузка TOVIX"));
    TickUntilDone();
    EXPECT_TRUE(ReadFileBytes(TempFolder() + "/temp.cab") == ReadFileBytes(m_root.File("QZPlayer.cab")));
}

TEST_F(PluginPageThreads, WithoutAnAddressThePlayersUpdateCheckBecomesTheWindowsAction)
{
    // Declared before the page, so the window outlives the page that was opened on it.
    ActionWindow actions;
    zentlib::RefPtr<MQZPage> page = MLocalPage::CreatePage(std::make_unique<MDownPluginDlgPage>(),
                                                           u"ext:page:downplugin:?name=qzlive", &actions);
    EXPECT_NE(Dump(*page).find(">> Получение QZPlayer"), std::string::npos);
    actions.WaitForEnd(); // no update server here: the check ends at once
    const std::vector<std::string> calls = actions.Calls();
    // The check goes through the window as a pending action and exactly once; it is not a download
    // link of the page, which therefore has none.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetPendingAction"), 1);
    EXPECT_EQ(static_cast<MDownPluginDlgPage*>(page->GetScriptAction())->GetDownloadLink(), nullptr);
}

TEST_F(PluginPageThreads, LeavingThePageWhileTheTransferHangsEndsIt)
{
    OpenPage(u"qzlive", Url("/stall/1000/QZPlayer.cab"));
    // Waits until the peer reports the stall, so that the page is left in the middle of a transfer
    // and not before it began.
    ASSERT_TRUE(m_peer.WaitForLine("STALLED"));
    // The bar follows every value, back as well as forth.
    EXPECT_EQ(Run(u"ext:script:setper:50"), 1);
    EXPECT_EQ(Run(u"ext:script:setper:20"), 1);
    EXPECT_EQ(ProgressValue(), 20);
    // The page's going closes the transfer and waits for its thread: no hang, and the end never runs.
    ScriptedMessageBoxes boxes;
    m_page = nullptr;
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(Has(kBack));
}

TEST_F(PluginPageThreads, CancelAsksAndStopsTheTransferOnlyOnYes)
{
    OpenPage(u"qzlive", Url("/stall/1000/QZPlayer.cab"));
    ASSERT_TRUE(m_peer.WaitForLine("STALLED"));
    // The answers are used in order, one for each cancel. The verb returns 1 both times, so only
    // the recorded "back" tells a "no" from a "yes".
    ScriptedMessageBoxes boxes({kMessageBoxAnswerNo, kMessageBoxAnswerYes});
    EXPECT_EQ(Run(u"ext:script:cancel"), 1);
    EXPECT_FALSE(Has(kBack));
    EXPECT_EQ(Run(u"ext:script:cancel"), 1);
    EXPECT_TRUE(Has(kBack));
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>(2, "<default>|Независимо от окончания?|4")));
    // The stopped transfer ends without its end being run.
    EXPECT_FALSE(Page().GetDownloadLink()->WaitForStep());
}

TEST_F(PluginPageThreads, SetperWithoutABarOnlyRedraws)
{
    // Without an address there is no transfer and so no bar. The verb still counts as handled and
    // asks for a redraw, while an unknown verb gives -1.
    OpenPage(u"TOVIX", CString());
    EXPECT_EQ(Run(u"ext:script:setper:30"), 1);
    EXPECT_EQ(window.Calls().back(), "Redraw 0 -1 0");
    EXPECT_EQ(Run(u"ext:script:other"), -1);
}

} // namespace
} // namespace tovix::test
