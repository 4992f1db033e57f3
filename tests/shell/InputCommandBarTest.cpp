// The text-input command bar on a Smartphone: the frame's own, the edit box's second one, their menu bar's
// items and the soft keys' hot keys. The Smartphone tests run in a process of their own, because the platform
// kind is asked once a process.
#include "shell/CInputCommandBar.h"

#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"
#include "shell/CMainFrame.h"
#include "shell/CTovixApp.h"
#include "shell/MCmdEngine.h"
#include "shell/MWinEditCmdListener.h"
#include "render/zone/IDisplayZone.h"
#include "render/zone/MWindowView.h"
#include "contracts/MEditBoxRequest.h"
#include "tests/shell/CancelledDialogs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingBrowserUi.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "tests/support/RecordingChrome.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/Screen.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace tovix::test
{
namespace
{

// The variable's presence alone tells the two processes apart: the last test sets it on the
// child's command line, and the fixture's SetUp and that same test read it.
constexpr char kSmartphoneProcess[] = "TOVIX_SHELL_SMARTPHONE";

// Runs a step when the chain is offered the soft-key command, once.
class SoftKeyHook : public ICmdListener
{
public:
    // AddListener without its second argument appends, so the hook is asked after the listeners
    // already in the chain and sees the command only if none of them takes it.
    explicit SoftKeyHook(std::function<void()> step) : m_step(std::move(step))
    {
        MCmdEngine::GetInstance().AddListener(this);
    }
    // The chain keeps a plain pointer to the hook, which lives on a test's stack, so it has to
    // come out before it goes.
    ~SoftKeyHook() override { MCmdEngine::GetInstance().RemoveListener(this); }
    LRESULT OnCommand(UINT command, UINT_PTR, IUINotify*) override
    {
        // The step is moved out and m_step emptied before the call, so a soft-key command that the
        // step itself causes finds no step and cannot recurse.
        if (command == IDisplayZone::kKeyUp && m_step)
            std::exchange(m_step, nullptr)();
        // -1 means not taken, so watching the command does not change where it goes next.
        return -1;
    }

private:
    std::function<void()> m_step;
};

// Starts a whole application for each test and compares what reaches the recorded dispatch.
// Without the environment variable each test is skipped, so an ordinary run of the test program
// never fixes the platform kind at Smartphone.
class InputCommandBarOnASmartphone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv(kSmartphoneProcess))
            GTEST_SKIP() << "run by InputCommandBar.RunsOnASmartphoneInAProcessOfItsOwn";
        // asked before anything else asks: the answer is kept for the process
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        // Has to be written before GetPlatformKind below, whose first answer holds for the rest of
        // the process.
        ASSERT_TRUE(tovix::profile::SetString("device", "platform", "Smartphone"));
        ASSERT_TRUE(tovix::profile::SetString("servers", "portal", "127.0.0.1:9"));
        ASSERT_EQ(GetPlatformKind(), 4);
        UserSettings::GetInstance()->topPanel = 0;
        m_app = std::make_unique<CTovixApp>(m_ui.Parts());
        m_app->m_lpCmdLine = u"";
        // Made after the application, because the box put in place last is the one that answers,
        // and before InitInstance, because the warning comes during startup. One IDOK is scripted
        // for the one box expected.
        m_boxes = std::make_unique<ScriptedMessageBoxes>(std::vector<int>{IDOK}); // over the app's own
        ASSERT_TRUE(m_app->InitApplication());
        ASSERT_TRUE(m_app->InitInstance());
        EXPECT_EQ(m_boxes->Shown().size(), 1u);
        // Startup leaves messages and journal lines of its own. They are run and cleared here, or
        // the first TakeDispatched of a test would report them.
        tovix::screen::RunUntilIdle();
        m_journal.clear();
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown after a skipped or failed SetUp too, and then there may be no
        // application.
        if (m_app)
            m_app->ExitInstance();
    }

    CInputCommandBar& Bar() { return m_app->GetFrame()->GetInputBar(); }

    // The message loop's pre-translation of a hot key that went to the bar.
    BOOL HotKey(UINT key, UINT modifiers)
    {
        // Built by hand instead of posted, so the test sees the pre-translation's own answer. As
        // in a real WM_HOTKEY, the low word of lParam holds the modifiers and the high word the
        // key.
        MSG message = {Bar().GetSafeHwnd(), WM_HOTKEY, 0, MAKELPARAM(modifiers, key), 0, {}};
        return m_app->PreTranslateMessage(&message);
    }

    // The application's loop over what the thread has now.
    void RunAppMessages()
    {
        MSG message;
        // PeekMessage ends the loop once the queue is empty, where GetMessage would block. A
        // message that the pre-translation takes is not dispatched.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (!m_app->PreTranslateMessage(&message))
                DispatchMessageW(&message);
    }

    static void RunMessagesOf(HWND window)
    {
        // The window filter leaves messages for other windows queued, which lets a test see
        // whether a handler removed them.
        MSG message;
        while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // The dispatch's calls since the last time.
    CallJournal TakeDispatched()
    {
        // Commands may be posted and not sent, so the queue is run before the journal is read.
        // Lines of other calls are dropped, and the clearing makes every call report only what is
        // new.
        tovix::screen::RunUntilIdle();
        CallJournal taken;
        for (const std::string& line : m_journal)
            if (line.rfind("DispatchCommand", 0) == 0)
                taken.push_back(line);
        m_journal.clear();
        return taken;
    }

    TempDir m_device;
    // The order of the members matters: m_ui writes into m_journal, m_app uses the parts of m_ui,
    // and m_boxes lies over the application's own boxes. Destruction runs backwards, so each goes
    // before what it rests on.
    CallJournal m_journal;
    RecordingBrowserUi m_ui{m_journal};
    std::unique_ptr<CTovixApp> m_app;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes; // the Smartphone warning
};

TEST_F(InputCommandBarOnASmartphone, ASoftKeyPressGoesOutOnceAndNotAgainOnRelease)
{
    ASSERT_NE(Bar().GetSafeHwnd(), nullptr) << "the frame carries the bar";
    EXPECT_EQ(Bar().GetParent(), m_app->GetFrame()->GetSafeHwnd());
    ASSERT_NE(Bar().GetMenuBar(), nullptr);

    EXPECT_FALSE(HotKey(VK_F1, 0)) << "the hot key goes on to its window";
    // The argument is the virtual key: 112 is VK_F1 (0x70) and 113 is VK_F2.
    EXPECT_EQ(TakeDispatched(), CallJournal{"DispatchCommand 0xA04 112"});
    EXPECT_FALSE(HotKey(VK_F1, MOD_KEYUP));
    EXPECT_EQ(TakeDispatched(), CallJournal{});
    // Press and release both come before the journal is read, so a command sent on release would
    // show up as a second line.
    HotKey(VK_F2, 0);
    HotKey(VK_F2, MOD_KEYUP);
    EXPECT_EQ(TakeDispatched(), CallJournal{"DispatchCommand 0xA04 113"});
    HotKey(VK_UP, 0);
    EXPECT_EQ(TakeDispatched(), CallJournal{}) << "only the soft keys";

    // the screen's soft key reaches the bar through the message loop: one command a press
    ASSERT_TRUE(tovix::screen::PressKey(VK_F2));
    RunAppMessages();
    EXPECT_EQ(TakeDispatched(), CallJournal{"DispatchCommand 0xA04 113"});

    // a press that reaches the bar while its soft-key command still runs is not sent again
    SoftKeyHook pressAgain([&] { HotKey(VK_F2, 0); });
    // While the F1 command is being offered, the hook presses F2. Only 112 may come out; a 113
    // beside it would mean the nested press was sent as well.
    HotKey(VK_F1, 0);
    EXPECT_EQ(TakeDispatched(), CallJournal{"DispatchCommand 0xA04 112"});
}

TEST_F(InputCommandBarOnASmartphone, TheMenuBarsItemsPostTheirCommandsAndPensEndThePenTracking)
{
    struct Row
    {
        WPARAM command;
        CallJournal dispatched;
    };
    // The low word of wParam is the item and the high word the notification code. MAKEWPARAM(439,
    // 1) is 65975, so a handler that looked only at the low word would wrongly send 0x605 for it.
    const Row rows[] = {
        {401, {"DispatchCommand 0x171A"}},
        {439, {"DispatchCommand 0x605"}},
        {440, {"DispatchCommand 0x607"}},
        {441, {"DispatchCommand 0x642"}},
        {438, {}},
        {MAKEWPARAM(439, 1), {}}, // a notification
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        Bar().SendMessage(WM_COMMAND, row.command);
        EXPECT_EQ(TakeDispatched(), row.dispatched);
    }

    // a pen lifted on the right half of the edit box's menu bar (the frame's takes no room) ends the input
    // and drops the view's pending key releases
    CancelledDialogs dialogs;
    MWinEditCmdListener listener(dialogs);
    listener.OnCommand(EditBoxCommand::kInputBar, 1, nullptr);
    ASSERT_NE(listener.GetInputBar(), nullptr);
    // Throws away whatever showing the second bar dispatched, so the comparison below sees the
    // pen's command alone.
    TakeDispatched();
    const HWND view = m_app->GetFrame()->GetView().GetSafeHwnd();
    const HWND menuBar = listener.GetInputBar()->GetMenuBar();
    RECT client = {};
    GetClientRect(menuBar, &client);
    // Five pixels in from the right edge at half the height is well inside the right half. The bar
    // of the edit box is used because the frame's has no width to hit.
    SendMessageW(menuBar, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 5, client.bottom / 2));
    // The key release is queued for the view before the bar's own messages run. RunMessagesOf does
    // not dispatch it, so if it is gone afterwards, the bar's handling removed it.
    PostMessageW(view, WM_KEYUP, VK_F2, 0);
    RunMessagesOf(listener.GetInputBar()->GetSafeHwnd());
    MSG pending;
    // PM_NOREMOVE only looks, and the filter admits nothing but WM_KEYUP for the view.
    EXPECT_FALSE(PeekMessageW(&pending, view, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
    EXPECT_EQ(TakeDispatched(), CallJournal{"DispatchCommand 0x171A"});

    MSG pen = {Bar().GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0, 0, {}};
    // FALSE lets the pen message go on to its window; the command is sent in addition to it.
    EXPECT_FALSE(Bar().PreTranslateMessage(&pen));
    EXPECT_EQ(TakeDispatched(), CallJournal{"DispatchCommand 0xA09"});
    listener.OnCommand(EditBoxCommand::kInputBar, 0, nullptr);
}

TEST_F(InputCommandBarOnASmartphone, TheFramesMenuBarTakesNoRoomAndTheInputPanelTakesTheTabBars)
{
    RECT bar = {};
    GetWindowRect(Bar().GetMenuBar(), &bar);
    EXPECT_EQ(bar.right - bar.left, 0) << "the program's own soft-key bar labels the keys";
    EXPECT_EQ(bar.top, 320);

    RecordingChrome chrome;
    auto tabBar = zentlib::MakeRef<MWindowView>();
    // The chrome gets a plain pointer, while the local reference keeps the tab bar alive through
    // the loop.
    chrome.tabBar = tabBar.Get();
    UserSettings* settings = UserSettings::GetInstance();
    struct Row
    {
        BYTE topPanel;
        BYTE inputPanel;
        bool tabBarShown; // the tab bar made hidden before
        int frameTop;
    };
    // The input panel decides both results: with it on, the tab bar stays hidden and the frame
    // starts at 26, leaving 320 - 26 = 294 rows; with it off, the tab bar comes back and the frame
    // has all 320. The third row shows that topPanel 1 changes nothing while the panel is on.
    for (const Row& row : {Row{0, 1, false, 26}, Row{0, 0, true, 0}, Row{1, 1, false, 26}})
    {
        SCOPED_TRACE(std::to_string(row.topPanel) + " " + std::to_string(row.inputPanel));
        settings->topPanel = row.topPanel;
        settings->inputPanelButton = row.inputPanel;
        // Hidden before each row, so a visible tab bar can only be the work of ApplyScreenMode.
        tabBar->SetVisible(false);
        m_app->GetFrame()->ApplyScreenMode();
        EXPECT_EQ(tabBar->IsVisible(), row.tabBarShown);
        RECT frame = {};
        m_app->GetFrame()->GetWindowRect(&frame);
        EXPECT_EQ(frame.top, row.frameTop) << "the task bar's strip above";
        EXPECT_EQ(frame.bottom, 320);
    }
    // The settings object is shared by the tests of this process, and SetUp itself puts back only
    // topPanel.
    settings->topPanel = 0;
    settings->inputPanelButton = 0;
}

TEST_F(InputCommandBarOnASmartphone, AnOpenEditBoxHasASecondBarOnTheFrameUntilItCloses)
{
    CancelledDialogs dialogs;
    MWinEditCmdListener listener(dialogs);
    listener.OnCommand(EditBoxCommand::kInputBar, 1, nullptr);
    CInputCommandBar* bar = listener.GetInputBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetParent(), m_app->GetFrame()->GetSafeHwnd());
    // The window handle is kept because the second show below replaces the bar: from then on the
    // old pointer must not be used, but IsWindow can still be asked about the handle.
    const HWND menuBar = bar->GetMenuBar();
    EXPECT_NE(menuBar, nullptr);
    EXPECT_NE(Bar().GetSafeHwnd(), nullptr) << "the frame keeps its own";
    EXPECT_EQ(UserSettings::GetInstance()->inputPanelButton, 1);

    listener.OnCommand(EditBoxCommand::kInputBar, 1, nullptr);
    EXPECT_FALSE(IsWindow(menuBar)) << "a second show makes the bar anew";
    ASSERT_NE(listener.GetInputBar(), nullptr);

    const HWND last = listener.GetInputBar()->GetSafeHwnd();
    listener.OnCommand(EditBoxCommand::kInputBar, 0, nullptr);
    EXPECT_EQ(listener.GetInputBar(), nullptr);
    EXPECT_FALSE(IsWindow(last));
    EXPECT_EQ(UserSettings::GetInstance()->inputPanelButton, 0);
}

TEST(InputCommandBar, RunsOnASmartphoneInAProcessOfItsOwn)
{
    // Keeps a process that already has the variable set from starting another one.
    if (std::getenv(kSmartphoneProcess))
        GTEST_SKIP() << "this is the Smartphone's process";
    // Starts as a failure, so a status that was never filled in cannot pass for success.
    int status = -1;
    const std::string output =
        RunCommand(std::string(kSmartphoneProcess) + "=1 /proc/" + std::to_string(getpid()) +
                       "/exe --gtest_filter='InputCommandBarOnASmartphone.*' 2>&1",
                   status);
    EXPECT_EQ(status, 0) << output;
    // Skipped tests also leave the exit status at 0, so the number passed is checked too. It has
    // to change whenever a test is added to the fixture or removed.
    EXPECT_NE(output.find("[  PASSED  ] 4 tests"), std::string::npos) << output;
}

} // namespace
} // namespace tovix::test
