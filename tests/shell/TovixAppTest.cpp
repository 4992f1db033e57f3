/*
 * Drives the application object through start-up, painting, input and exit, with recording browser
 * windows that write each call into a journal the tests compare line by line. A test starts the
 * application, which creates the frame and view but runs no message, then runs the queue until
 * idle; that first paint builds the command listener chain and runs the start-up and command line.
 * Tests clear or filter the journal between steps, since lines not taken stay for the next
 * comparison. Listener chain, settings and view registration are shared by the whole process, so
 * each application is ended before the next one starts. Some tests start further processes.
 */
#include "shell/CTovixApp.h"

#include "base/store/UserSettings.h"
#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "render/gfx/MUIApp.h"
#include "shell/CMainFrame.h"
#include "shell/CommandLine.h"
#include "shell/MCmdEngine.h"
#include "shell/MWinEditCmdListener.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/ShellCommands.h"
#include "ui/edit/CCEdit.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "tests/shell/CancelledDialogs.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/MessageWaits.h"
#include "tests/support/RecordingBrowserUi.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TempDir.h"
#include "platform/kernel/Kernel.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/Screen.h"
#include "platform/shell/FullScreen.h"
#include "platform/window/Menus.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// The programs started with posix_spawn below are given this process's environment unchanged.
extern char** environ;

namespace
{

using tovix::test::CallJournal;
using tovix::test::RecordingBrowserUi;
using tovix::test::RecordingDisplayEngine;

TEST(CommandLine, ATextRunsUnchangedAsASavedPageOrAsAGuess)
{
    struct Row
    {
        const char16_t* line;
        const char16_t* text;
        bool savedPage;
    };
    const Row rows[] = {
        {u"ext:page:help", u"ext:page:help", false},
        {u"word", u"ext:go:guess:word", false},
        {u"\\a.qzd", u"ext:go:guess:file://\\a.qzd", true},
        {u"\\My Documents\\b.qzdata", u"ext:go:guess:file://\\My Documents\\b.qzdata", true},
        {u"a.qzd", u"ext:go:guess:a.qzd", false},     // no leading "\"
        {u"\\a.QZD", u"ext:go:guess:\\a.QZD", false}, // the extension compares with case
        {u"\\a.qzd.txt", u"ext:go:guess:\\a.qzd.txt", false},
        {u"\\qzd", u"ext:go:guess:\\qzd", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(tovix::test::Narrow(row.line));
        // The flag starts as the opposite of the expected value, so the function has to write it
        // in both cases.
        bool savedPage = !row.savedPage;
        EXPECT_EQ(MakeCommandLineText(row.line, savedPage).Str(), std::u16string(row.text));
        EXPECT_EQ(savedPage, row.savedPage);
    }
}

// A listener made by the first paint: it writes the commands it is offered and its end into the journal.
class MadeListener : public ICmdListener
{
public:
    MadeListener(std::string name, CallJournal& journal) : m_name(std::move(name)), m_journal(journal) {}
    // The end goes into the same journal as the commands, which lets a test see whether the stop
    // broadcast came before the deletion.
    ~MadeListener() override { m_journal.push_back("deleted " + m_name); }
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify*) override
    {
        m_journal.push_back(m_name + " " + tovix::test::CommandLine(command, argument));
        // The answer -1 leaves the command untaken, so the listeners further down the chain are
        // offered it too.
        return -1;
    }

private:
    std::string m_name;
    // Only a reference is held and the destructor still writes through it, so the journal must
    // outlive the listener. In the fixture it does, being a member while the application is a
    // local of the test.
    CallJournal& m_journal;
};

// Counts the UI bridge's hand-offs that reach the window as messages, in front of its own procedure, while it
// lives.
class BridgeMessageCounter
{
public:
    explicit BridgeMessageCounter(HWND window) : m_window(window)
    {
        // The pointer is set before the procedure is installed, because Procedure reads it for
        // each message from the first one on.
        s_counter = this;
        m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
    }
    ~BridgeMessageCounter()
    {
        // The steps of the constructor are undone in reverse: the window gets its old procedure
        // back before the pointer that Procedure needs is cleared.
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        s_counter = nullptr;
    }
    BridgeMessageCounter(const BridgeMessageCounter&) = delete;
    BridgeMessageCounter& operator=(const BridgeMessageCounter&) = delete;

    int count = 0;

private:
    // Only the three hand-off messages are counted. Counted or not, each message goes on to the
    // previous procedure, so the view behaves as it would without the counter.
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == MUIBridge::kCommandMessage || message == MUIBridge::kUrlMessage ||
            message == MUIBridge::kPostedMessage)
            ++s_counter->count;
        return CallWindowProcW(s_counter->m_previous, window, message, wParam, lParam);
    }

    // A window procedure is a plain function without an object, so it finds the counter through
    // this static. That allows one living counter at a time.
    static inline BridgeMessageCounter* s_counter = nullptr;
    HWND m_window;
    WNDPROC m_previous = nullptr;
};

// Each test gets a fresh journal and fresh recording windows, while the device and the user
// settings are shared with the tests before it. SetUp therefore puts back the settings that the
// tests rely on.
class TovixApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::test::OpenProgramDevice());
        // The portal is a loopback address, so a request to it stays on this machine.
        ASSERT_TRUE(tovix::profile::SetString("servers", "portal", "127.0.0.1:9"));
        // The settings object outlives a test, and one test below ends with the value 1, so the
        // value is set again before each of them.
        UserSettings::GetInstance()->topPanel = 0; // the frame fills the screen
    }

    // The application with the recording browser windows, started on the command line: InitApplication and
    // InitInstance, without running any message yet.
    std::unique_ptr<CTovixApp> Start(const std::u16string& line, FirstPaintListeners listeners = {})
    {
        // The application keeps only a pointer to its command line and reads the text at the first
        // paint, after Start has returned. The copy in the fixture keeps that pointer valid when
        // the caller passed a temporary.
        m_line = line;
        auto app = std::make_unique<CTovixApp>(m_ui.Parts(), std::move(listeners));
        app->m_lpCmdLine = m_line.c_str();
        EXPECT_TRUE(app->InitApplication());
        EXPECT_TRUE(app->InitInstance());
        return app;
    }

    // The lines of the journal that begin with the prefix, taken out of it.
    CallJournal Take(const std::string& prefix = {})
    {
        // The search at position 0 is a test for the beginning of the line, and the empty default
        // prefix matches every line, so a plain Take() empties the journal. Both parts keep their
        // order. Lines with another beginning stay and turn up in a later Take, which is why tests
        // clear the journal before the step they measure.
        CallJournal taken, kept;
        for (const std::string& line : m_journal)
            (line.rfind(prefix, 0) == 0 ? taken : kept).push_back(line);
        m_journal = kept;
        return taken;
    }

    static std::u16string FrameText(CTovixApp& app)
    {
        // The buffer holds 63 characters and the terminating null; a longer title would come back
        // cut off.
        WCHAR text[64] = {};
        GetWindowTextW(app.GetFrame()->GetSafeHwnd(), text, 64);
        return text;
    }

    // Runs `tovix --headless --device D line` as a second start while this thread runs what it is sent, and
    // paints and posts too unless `sendsOnly`; answers its exit status.
    int RunSecondStart(const std::string& line, bool sendsOnly)
    {
        // The named copy keeps the path's characters alive until the process has been started.
        const std::string device = m_device.Path();
        // The casts only satisfy the signature of posix_spawn, which takes an array of non-const
        // pointers. The array must end with a null pointer.
        char* arguments[] = {const_cast<char*>(TOVIX_BINARY), const_cast<char*>("--headless"),
                             const_cast<char*>("--device"),   const_cast<char*>(device.c_str()),
                             const_cast<char*>(line.c_str()), nullptr};
        pid_t child = 0;
        // The call reports failure by a nonzero return value. The result -1000 lies outside the
        // range of exit statuses, 0 to 255, so a failed start can't be taken for an ended program.
        if (posix_spawn(&child, TOVIX_BINARY, nullptr, nullptr, arguments, environ) != 0)
            return -1000;
        // This thread has to serve messages while it waits: the second start hands its text to a
        // window of this thread, and a sent message is handled only while its receiver is in a
        // message call.
        return tovix::test::AwaitChild(child,
                                       [sendsOnly]
                                       {
                                           MSG message;
                                           // a filter nothing passes still runs what other threads send
                                           const UINT first = sendsOnly ? WM_USER + 900 : 0;
                                           // With 0 for both ends there is no filter, so paints
                                           // and posted messages run as well. With WM_USER + 900
                                           // for both ends only that one message would pass, so
                                           // the first paint stays pending. PeekMessageW does not
                                           // block, which lets the wait look at the child again.
                                           while (PeekMessageW(&message, nullptr, first, first, PM_REMOVE))
                                               DispatchMessageW(&message);
                                       });
    }

    const tovix::test::TempDir& m_device = tovix::test::ProgramDevice();
    // The journal must be declared before the recording windows, which are constructed with it;
    // members are built in the order of declaration and destroyed in the reverse one.
    CallJournal m_journal;
    RecordingBrowserUi m_ui{m_journal};
    std::u16string m_line;
};

// One run of the queue carries the whole start-up, so its order can be read from a single journal.
// The test then follows the same chain through an unknown command and through the exit.
TEST_F(TovixApp, TheFirstPaintBuildsTheChainRunsTheStartUpAndTheCommandLine)
{
    RecordingDisplayEngine first("first", m_journal);
    // The start-up makes a window current, as the browser would, so the paint that follows has an
    // engine to bind and a page to draw.
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    // The factory is only handed over here. It runs at the first paint, which is why the chain
    // still holds one listener right after Start.
    auto app = Start(u"word",
                     [this]
                     {
                         std::vector<std::unique_ptr<ICmdListener>> made;
                         made.push_back(std::make_unique<MadeListener>("router", m_journal));
                         made.push_back(std::make_unique<MadeListener>("edit", m_journal));
                         return made;
                     });
    EXPECT_EQ(FindWindowW(u"AFXTOVIX", nullptr), app->GetFrame()->GetSafeHwnd());
    EXPECT_EQ(MCmdEngine::GetInstance().GetCount(), 1); // the frame's own until the first paint
    EXPECT_EQ(MUIApp::GetInstance().GetView(), nullptr);

    tovix::screen::RunUntilIdle();
    // The order matters: the start-up comes before the command line, which needs a browser to run
    // in, and the page is painted last. The command line "word" has become "ext:go:guess:word" on
    // the way.
    EXPECT_EQ(Take(), (CallJournal{"StartUi address", "RunUrlCommand ext:go:guess:word", "UpdateForWindow",
                                   "BindViewEngine first", "Paint first -1"}));
    EXPECT_EQ(MUIApp::GetInstance().GetView(), app->GetFrame()->GetView().GetSafeHwnd());
    EXPECT_EQ(GetMainFrameWindow(), app->GetFrame()->GetSafeHwnd()); // the exit command's target
    EXPECT_EQ(FrameText(*app), u""); // an empty title as the last one set: nothing changes
    EXPECT_TRUE(std::filesystem::exists(m_device.File("root/Windows/Favorites/Домашняя страница.url")));

    // The chain: the frame's listener, the first paint's in order, the window manager last.
    EXPECT_EQ(MCmdEngine::GetInstance().GetCount(), 4);
    // An unknown command passes along the whole chain. Only three of the four listeners show in
    // the journal, since the frame's own writes nothing there.
    EXPECT_EQ(OfferCommand(0x999, 0, nullptr), -1);
    EXPECT_EQ(Take(), (CallJournal{"router 0x999", "edit 0x999", "WinManager 0x999"}));

    // The exit: the frame closes, the loop ends, the stop broadcast reaches every listener before the
    // first paint's go.
    app->GetFrame()->PostMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app->Run(), 0);
    // 0xA02 is the stop broadcast. It reaches all three recording listeners while they still
    // exist, and the two made by the first paint are deleted after it.
    EXPECT_EQ(Take(), (CallJournal{"router 0xA02", "edit 0xA02", "WinManager 0xA02", "deleted router",
                                   "deleted edit"}));
    // The chain and the view registration belong to the process, so they must be empty again
    // before another application starts.
    EXPECT_EQ(MCmdEngine::GetInstance().GetCount(), 0);
    EXPECT_EQ(MUIApp::GetInstance().GetView(), nullptr);
}

// The shortcut is for a phone not yet registered: a hub that holds an sn writes none.
TEST_F(TovixApp, TheHomeShortcutIsWrittenOnlyWithoutAnSn)
{
    const std::filesystem::path shortcut = m_device.File("root/Windows/Favorites/Домашняя страница.url");
    // An earlier test may have left the shortcut on the device, which would make the check for its
    // absence fail.
    std::filesystem::remove(shortcut);
    // The hub has to exist before the application starts, because the start-up looks for the sn.
    tovix::test::FakeRunTimeHub hub(u"S1");
    RecordingDisplayEngine first("first", m_journal);
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    // The paint proves that the start-up has run; without it the missing shortcut would show
    // nothing.
    EXPECT_EQ(Take("Paint"), CallJournal{"Paint first -1"});
    EXPECT_FALSE(std::filesystem::exists(shortcut));
    // Without the message loop the end has to be called by hand. It does the clean-up that Run
    // brings about in the test of the exit.
    app->ExitInstance();
}

TEST_F(TovixApp, PaintsPassMinusOneForTheSameWindowAnd999AfterASwitch)
{
    RecordingDisplayEngine first("first", m_journal), second("second", m_journal), empty("empty", m_journal);
    // This engine stands for a current window that has no page yet.
    empty.hasPage = false;
    second.title = u"Новости";
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    EXPECT_EQ(Take("Paint"), CallJournal{"Paint first -1"});
    EXPECT_EQ(Take("RunUrlCommand"), CallJournal{}); // no command line, nothing to run

    const HWND view = app->GetFrame()->GetView().GetSafeHwnd();
    struct Step
    {
        IDisplayEngine* current;
        CallJournal paints;
        const char16_t* frameText;
    };
    // The steps build on each other, so their order counts. After the first engine's paint the
    // second gets 999, and once more without a switch it gets -1. The window without a page paints
    // nothing and leaves the title "Новости" standing; going back to the first engine is a switch
    // again, so 999 and its own title follow.
    const Step steps[] = {
        {&second, {"Paint second 999"}, u"Новости"},
        {&second, {"Paint second -1"}, u"Новости"},
        {&empty, {}, u"Новости"}, // a window without a page only ends the paint
        {&first, {"Paint first 999"}, u"Название"},
    };
    for (const Step& step : steps)
    {
        // Changing the current window paints nothing by itself. The view has to be invalidated,
        // and the paint then runs with the queue.
        m_ui.current = step.current;
        InvalidateRect(view, nullptr, FALSE);
        tovix::screen::RunUntilIdle();
        EXPECT_EQ(Take("Paint"), step.paints);
        EXPECT_EQ(FrameText(*app), step.frameText);
    }
    Take();
    app->ExitInstance();
}

// The same hand-over is tried before and after the first paint. The second process succeeds in
// both cases, but only after the paint does its text reach the browser.
TEST_F(TovixApp, ASecondStartForwardsItsCommandLineOnceTheFirstHasPainted)
{
    RecordingDisplayEngine first("first", m_journal);
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    auto app = Start(u"");

    // Before the first paint: the text is dropped, and the second start ends without a window. Handing over
    // is the second start's success: it ends with 0.
    EXPECT_EQ(RunSecondStart("early", true), 0);
    // The prefix covers both commands that can carry the text, 0x305 and 0x307.
    EXPECT_EQ(Take("DispatchCommand 0x30"), CallJournal{});
    EXPECT_FALSE(app->GetFrame()->GetView().HasStarted());

    // This run brings the first paint, and from here on the hand-over is accepted.
    tovix::screen::RunUntilIdle();
    EXPECT_EQ(RunSecondStart("word", false), 0);
    EXPECT_EQ(RunSecondStart("\\a.qzd", false), 0);
    EXPECT_EQ(RunSecondStart("ext:page:help", false), 0);
    EXPECT_EQ(Take("DispatchCommand 0x30"), (CallJournal{"DispatchCommand 0x307 ext:go:guess:word",
                                                         "DispatchCommand 0x305 ext:go:guess:file://\\a.qzd",
                                                         "DispatchCommand 0x307 ext:page:help"}));
    // The same three commands also arrive at the window manager at the end of the chain, with the
    // text still readable there.
    EXPECT_EQ(Take("WinManager 0x30"), (CallJournal{"WinManager 0x307 ext:go:guess:word",
                                                    "WinManager 0x305 ext:go:guess:file://\\a.qzd",
                                                    "WinManager 0x307 ext:page:help"}));
    // A second start also brings the window of the first one to the front.
    EXPECT_EQ(GetForegroundWindow(), app->GetFrame()->GetSafeHwnd());
    app->ExitInstance();
}

TEST_F(TovixApp, TheFramePlacesItselfBelowTheTaskBarOnlyWhileTheSettingsShowIt)
{
    struct Row
    {
        std::uint8_t topPanel;
        RECT frame;
        bool taskBar;
    };
    // The task bar takes the top 26 pixels of the 320. With it shown the frame runs from 26 to
    // 320, so the view inside must be 294 high; without it the view has all 320.
    const Row rows[] = {
        {0, {0, 0, 240, 320}, false},
        {1, {0, 26, 240, 320}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.topPanel);
        UserSettings::GetInstance()->topPanel = row.topPanel;
        UserSettings::GetInstance()->inputPanelButton = 1; // cleared when the frame is made
        // The frame takes its place while it is made, so each row needs an application of its own,
        // and the place can be read without running the queue.
        auto app = Start(u"");
        RECT frame = {};
        app->GetFrame()->GetWindowRect(&frame);
        EXPECT_EQ(frame.top, row.frame.top);
        EXPECT_EQ(frame.bottom, row.frame.bottom);
        EXPECT_EQ(frame.right, row.frame.right);
        EXPECT_EQ(GetFullScreenState().taskBar, row.taskBar);
        EXPECT_FALSE(GetFullScreenState().inputButton);
        EXPECT_EQ(UserSettings::GetInstance()->inputPanelButton, 0);
        RECT view = {};
        app->GetFrame()->GetView().GetClientRect(&view);
        EXPECT_EQ(view.bottom, row.frame.bottom - row.frame.top); // the view fills the frame
        app->ExitInstance();
    }
}

// The edit box's input bar brings the task bar and its menu bar: the frame lies between them, so that a bar
// field at the view's foot, and the box over it, stay in sight; its going gives the frame the screen again.
TEST_F(TovixApp, WhileTheEditBoxsInputBarStandsTheFrameEndsAboveItsMenuBar)
{
    tovix::test::CancelledDialogs dialogs;
    // This pointer only observes the listener, whose ownership goes to the application. It is set
    // at the first paint and must not be used after the application has ended.
    MWinEditCmdListener* edit = nullptr;
    RecordingDisplayEngine first("first", m_journal);
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    auto app = Start(u"",
                     [&]
                     {
                         auto listener = std::make_unique<MWinEditCmdListener>(dialogs);
                         // The address is taken before the move, after which the unique_ptr is
                         // empty.
                         edit = listener.get();
                         std::vector<std::unique_ptr<ICmdListener>> made;
                         made.push_back(std::move(listener));
                         return made;
                     });
    tovix::screen::RunUntilIdle();
    ASSERT_NE(edit, nullptr);
    // The lines of the start-up are dropped, so the resizes found below come from the input bar
    // alone.
    Take();

    // The argument 1 shows the bar and 0 takes it away.
    edit->OnCommand(EditBoxCommand::kInputBar, 1, nullptr);
    ASSERT_NE(edit->GetInputBar(), nullptr);
    RECT menuBar = {}, frame = {};
    GetWindowRect(edit->GetInputBar()->GetMenuBar(), &menuBar);
    app->GetFrame()->GetWindowRect(&frame);
    EXPECT_EQ(frame.top, 26) << "below the task bar";
    EXPECT_EQ(frame.bottom, menuBar.top);
    EXPECT_LT(menuBar.top, 320);
    // The frame has lost the task bar's 26 pixels at the top and the menu bar at the foot, so the
    // view's height is the menu bar's top less 26. One line means that the browser laid out once,
    // not once for each edge.
    EXPECT_EQ(Take("OnViewResize"), CallJournal{"OnViewResize 240x" + std::to_string(menuBar.top - 26)});

    edit->OnCommand(EditBoxCommand::kInputBar, 0, nullptr);
    // The showing could be measured right after the call; the going is measured after the queue
    // has run.
    tovix::screen::RunUntilIdle();
    app->GetFrame()->GetWindowRect(&frame);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.bottom, 320);
    EXPECT_EQ(Take("OnViewResize"), CallJournal{"OnViewResize 240x320"});
    app->ExitInstance();
}

// A procedure with default handling only, for the helper windows that cover the screen or take the
// foreground.
LRESULT PlainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Each row puts a window over the view, or none, and lets a second thread read the owner of the
// box that appears.
TEST_F(TovixApp, TheMessageBoxIsOwnedByTheDialogOrTheViewUnderTheScreensMiddle)
{
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    const HWND view = app->GetFrame()->GetView().GetSafeHwnd();
    for (const char16_t* name : {u"Dialog", u"Popup"})
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &PlainWindow;
        windowClass.lpszClassName = name;
        // The assertion requires that neither name is registered yet, so these two class names
        // must not be used by another test of this process.
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }
    struct Row
    {
        const char* name;
        const char16_t* over; // a top-level window of this class over the screen, or none
        RECT rect;            // where it lies
        bool child;           // it has a child over all of it
        const char* owner;    // "view", "dialog" or "over"
    };
    // The middle of the 320 high screen is at 160. A plain window from 100 to 200 covers it, and
    // the view stays the owner; one from 240 to 280 leaves it free, and that window becomes the
    // owner. With a child control over the middle, the dialog around the control is the owner.
    const Row rows[] = {
        {"only the view", nullptr, {}, false, "view"},
        {"a dialog's control over the middle", u"Dialog", {0, 0, 240, 320}, true, "dialog"},
        {"another top-level window", u"Popup", {0, 0, 240, 320}, false, "view"},
        {"a window over the middle only", u"Popup", {0, 100, 240, 200}, false, "view"},
        {"a window over the lower point only", u"Popup", {0, 240, 240, 280}, false, "over"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HWND over = nullptr;
        if (row.over)
        {
            over = CreateWindowExW(0, row.over, u"", WS_POPUP | WS_VISIBLE, row.rect.left, row.rect.top,
                                   row.rect.right - row.rect.left, row.rect.bottom - row.rect.top, nullptr,
                                   nullptr, nullptr, nullptr);
            if (row.child)
                CreateWindowExW(0, row.over, u"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 320, over, nullptr,
                                nullptr, nullptr);
        }
        // The driver thread writes the value and this thread reads it, hence the atomic.
        std::atomic<HWND> owner{nullptr};
        // The message box doesn't return before it is answered, so another thread has to find it
        // and press the key.
        std::thread driver(
            [&]
            {
                HWND box = nullptr;
                ASSERT_TRUE(tovix::test::WaitUntil(
                    [&] { return (box = FindWindowW(u"TovixMessageBox", nullptr)); }, [] { Sleep(1); }));
                // The owner is read before the key is posted, because the box may be gone right
                // after it.
                owner = GetParent(box);
                PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
            });
        EXPECT_EQ(CenteredMessageBox(u"Не подходящий размер окна", nullptr, MB_OK), IDOK);
        driver.join();
        const std::string expected = row.owner;
        // The rows "dialog" and "over" both expect the top-level window, so a box owned by the
        // dialog's child control would fail here.
        EXPECT_EQ(owner.load(), expected == "view" ? view : over);
        if (over)
            DestroyWindow(over);
    }
    app->ExitInstance();
}

// Answers the message box when it shows, on another thread; Shown() says whether one did.
class BoxAnswer
{
public:
    // The thread starts looking at once, so the object must be made before the call that shows the
    // box; that call blocks until the key arrives.
    BoxAnswer()
        : m_thread(
              [this]
              {
                  HWND box = nullptr;
                  // The search gives up after 2000 rounds of at least a millisecond each, so a box
                  // that doesn't come leads to false instead of a hang.
                  for (int wait = 0; wait < 2000 && !(box = FindWindowW(u"TovixMessageBox", nullptr)); ++wait)
                      Sleep(1);
                  m_shown = box != nullptr;
                  if (box)
                      PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
              })
    {
    }
    // The join makes the answer final. It can be done once only, and it has to happen before the
    // object goes, since destroying a thread that was not joined ends the program.
    bool Shown()
    {
        m_thread.join();
        return m_shown;
    }

private:
    // The flag is declared before the thread, so it is initialised by the time the thread can
    // write to it.
    std::atomic<bool> m_shown{false};
    std::thread m_thread;
};

TEST_F(TovixApp, AViewResizeReachesTheDispatchOnceAWindowExistsAndANegativeOneIsReported)
{
    RecordingDisplayEngine first("first", m_journal);
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    Take();
    app->GetFrame()->SetScreenMode(false, true, false); // the frame goes below the task bar
    app->GetFrame()->SetScreenMode(false, true, false); // the same size again
    // With the task bar shown, 320 less 26 leaves 294. The second call changes no size and must
    // not cause another layout, so there is one line.
    EXPECT_EQ(Take("OnViewResize"), CallJournal{"OnViewResize 240x294"});

    const HWND view = app->GetFrame()->GetView().GetSafeHwnd();
    BoxAnswer answer;
    // The width travels in the low 16 bits, where -5 is 0xFFFB; the view has to read it as a
    // signed number to notice it.
    SendMessageW(view, WM_SIZE, 0, MAKELPARAM(-5, 10));
    EXPECT_TRUE(answer.Shown());
    // The rejected size must not reach the browser in addition to the box.
    EXPECT_EQ(Take("OnViewResize"), CallJournal{});
    app->ExitInstance();
}

TEST_F(TovixApp, ThePensOfTheViewReachTheDispatchInClientCoordinates)
{
    RecordingDisplayEngine first("first", m_journal);
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    const HWND view = app->GetFrame()->GetView().GetSafeHwnd();
    // A sent message goes straight to the window procedure and past PreTranslateMessage, so the
    // wait for a held pen plays no part here, and the journal can be read without running the
    // queue.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(7, 8));
    SendMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(9, 10));
    EXPECT_EQ(Take("OnViewPen"), (CallJournal{"OnViewPenDown 5,6", "OnViewPenMove 7,8", "OnViewPenUp 9,10"}));
    app->ExitInstance();
}

TEST_F(TovixApp, ActivationChangesSendTheFrameStateAndShowTheBarsForAnotherWindow)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &PlainWindow;
    windowClass.lpszClassName = u"Other";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // The other window is made before the application, whose frame then comes to the front and
    // starts out as the active one.
    const HWND other = CreateWindowExW(0, u"Other", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                       nullptr, nullptr, nullptr);
    RecordingDisplayEngine first("first", m_journal);
    m_ui.onStartUi = [&] { m_ui.current = &first; };
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    Take();
    EXPECT_FALSE(GetFullScreenState().taskBar);

    SetForegroundWindow(other);
    EXPECT_EQ(Take("DispatchCommand"), (CallJournal{"DispatchCommand 0xF01", "DispatchCommand 0xA06"}));
    EXPECT_EQ(app->GetFrame()->IsFrameActive(), 0);
    EXPECT_TRUE(GetFullScreenState().taskBar); // shown while another window is in front

    SetForegroundWindow(app->GetFrame()->GetSafeHwnd());
    EXPECT_EQ(Take("DispatchCommand"), CallJournal{"DispatchCommand 0xA06 1"});
    EXPECT_EQ(app->GetFrame()->IsFrameActive(), 1);
    EXPECT_FALSE(GetFullScreenState().taskBar);
    app->ExitInstance();
    DestroyWindow(other);
}

TEST_F(TovixApp, TheFrameAsListenerTellsItsActiveStateAndSetsTheScreenMode)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &PlainWindow;
    windowClass.lpszClassName = u"Other2";
    // A class left registered in this process is accepted too, as its name is all that the next
    // call needs.
    ASSERT_TRUE(RegisterClassW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    const HWND other = CreateWindowExW(0, u"Other2", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                       nullptr, nullptr, nullptr);
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    CMainFrame& frame = *app->GetFrame();
    // The start value is neither of the two possible answers, so the checks show that the frame
    // has written it.
    INT active = -5;
    // The argument of this command is the address of the result; the return value 1 only says that
    // the question was answered.
    EXPECT_EQ(frame.OnCommand(WindowCommand::kFrameActive, ArgumentFor<WindowCommand::kFrameActive>(&active),
                              nullptr),
              1);
    EXPECT_EQ(active, 1);
    // This question is answered by the return value itself: -1 while the frame is active and 1
    // once another window is in front.
    EXPECT_EQ(frame.OnCommand(ShellCommand::kFrameInactive, 0, nullptr), -1);

    SetForegroundWindow(other);
    EXPECT_EQ(frame.OnCommand(WindowCommand::kFrameActive, ArgumentFor<WindowCommand::kFrameActive>(&active),
                              nullptr),
              1);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(frame.OnCommand(ShellCommand::kFrameInactive, 0, nullptr), 1);
    // The frame has to be active again before the layout commands, because losing the front shows
    // the task bar by itself and would blur what they do.
    SetForegroundWindow(frame.GetSafeHwnd());

    EXPECT_EQ(frame.OnCommand(ShellCommand::kFullLayout, 0, nullptr), 1);
    EXPECT_TRUE(GetFullScreenState().taskBar);
    // The command applies the user settings again, and SetUp has set topPanel to 0, so the bar
    // shown by the full layout goes.
    EXPECT_EQ(frame.OnCommand(ShellCommand::kSettingsChanged, 0, nullptr), 1);
    EXPECT_FALSE(GetFullScreenState().taskBar) << "the settings hide it again";
    EXPECT_EQ(frame.OnCommand(WindowCommand::kClosePopupMenu, 0, nullptr), -1) << "the others see it too";
    EXPECT_EQ(frame.OnCommand(ShellCommand::kKeyRepeatTick, VK_DOWN, nullptr), 1);
    app->ExitInstance();
    DestroyWindow(other);
}

TEST_F(TovixApp, KeysBecomeKeyCommandsAndAHeldArrowTicksFromItsRepeatThread)
{
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    CTovixView& view = app->GetFrame()->GetView();
    Take();
    // The message is built by hand and given to the view directly, so the return value shows
    // whether the view keeps it or lets it go on to be dispatched.
    const auto key = [&](UINT message, UINT virtualKey)
    {
        MSG msg = {};
        msg.hwnd = view.GetSafeHwnd();
        msg.message = message;
        msg.wParam = virtualKey;
        return view.PreTranslateMessage(&msg);
    };
    EXPECT_TRUE(key(WM_KEYDOWN, VK_DOWN)) << "taken by the chain's answer";
    // 40 is the code of VK_DOWN, passed on as the command's argument.
    EXPECT_EQ(Take("DispatchCommand"), CallJournal{"DispatchCommand 0xA05 40"});
    EXPECT_FALSE(key(WM_KEYDOWN, VK_DOWN)) << "the auto-repeat goes to the repeat thread";
    EXPECT_TRUE(Take("DispatchCommand").empty());
    CallJournal ticks;
    // The tick comes from another thread and arrives only while this one runs its messages. The
    // loop stops at the first tick, or after 5000 rounds if none comes.
    for (int i = 0; i < 5000 && ticks.empty(); i++)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        ticks = Take("DispatchCommand");
        Sleep(1);
    }
    ASSERT_FALSE(ticks.empty());
    // Only the first line is compared, as more than one tick may have arrived in the same round.
    EXPECT_EQ(ticks.front(), "DispatchCommand 0xA11 40");
    EXPECT_FALSE(key(WM_KEYUP, VK_DOWN));

    // The way down is consumed but sends nothing. The way up sends 0xA04 with 113, the code of
    // VK_F2, although the message itself isn't consumed.
    EXPECT_TRUE(key(WM_KEYDOWN, VK_F2));
    EXPECT_TRUE(Take("DispatchCommand").empty()) << "a Pocket PC's soft key acts on its way up alone";
    EXPECT_FALSE(key(WM_KEYUP, VK_F2));
    EXPECT_EQ(Take("DispatchCommand"), CallJournal{"DispatchCommand 0xA04 113"});
    EXPECT_TRUE(key(WM_HOTKEY, VK_F1));
    EXPECT_EQ(app->GetFrame()->GetInputBar().GetSafeHwnd(), nullptr) << "a Pocket PC's frame has none";
    app->ExitInstance();
}

TEST_F(TovixApp, TheBackKeyIsAFocusedTextBoxsOwnAndAComboBoxKeepsIt)
{
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    CMainFrame& frame = *app->GetFrame();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{0, 0, 100, 20}, frame.GetSafeHwnd(), 1));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, RECT{0, 30, 100, 50}, frame.GetSafeHwnd(), 2));
    // A hot key message carries its virtual key in the high word of lParam, so the key goes into
    // the second half.
    const auto backKey = [&](UINT key)
    {
        MSG message = {};
        message.hwnd = frame.GetSafeHwnd();
        message.message = WM_HOTKEY;
        message.lParam = MAKELPARAM(0, key);
        return frame.PreTranslateMessage(&message);
    };
    // The look into the queue also removes what it finds, so a key handed back in one row can't be
    // counted in the next. It looks at the text box alone, whichever control has the focus.
    const auto handedBack = [&]
    {
        MSG pending = {};
        return PeekMessageW(&pending, edit.GetSafeHwnd(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) &&
               pending.wParam == VK_BACK;
    };
    struct Row
    {
        const char* name;
        HWND focus;
        UINT key;
        BOOL taken;
        bool handedBack;
    };
    // The two results are separate: for the combo box the key is taken, so nobody else acts on it,
    // but no backspace is handed back. With the focus on the view, or with another key, the
    // message goes on untouched.
    const Row rows[] = {
        {"text box", edit.GetSafeHwnd(), VK_ESCAPE, TRUE, true},
        {"combo box", combo.GetSafeHwnd(), VK_ESCAPE, TRUE, false},
        {"the view", frame.GetView().GetSafeHwnd(), VK_ESCAPE, FALSE, false},
        {"another key", edit.GetSafeHwnd(), VK_F1, FALSE, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ::SetFocus(row.focus);
        EXPECT_EQ(backKey(row.key), row.taken);
        EXPECT_EQ(handedBack(), row.handedBack);
    }
    edit.DestroyWindow();
    combo.DestroyWindow();
    app->ExitInstance();
}

// A pen down has three outcomes: held long enough it becomes 0xA20 with its point, lifted sooner
// it is left to normal handling, and taken by the browser's preview it ends there. The preview is
// asked first in each case.
TEST_F(TovixApp, AHeldPenOpensTheContextMenuAtItsPointAndATapLiftedSoonerIsHandedOn)
{
    struct Case
    {
        const char* name;
        bool lifted;   // a pen up waits in the queue already
        int previewed; // what the browser answers the previewed pen down
        BOOL consumed;
        CallJournal dispatched;
    };
    const Case cases[] = {
        {"held", false, 0, TRUE, {"DispatchCommand 0xA20 5,6"}},
        {"lifted", true, 0, FALSE, {}},
        {"taken by a bar at once", false, 1, TRUE, {}},
    };
    // The hold is measured on a clock that the test moves, so no real second passes and the result
    // doesn't depend on the machine's speed.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    CTovixView& view = app->GetFrame()->GetView();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Take();
        m_ui.previewAnswer = c.previewed;
        // The pen up has to be in the queue before the pen down is translated, as that call
        // doesn't return to the test in between.
        if (c.lifted)
            PostMessageW(view.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
        MSG down = {view.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), 0, {}};
        // The count is read before the call, so the thread below can tell the view's new wait from
        // older ones.
        const int waits = clock.TimedWaitsBegun();
        std::thread hold(
            [&]
            {
                // In these two cases the view isn't expected to begin a wait, and a thread waiting
                // for one would only run into its limit.
                if (c.lifted || c.previewed)
                    return;
                // The clock may move only after the view has begun to wait. Moved earlier, the
                // second would be over before the hold was measured, and the wait would find no
                // one to end it.
                ASSERT_TRUE(clock.AwaitTimedWaits(waits + 1, tovix::test::kWaitLimit));
                clock.Advance(1000);
            });
        EXPECT_EQ(view.PreTranslateMessage(&down), c.consumed);
        hold.join();
        EXPECT_EQ(Take("PreviewPenDown"), CallJournal{"PreviewPenDown 5,6"}) << "before any wait";
        EXPECT_EQ(Take("DispatchCommand"), c.dispatched);
        // This clears the queue, including the posted pen up of the second case, before the next
        // pen down.
        tovix::screen::RunUntilIdle();
    }
    app->ExitInstance();
}

// The pen down is addressed to the edit box, not to the view. With the focus in the box it must
// pass without delay; without it the context menu opens after a hold.
TEST_F(TovixApp, APenDownOnTheFocusedEditBoxGoesToItAtOnceAndElseWaitsForAHold)
{
    struct Case
    {
        const char* name;
        bool boxFocused;
        BOOL consumed;
        CallJournal dispatched;
    };
    // The point is converted for the menu: 5,6 inside a box that stands at 40,20 is 45,26 in the
    // view.
    const Case cases[] = {
        {"focused box", true, FALSE, {}},
        {"box without the focus", false, TRUE, {"DispatchCommand 0xA20 45,26"}},
    };
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    CTovixView& view = app->GetFrame()->GetView();
    CCEdit box;
    ASSERT_TRUE(box.Open(RECT{40, 20, 200, 40}, nullptr, u"some text", view.GetSafeHwnd(), false, -1));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::SetFocus(c.boxFocused ? box.GetSafeHwnd() : view.GetSafeHwnd());
        // The whole text is selected, so a tap that reaches the box shows itself later by the
        // selection being gone.
        box.SetSel(0, -1);
        Take();
        MSG down = {box.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), 0, {}};
        const int waits = clock.TimedWaitsBegun();
        // the pen is held for as long as anyone waits for a hold
        std::thread hold(
            [&]
            {
                // Unlike in the test before, this thread expects a wait in both cases, because
                // which case waits is the thing being tested.
                ASSERT_TRUE(clock.AwaitTimedWaits(waits + 1, tovix::test::kWaitLimit));
                clock.Advance(1000);
            });
        EXPECT_EQ(view.PreTranslateMessage(&down), c.consumed);
        // The answer must be noted before the test's own wait below, which raises the same count.
        const bool waited = clock.TimedWaitsBegun() > waits;
        if (!waited)
        {
            // When the view didn't wait, the test waits itself on an event that nobody sets. The
            // thread sees that wait, moves the clock by 1000, and both come to their end.
            const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            WaitForSingleObject(never, 1000); // lets the hold end
            CloseHandle(never);
        }
        hold.join();
        EXPECT_EQ(Take("DispatchCommand"), c.dispatched);
        EXPECT_EQ(waited, !c.boxFocused);
        if (c.boxFocused)
        {
            // The message was not consumed, so it is dispatched here as the message loop would do.
            DispatchMessageW(&down);
            int start = -1, end = -1;
            box.GetSel(start, end);
            EXPECT_EQ(start, end) << "the tap puts the caret where it lands";
        }
        tovix::screen::RunUntilIdle();
    }
    box.DestroyWindow();
    app->ExitInstance();
}

TEST_F(TovixApp, ADoubleTapOnTheViewGoesToTheTabBarOrElseCountsAsAPenDown)
{
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    CTovixView& view = app->GetFrame()->GetView();
    RECT place = {};
    GetWindowRect(view.GetSafeHwnd(), &place);
    // Taps are given in screen coordinates, so the view's corner is added to the point.
    tovix::screen::Tap(place.left + 5, place.top + 6);
    tovix::screen::Tap(place.left + 5, place.top + 6);
    std::vector<UINT> downs;
    // The range from WM_LBUTTONDOWN to WM_LBUTTONDBLCLK also holds WM_LBUTTONUP, which is skipped.
    // Taking the messages out keeps these two taps away from the part below.
    for (MSG message;
         PeekMessageW(&message, view.GetSafeHwnd(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE);)
    {
        if (message.message != WM_LBUTTONUP)
            downs.push_back(message.message);
    }
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}))
        << "the view's class takes double taps";

    // The answer 1 means that the tab bar took the double tap, so no pen down may follow. With -1
    // the message isn't consumed, and its dispatch counts it as an ordinary pen down at the same
    // point.
    for (const LRESULT answer : {LRESULT{1}, LRESULT{-1}})
    {
        SCOPED_TRACE(answer);
        Take();
        m_ui.doubleTapAnswer = answer;
        MSG second = {view.GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), 0, {}};
        const BOOL consumed = view.PreTranslateMessage(&second);
        if (!consumed)
            DispatchMessageW(&second);
        EXPECT_EQ(consumed, answer != -1);
        EXPECT_EQ(Take("OfferDoubleTap"), CallJournal{"OfferDoubleTap 5,6"});
        EXPECT_EQ(Take("OnViewPen"), answer != -1 ? CallJournal{} : CallJournal{"OnViewPenDown 5,6"});
    }
    app->ExitInstance();
}

TEST_F(TovixApp, AListShowsAsAPopupMenuOverTheViewAtItsPointAndItsChosenItemRuns)
{
    struct Case
    {
        const char* name;
        POINT at;       // the list's popup point
        bool fromRight; // then from the bottom too
        POINT corner;   // where the menu's corner lands, in view coordinates
    };
    // Negative coordinates count from the right and bottom edges and fix the menu's lower right
    // corner: -100 becomes 100 plus 2, so 102, and -150 becomes 150 plus 1, so 151.
    const Case cases[] = {
        {"top left at the point", {10, 20}, false, {10, 20}},
        {"bottom right two and one beyond", {-100, -150}, true, {102, 151}},
    };
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    CMainFrame& frame = *app->GetFrame();
    RECT view = {};
    GetWindowRect(frame.GetView().GetSafeHwnd(), &view);
    // Without a list there is nothing to show, and the command is left to the other listeners.
    EXPECT_EQ(frame.OnCommand(WindowCommand::kPopupMenu, 0, nullptr), -1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MMenuItemList list;
        list.AddCommandItem(u"Найти", static_cast<int>(WindowCommand::kToggleSearchBar), 0);
        list.AddCommandItem(u"Обновить", static_cast<int>(WindowCommand::kReload), 0);
        list.popupX = c.at.x;
        list.popupY = c.at.y;
        RECT shown = {};
        // The command returns only after the menu has closed, so the keys have to come from
        // another thread.
        std::thread user(
            [&]
            {
                HWND popup = nullptr;
                ASSERT_TRUE(tovix::test::WaitUntil(
                    [&]
                    {
                        popup = FindWindowW(u"TovixMenu", nullptr);
                        return popup && IsWindowVisible(popup);
                    },
                    [] { Sleep(1); }));
                // The place is read before the keys are pressed, since they close the menu.
                GetWindowRect(popup, &shown);
                tovix::screen::PressKey(VK_DOWN);
                tovix::screen::PressKey(VK_RETURN);
            });
        Take();
        EXPECT_EQ(frame.OnCommand(WindowCommand::kPopupMenu, ArgumentFor<WindowCommand::kPopupMenu>(&list),
                                  nullptr),
                  1);
        // After the join the rectangle written by the other thread can be read without a lock.
        user.join();
        EXPECT_EQ(c.fromRight ? shown.right : shown.left, view.left + c.corner.x);
        EXPECT_EQ(c.fromRight ? shown.bottom : shown.top, view.top + c.corner.y);
        // The chosen command is posted, so it reaches the journal only when the queue runs.
        tovix::screen::RunUntilIdle();
        EXPECT_EQ(Take("DispatchCommand"), CallJournal{"DispatchCommand 0x620"})
            << "posted, the list being gone";
    }
    app->ExitInstance();
}

TEST_F(TovixApp, FlushingInputRemovesTheKindAndEveryKeyDownAndHotKeyOfTheView)
{
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    const HWND view = app->GetFrame()->GetView().GetSafeHwnd();
    // The same kind is posted twice, with others in between, to show that the flush doesn't stop
    // at the first match. Key downs and hot keys go whatever kind is asked for; WM_CHAR and
    // WM_KEYUP must stay.
    for (UINT message : {WM_LBUTTONDOWN, WM_CHAR, WM_KEYDOWN, WM_HOTKEY, WM_LBUTTONDOWN, WM_KEYUP})
        PostMessageW(view, message, 0, 0);
    PostQuitMessage(3); // the program's end, which passes every filter, is no input to drop
    FlushInputMessages(WM_LBUTTONDOWN);
    std::vector<UINT> left;
    MSG message;
    // The quit message comes through in spite of the window filter. It ends the loop and stays in
    // the variable, where its exit code 3 is checked.
    while (PeekMessageW(&message, view, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        left.push_back(message.message);
    EXPECT_EQ(left, (std::vector<UINT>{WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(message.wParam, 3u);
    app->ExitInstance();
}

// Answers the edit box's field query with its field.
class EditBoxListener : public ICmdListener
{
public:
    // Only 0x170F is answered, with the field that the test has set. For any other command -1 lets
    // the chain go on.
    LRESULT OnCommand(UINT command, UINT_PTR, IUINotify*) override { return command == 0x170F ? field : -1; }
    LRESULT field = -1;
};

TEST_F(TovixApp, TheInputPanelClosingHandsTheOpenEditBoxsTextToItsField)
{
    EditBoxListener* editBox = nullptr;
    auto app = Start(u"",
                     [&]
                     {
                         auto listener = std::make_unique<EditBoxListener>();
                         editBox = listener.get();
                         std::vector<std::unique_ptr<ICmdListener>> made;
                         made.push_back(std::move(listener));
                         return made;
                     });
    tovix::screen::RunUntilIdle();
    ASSERT_NE(editBox, nullptr);
    struct Row
    {
        const char* name;
        DWORD panel;
        LRESULT field;
        CallJournal sent;
    };
    // On closing, the frame first asks for the open box's field by 0x170F. The answer 42 is passed
    // on in 0x1711; the answer -1 means that no box is open, so nothing follows. An opening panel
    // doesn't even cause the question.
    const Row rows[] = {
        {"the panel opened", SIPF_ON, 42, {}},
        {"closed with a box open", SIPF_OFF, 42, {"DispatchCommand 0x170F", "DispatchCommand 0x1711 42"}},
        {"closed without a box", SIPF_OFF, -1, {"DispatchCommand 0x170F"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        editBox->field = row.field;
        SipShowIM(row.panel);
        // The journal is cleared after the panel has changed, so only what the setting message
        // below causes is compared.
        Take();
        app->GetFrame()->SendMessage(WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
        EXPECT_EQ(Take("DispatchCommand"), row.sent);
    }
    app->GetFrame()->SendMessage(WM_SETTINGCHANGE, 0x1234, 0); // another setting
    EXPECT_EQ(Take("DispatchCommand"), CallJournal{});
    app->ExitInstance();
}

// The view hands what the bridge gives it on the UI thread straight to the dispatch, and what another thread
// sends as messages, within the sender's call.
TEST_F(TovixApp, HandOffsRunOnTheUiThreadStraightThereAndAsMessagesFromAnother)
{
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    Take();
    // The counter goes in front of the view's procedure only after the start-up, whose own
    // messages are of no interest here.
    BridgeMessageCounter messages(app->GetFrame()->GetView().GetSafeHwnd());
    struct Row
    {
        bool uiThread;
        CallJournal dispatched;
        int messages;
    };
    // The chain's own command reaches the dispatch only from another thread: on the UI thread it runs there.
    const Row rows[] = {
        {true, {"DispatchCommand 0x123 5"}, 0},
        {false, {"DispatchCommand 0x123 5", "DispatchCommand 0x124"}, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.uiThread ? "the UI thread" : "a loading thread");
        // The counter runs on over both rows, so each row compares the difference.
        const int before = messages.count;
        struct Answers
        {
            // None of the expected answers is 0, so an answer that doesn't come back from the
            // other thread would be noticed.
            LRESULT command = 0, text = 0, posted = 0, offered = 0;
        } answers;
        // These four calls each cross to the UI thread as one message when made elsewhere, which
        // gives the 4 expected in the second row. On the UI thread the same calls need none.
        const auto handOff = [&answers]
        {
            MUIBridge& bridge = MUIBridge::GetInstance();
            answers.command = bridge.SendCommand(0x123, 5);
            answers.text = bridge.OpenUrl(u"ext:go:go:http://127.0.0.1/");
            answers.posted = bridge.SendPosted(nullptr, 0);
            answers.offered = OfferCommand(0x124, 0, nullptr); // the chain, reached from any thread
        };
        if (row.uiThread)
            handOff();
        else
            EXPECT_TRUE(tovix::test::RunOnAnotherThreadServing(handOff,
                                                               []
                                                               {
                                                                   tovix::screen::RunUntilIdle();
                                                                   Sleep(1);
                                                               }));
        EXPECT_EQ(answers.command, -1); // no listener took it
        // The text and the posted action answer 1 for having been handed over, in contrast to the
        // -1 of the two commands that no listener took.
        EXPECT_EQ(answers.text, 1);
        EXPECT_EQ(answers.posted, 1);
        EXPECT_EQ(answers.offered, -1);
        EXPECT_EQ(Take("DispatchCommand"), row.dispatched);
        EXPECT_EQ(Take("RunUrlCommand"), CallJournal{"RunUrlCommand ext:go:go:http://127.0.0.1/"});
        EXPECT_EQ(Take("DispatchPosted"), CallJournal{"DispatchPosted"});
        EXPECT_EQ(messages.count - before, row.messages);
    }
    app->ExitInstance();
}

TEST_F(TovixApp, TheRightSoftKeyHelpAndTheViewsTimersAreHandedOn)
{
    auto app = Start(u"");
    tovix::screen::RunUntilIdle();
    Take();
    app->GetFrame()->SendMessage(WM_COMMAND, 401);
    EXPECT_EQ(Take("DispatchCommand"), CallJournal{"DispatchCommand 0xA1B"});
    // The help message is given to the application's own translation, ahead of any window
    // procedure.
    MSG help = {app->GetFrame()->GetSafeHwnd(), WM_HELP, 0, 0, 0, {}};
    EXPECT_TRUE(app->PreTranslateMessage(&help));
    EXPECT_EQ(Take("RunUrlCommand"), CallJournal{"RunUrlCommand ext:page:help"});

    // a timer of the program-wide table fires through the view's window timer
    struct Counter : ITimerListener
    {
        int ticks = 0;
        // The answer is 1 after the first tick and 0 after the second, so the timer is told to go
        // on once and then to end.
        int OnTimer(UINT, INT_PTR) override { return ++ticks < 2 ? 1 : 0; }
    } counter;
    MAppTimerTable::GetInstance().PostListenerTimer(&counter, 1, 0);
    // Each round runs the queue, through which the timer fires; the 2000 rounds bound the wait if
    // it doesn't.
    for (int round = 0; round < 2000 && counter.ticks < 2; ++round)
    {
        tovix::screen::RunUntilIdle();
        Sleep(1);
    }
    EXPECT_EQ(counter.ticks, 2);
    app->ExitInstance();
}

// The Smartphone's half, run in a process of its own (the platform kind is asked once a process) when the
// test program is started again by the test below: a bit per check that passed.
int SmartphoneHalf()
{
    // The device comes from the environment that the parent test sets. The codes 100 and 101 for a
    // failed start lie above 15, the sum of all check bits, so they can't be mistaken for a
    // result.
    if (!tovix::profile::OpenDefaultDevice())
        return 100;
    CallJournal journal;
    RecordingBrowserUi ui(journal);
    // The thread has to be looking for the box before the start-up begins, because the warning
    // holds InitInstance until it is answered.
    BoxAnswer warning;
    UserSettings::GetInstance()->topPanel = 1;
    CTovixApp app(ui.Parts());
    if (!app.InitApplication() || !app.InitInstance())
        return 101;
    // The bits are 1 for the warning, 2 for the frame's place, 4 for the bars and 8 for the
    // foreground. A sum of 13, for example, tells the parent that only the frame's place was
    // wrong.
    int passed = warning.Shown() ? 1 : 0;
    RECT frame = {};
    app.GetFrame()->GetWindowRect(&frame);
    passed |= frame.top == 26 && frame.bottom == 320 ? 2 : 0; // below the tray's strip
    passed |=
        GetFullScreenState().taskBar && GetFullScreenState().startIcon ? 4 : 0; // not the Pocket PC's calls
    passed |= GetForegroundWindow() == app.GetFrame()->GetSafeHwnd() ? 8 : 0;
    app.ExitInstance();
    return passed;
}

// The program itself: its first paint runs the browser's start-up, which makes the temporary folder first.
TEST(TovixProgram, AHeadlessFirstStartRunsTheBrowsersStartUp)
{
    // A device of its own makes this a first start: the temporary folder can't be there from an
    // earlier test.
    const tovix::test::TempDir device;
    char* arguments[] = {const_cast<char*>(TOVIX_BINARY),
                         const_cast<char*>("--headless"),
                         const_cast<char*>("--device"),
                         const_cast<char*>(device.Path().c_str()),
                         const_cast<char*>("http://127.0.0.1:9/"),
                         nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, TOVIX_BINARY, nullptr, nullptr, arguments, environ), 0);
    const std::filesystem::path temp = device.File("root/Program Files/TOVIX/temp");
    int status = 0;
    // The wait ends with the folder or with the child's end, and this flag tells the two apart.
    bool exited = false;
    // a hang is a failure, not a wait without end
    tovix::test::WaitUntil(
        [&]
        { return std::filesystem::exists(temp) || (exited = waitpid(child, &status, WNOHANG) == child); });
    EXPECT_FALSE(exited);
    EXPECT_TRUE(std::filesystem::exists(temp));
    // A child that has ended was already collected by the waitpid above, so only a running one is
    // stopped. The second waitpid collects it, which leaves no dead process behind.
    if (!exited)
    {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
}

TEST(Smartphone, OtherProcessHalf)
{
    // The variable is set only by the test below, so in a normal run this one is skipped and
    // doesn't end the test program.
    if (!std::getenv("TOVIX_SMARTPHONE_HALF"))
        GTEST_SKIP() << "run by the tests of another process";
    // The process ends here with the bits as its status, in place of the test framework's own
    // result, which would only tell passed from failed.
    std::exit(SmartphoneHalf());
}

TEST_F(TovixApp, OnASmartphoneTheWarningShowsAndStartUpGoesOn)
{
    tovix::test::TempDir phone;
    // The phone's device is opened only to write the platform into its profile. This process then
    // goes back to the shared device, which the later tests need.
    ASSERT_TRUE(tovix::profile::OpenDevice(phone.Path()));
    ASSERT_TRUE(tovix::profile::SetString("device", "platform", "Smartphone"));
    ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));

    // The child is told to run just the one test, and finds its device and the permission to run
    // in the two variables.
    const pid_t child = tovix::test::StartThisProgram(
        "Smartphone.OtherProcessHalf", {"TOVIX_DEVICE=" + phone.Path(), "TOVIX_SMARTPHONE_HALF=1"});
    ASSERT_GT(child, 0);
    // All four bits together make 15, so one failed check, a failed start or a skipped half gives
    // another status.
    EXPECT_EQ(tovix::test::AwaitChild(child), 1 | 2 | 4 | 8);
}

} // namespace
