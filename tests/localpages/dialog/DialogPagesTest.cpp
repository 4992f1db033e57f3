// Dialog pages on the headless screen: the questions run their own loops on the test's thread while a second
// thread waits for the dialog through cross-thread commands (which the loop must still deliver) and answers
// it with taps and keys, as the user would.

#include "base/thread/MUIBridge.h"
#include "localpages/dialog/MDlgCmdListner.h"
#include "localpages/kit/MDlgButton.h"
#include "localpages/dialog/MDlgUINotify.h"
#include "localpages/dialog/MDlgWin.h"
#include "localpages/dialog/MShortKeyDlgPage.h"

#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"
#include "platform/imaging/PngReader.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/screen/Screen.h"
#include "platform/shell/FullScreen.h"
#include "render/skin/MSkin.h"
#include "contracts/MsgBoxParams.h"
#include "contracts/ShellCommands.h"
#include "tests/render/page/PageFixture.h"
#include "tests/support/Golden.h"
#include "contracts/WindowCommands.h"
#include "userdata/MShortKeyMap.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{
namespace
{

// Test-only commands the view answers on its thread: the screen point of button n of the upper dialog, when
// that dialog is the depth-th one (packed x | y << 16 | focused << 32), else -1.
constexpr UINT kButtonPoint = 0x7101;
// Runs the fixture's probe on the upper dialog when one is open (answers 1), else -1.
constexpr UINT kProbe = 0x7102;
// Closes the upper dialog without a choice: the user gave up waiting for it.
constexpr UINT kGiveUp = 0x7103;

UINT_PTR ButtonOf(int depth, int index)
{
    return static_cast<UINT_PTR>(depth << 8 | index);
}

// The user, on a thread of its own: waits for the dialog through cross-thread commands, then acts. A wait
// that runs out fails the test and closes the upper dialog, so that the question on the test's thread ends.
class User
{
public:
    explicit User(std::function<void()> script)
        : m_thread(
              [this, script = std::move(script)]
              {
                  script();
                  m_done = true;
              })
    {
    }
    // The test's thread goes on running what the user's thread sends it until the user is done.
    ~User()
    {
        MSG message;
        while (!m_done)
        {
            // runs what other threads send, and leaves a WM_QUIT (which passes every filter) to the test
            PeekMessageW(&message, nullptr, WM_USER + 900, WM_USER + 900, PM_NOREMOVE);
            std::this_thread::yield();
        }
        m_thread.join();
    }

    // The button's point, once it is shown (and focused, when asked), and its focus; nothing when it does not
    // show in time.
    static std::optional<POINT> WaitForButton(int depth, int index, bool focused = false,
                                              bool* isFocused = nullptr)
    {
        LRESULT point = -1;
        const bool shown = WaitFor(
            [&]
            {
                point = MUIBridge::GetInstance().SendCommand(kButtonPoint, ButtonOf(depth, index));
                return point != -1 && (!focused || (point >> 32));
            },
            "button " + std::to_string(index) + " of dialog " + std::to_string(depth) +
                (focused ? " focused" : ""));
        if (!shown)
            return std::nullopt;
        if (isFocused)
            *isFocused = (point >> 32) != 0;
        return POINT{static_cast<int>(point & 0xFFFF), static_cast<int>(point >> 16 & 0xFFFF)};
    }
    // A tap on a button that is not focused focuses it; the next one chooses it.
    static void TapButton(int depth, int index)
    {
        bool focused = false;
        const std::optional<POINT> point = WaitForButton(depth, index, false, &focused);
        if (!point)
            return;
        if (!focused)
        {
            screen::Tap(point->x, point->y);
            if (!WaitForButton(depth, index, true))
                return;
        }
        screen::Tap(point->x, point->y);
    }
    static void Probe()
    {
        WaitFor([] { return MUIBridge::GetInstance().SendCommand(kProbe, 0) != -1; }, "a dialog to probe");
    }

private:
    static bool WaitFor(const std::function<bool()>& done, const std::string& what)
    {
        if (WaitUntil(done))
            return true;
        ADD_FAILURE() << "the user waited in vain for " << what;
        MUIBridge::GetInstance().SendCommand(kGiveUp, 0);
        return false;
    }

    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

class DialogPagesThreads : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        onCommand = [this](MCommandRecord& record, LPARAM) { return OnViewCommand(record); };
        onUrl = [this](LPCWSTR text, LPARAM) { return listener.OnUrl(text, &caller); };
    }

    LRESULT OnViewCommand(MCommandRecord& record)
    {
        switch (record.command)
        {
        case kButtonPoint:
            return ButtonPoint(static_cast<int>(record.argument >> 8),
                               static_cast<int>(record.argument & 0xFF));
        case kGiveUp:
            return listener.OnUrl(u"ext:dlg:close:c", &caller);
        case kProbe:
            if (!listener.GetWindow())
                return -1;
            probe(*listener.GetWindow());
            return 1;
        case ShellCommand::kCloseNativePopups:
            return popupsAnswer;
        default:
            return listener.OnCommand(record.command, record.argument, &caller);
        }
    }

    LRESULT ButtonPoint(int depth, int index)
    {
        MDlgWin* window = listener.GetWindow();
        if (listener.GetDepth() != depth || !window || !window->GetSafeHwnd())
            return -1;
        MQZPage& page = *window->GetPage();
        int seen = 0;
        for (int i = 0; i < page.GetRegionCount(); ++i)
        {
            MRegion* region = page.GetRegion(i);
            if (!dynamic_cast<MDlgButton*>(region->GetControl()) || seen++ != index)
                continue;
            RECT onView;
            page.PageRectToScreen(onView, region->GetRect());
            RECT frame;
            GetWindowRect(window->GetSafeHwnd(), &frame);
            const RECT& area = window->GetPageArea();
            const int x = frame.left + area.left + (onView.left + onView.right) / 2;
            const int y = frame.top + area.top + (onView.top + onView.bottom) / 2;
            const LRESULT focused = page.GetFocusIndex() == i ? 1 : 0;
            return x | y << 16 | focused << 32;
        }
        return -1;
    }

    // Asks through the caller's sink, as a page would.
    LRESULT Ask(const WCHAR* text) { return caller.ExecuteUrl(text); }
    LRESULT ShowBox(const MsgBoxParams& params)
    {
        return caller.SendCommand(kMessageBoxButtonsCommand, ArgumentFor<kMessageBoxButtonsCommand>(&params));
    }

    MDlgCmdListner listener;
    // The asking window's sink: its commands and texts go through the view, as a browser window's do.
    MDlgUINotify caller{nullptr, nullptr};
    LRESULT popupsAnswer = -1;
    std::function<void(MDlgWin&)> probe = [](MDlgWin&) {};
};

} // namespace

TEST_F(DialogPagesThreads, AYesNoQuestionAnswersTheTappedButtonsCommand)
{
    const struct
    {
        const WCHAR* text;
        int button;
        LRESULT answer;
    } cases[] = {
        {u"ext:dlg:yesno:?title=%D0%92%D0%BE%D0%BF%D1%80%D0%BE%D1%81&msg=Quit%3F", 0, DialogAnswer::kYes},
        {u"ext:dlg:yesno:?title=Q&msg=Quit%3F", 1, DialogAnswer::kNo},
        {u"ext:dlg:yesno:", 1, DialogAnswer::kNo},
    };
    for (const auto& c : cases)
    {
        User user([&] { User::TapButton(1, c.button); });
        EXPECT_EQ(Ask(c.text), c.answer) << Utf8(CString(c.text));
        EXPECT_FALSE(listener.IsOpen());
    }
}

// The digit keys 8 and 2 move the focus down and up as the arrows do.
TEST_F(DialogPagesThreads, KeysMoveTheFocusAndEnterChooses)
{
    User user(
        []
        {
            User::WaitForButton(1, 0, true);
            screen::PressKey('8');
            User::WaitForButton(1, 1, true);
            screen::PressKey('8');
            User::WaitForButton(1, 2, true);
            screen::PressKey('2');
            User::WaitForButton(1, 1, true);
            screen::PressKey(VK_RETURN);
        });
    const MsgBoxButton buttons[] = {{u"Один", 0x10}, {u"Два", 0x20}, {u"Три", 0x30}};
    EXPECT_EQ(ShowBox(MsgBoxParams{u"Ключи", nullptr, buttons, 3}), 1);
}

TEST_F(DialogPagesThreads, AMessageBoxAnswersTheIndexAndSitsAtTheBottom)
{
    const MsgBoxButton buttons[] = {{u"A", 1}, {u"B", 2}, {u"C", 3}, {u"D", 4}};
    const MsgBoxParams params{u"Выбор", u"Какой?", buttons, 4};
    RECT area = {};
    RECT client = {};
    int zonesAndContent = 0;
    probe = [&](MDlgWin& window)
    {
        area = window.GetPageArea();
        window.GetClientRect(&client);
        MQZPage& page = *window.GetPage();
        zonesAndContent = page.GetViewRect().top + std::min(page.GetContentHeight(), int(client.bottom));
    };
    for (int index = 0; index < 4; ++index)
    {
        User user(
            [index]
            {
                User::Probe();
                User::TapButton(1, index);
            });
        EXPECT_EQ(ShowBox(params), index);
    }
    EXPECT_EQ(area.bottom, client.bottom);
    EXPECT_EQ(area.bottom - area.top, zonesAndContent + 12);
}

TEST_F(DialogPagesThreads, ABoxWithoutButtonsStillHasOk)
{
    const MsgBoxButton buttons[] = {{u"A", 1}};
    std::string shown;
    probe = [&](MDlgWin& window) { shown = Dump(*window.GetPage()); };
    // No buttons, or buttons counted as none.
    for (const MsgBoxButton* given : {static_cast<const MsgBoxButton*>(nullptr), buttons})
    {
        User user(
            []
            {
                User::Probe();
                User::TapButton(1, 0);
            });
        EXPECT_EQ(ShowBox(MsgBoxParams{nullptr, u"Готово", given, 0}), 0);
        EXPECT_NE(shown.find("\"ОК\""), std::string::npos) << shown;
        EXPECT_EQ(shown.find("\"A\""), std::string::npos) << shown;
    }
}

TEST_F(DialogPagesThreads, NothingShowsWhileAPopupClaimsTheScreenOrWithoutARecord)
{
    popupsAnswer = 1;
    const MsgBoxButton buttons[] = {{u"A", 1}};
    EXPECT_EQ(ShowBox(MsgBoxParams{nullptr, nullptr, buttons, 1}), -1);
    EXPECT_EQ(Ask(u"ext:dlg:yesno:"), -1);
    EXPECT_EQ(Ask(u"ext:dlg:shortcuthelp"), -1);
    popupsAnswer = -1;
    EXPECT_EQ(caller.SendCommand(kMessageBoxButtonsCommand, 0), -1);
    EXPECT_EQ(listener.OnUrl(u"ext:dlg:yesno:", nullptr), -1);
    EXPECT_FALSE(listener.IsOpen());
}

TEST(DialogClose, TheArgumentChoosesTheAnswerAndIsKeptWithoutADialog)
{
    MDlgCmdListner listener;
    const struct
    {
        const WCHAR* text;
        LRESULT answer;
    } cases[] = {
        {u"ext:dlg:close:c", DialogAnswer::kNo},  {u"ext:dlg:close:n", DialogAnswer::kDone},
        {u"ext:dlg:close:y", DialogAnswer::kYes}, {u"ext:dlg:close:x", DialogAnswer::kYes},
        {u"ext:dlg:close", DialogAnswer::kYes},   {u"ext:dlg:close:", DialogAnswer::kYes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listener.OnUrl(c.text, nullptr), c.answer) << Utf8(CString(c.text));
    EXPECT_EQ(listener.OnUrl(u"ext:dlg:other", nullptr), -1);
    EXPECT_EQ(listener.OnUrl(u"ext:script:close:0", nullptr), -1); // no dialog page is current
    EXPECT_EQ(listener.OnUrl(u"EXT:dlg:close", nullptr), -1);
    EXPECT_EQ(listener.OnCommand(ShellCommand::kDialogPageOpen, 0, nullptr), -1);
}

TEST_F(DialogPagesThreads, TheOpenQuestionIsReportedAndTheWindowFollowsTheView)
{
    LRESULT openDuring = 0;
    RECT frame = {};
    probe = [&](MDlgWin& window)
    {
        openDuring = listener.OnCommand(ShellCommand::kDialogPageOpen, 0, nullptr);
        MoveWindow(m_view, 0, 20, 240, 300, TRUE);
        EXPECT_EQ(listener.OnCommand(ShellCommand::kViewResized, 0, nullptr), -1);
        GetWindowRect(window.GetSafeHwnd(), &frame);
    };
    User user(
        []
        {
            User::Probe();
            User::TapButton(1, 0);
        });
    EXPECT_EQ(Ask(u"ext:dlg:yesno:?msg=Hi"), DialogAnswer::kYes);
    EXPECT_EQ(openDuring, 1);
    EXPECT_EQ(frame.top, 22);
    EXPECT_EQ(frame.bottom, 320);
    EXPECT_EQ(listener.OnCommand(ShellCommand::kDialogPageOpen, 0, nullptr), -1);
}

TEST_F(DialogPagesThreads, TapsQueuedForTheViewDuringTheDialogAreDropped)
{
    probe = [&](MDlgWin&)
    {
        PostMessageW(m_view, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
        PostMessageW(m_view, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        PostMessageW(m_view, WM_USER + 1, 0, 0);
    };
    User user(
        []
        {
            User::Probe();
            User::TapButton(1, 1);
        });
    EXPECT_EQ(Ask(u"ext:dlg:yesno:"), DialogAnswer::kNo);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_TRUE(PeekMessageW(&message, m_view, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}

// A question asked from another thread while the user is being asked runs above the first one and never
// dismisses it: each asker gets the answer to its own question.
TEST_F(DialogPagesThreads, AQuestionFromAnotherThreadRunsAboveTheOpenOne)
{
    LRESULT innerAnswer = 0;
    const MsgBoxButton buttons[] = {{u"Сеть", 7}, {u"Нет", 8}};
    const MsgBoxParams network{u"Подключение", nullptr, buttons, 2};
    {
        User asker(
            [&]
            {
                User::WaitForButton(1, 0);
                innerAnswer = MUIBridge::GetInstance().SendCommand(
                    kMessageBoxButtonsCommand, ArgumentFor<kMessageBoxButtonsCommand>(&network));
            });
        User user(
            []
            {
                User::TapButton(2, 1);
                User::TapButton(1, 0);
            });
        EXPECT_EQ(Ask(u"ext:dlg:yesno:?msg=Quit"), DialogAnswer::kYes);
    }
    EXPECT_EQ(innerAnswer, 1);
    EXPECT_FALSE(listener.IsOpen());
}

TEST_F(DialogPagesThreads, ADestroyedWindowOrTheProgramsEndAnswersNoChoice)
{
    probe = [](MDlgWin& window) { DestroyWindow(window.GetSafeHwnd()); };
    {
        User user(User::Probe);
        EXPECT_EQ(Ask(u"ext:dlg:yesno:"), -1);
    }
    EXPECT_FALSE(listener.IsOpen());
    EXPECT_EQ(listener.OnUrl(u"ext:script:close:0", nullptr), -1);

    probe = [](MDlgWin&) { PostQuitMessage(5); };
    {
        User user(User::Probe);
        EXPECT_EQ(Ask(u"ext:dlg:shortcuthelp"), -1);
    }
    MSG message = {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
    {
    }
    EXPECT_EQ(message.message, UINT{WM_QUIT}) << "the program's own loop must end too";
    EXPECT_EQ(message.wParam, 5u);
}

TEST_F(DialogPagesThreads, TheShortKeyHelpListsElevenKeysAndClosesWithDone)
{
    std::string shown;
    probe = [&](MDlgWin& window)
    {
        MQZPage& page = *window.GetPage();
        shown = Dump(page) + Utf8(page.DumpZones());
    };
    User user(
        []
        {
            User::Probe();
            User::TapButton(1, 0);
        });
    EXPECT_EQ(Ask(u"ext:dlg:shortcuthelp"), DialogAnswer::kDone);
    EXPECT_NE(shown.find("*:"), std::string::npos);
    EXPECT_EQ(shown.find("#:"), std::string::npos);
    EXPECT_TRUE(MatchesGoldenText(shown, "shortkey-help.txt"));
}

// The short-key help built as a page of its own.
class ShortKeyHelp : public PageFixture
{
};

// Its header names the hot key by its digit when it is "0", "1" or "3", else as "#".
TEST_F(ShortKeyHelp, TheHeaderNamesTheHotKey)
{
    MShortKeyMap& keys = *MShortKeyMap::GetInstance();
    const int kept = keys.hotKey;
    const struct
    {
        int hotKey;
        const char* shown;
    } rows[] = {{0, "0"}, {1, "1"}, {3, "3"}, {2, "#"}, {11, "#"}, {-1, "#"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.hotKey);
        keys.hotKey = row.hotKey;
        const zentlib::RefPtr<MQZPage> page =
            MLocalPage::CreatePage(std::make_unique<MShortKeyDlgPage>(), u"ext:dlg:shortcuthelp", nullptr);
        const std::string dump = Dump(*page.Get());
        EXPECT_NE(dump.find("\"Отдельный\""), std::string::npos);
        EXPECT_NE(dump.find("\"" + std::string(row.shown) + "\""), std::string::npos) << dump;
        EXPECT_NE(dump.find("\"Комбинация клавиш" + std::string(row.shown) + "\""), std::string::npos);
    }
    keys.hotKey = kept;
}

TEST_F(DialogPagesThreads, AShownQuestionLooksAsBefore)
{
    const std::string shot = ::testing::TempDir() + "dialog-yesno.png";
    std::string shown;
    probe = [&](MDlgWin& window)
    {
        MQZPage& page = *window.GetPage();
        shown = Dump(page) + Utf8(page.DumpZones());
        window.RepaintNow();
        EXPECT_TRUE(screen::Snapshot(shot));
    };
    User user(
        []
        {
            User::Probe();
            User::TapButton(1, 0);
        });
    EXPECT_EQ(Ask(u"ext:dlg:yesno:?title=%D0%92%D1%8B%D1%85%D0%BE%D0%B4&msg=Quit%20now%3F"),
              DialogAnswer::kYes);
    EXPECT_TRUE(MatchesGoldenText(shown, "dialog-yesno.txt"));
    EXPECT_TRUE(MatchesGoldenPicture(shot, "dialog-yesno.png", tovix::imaging::ReadPng));
}

// A message box wipes in from below on its first paint, for the page-switch time; the short-key help, which
// fills its window, shows at once.
TEST_F(DialogPagesThreads, AMessageBoxWipesInOnItsFirstPaint)
{
    UserSettings& settings = *UserSettings::GetInstance();
    const int keptSpeed = settings.switchSpeed;
    settings.switchSpeed = 80;
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    // Virtual ms: the wipe's frames of an eighth of the time and 10 ms each, seven or eight as the height
    // divides.
    constexpr ULONGLONG kFrame = 80 / 8 + 10;
    const struct
    {
        const WCHAR* text;
        ULONGLONG least;
        ULONGLONG most;
    } cases[] = {{u"ext:dlg:yesno:?msg=Wiped", 7 * kFrame, 8 * kFrame}, {u"ext:dlg:shortcuthelp", 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Utf8(CString(c.text)));
        const ULONGLONG start = clock.Ticks();
        ULONGLONG shown = 0;
        probe = [&](MDlgWin&) { shown = clock.Ticks(); };
        User user(
            []
            {
                User::Probe();
                User::TapButton(1, 0);
            });
        Ask(c.text);
        EXPECT_GE(shown - start, c.least);
        EXPECT_LE(shown - start, c.most);
    }
    settings.switchSpeed = static_cast<std::uint16_t>(keptSpeed);
}

// A skin that gives pages its own text colours leaves a dialog page's alone, and keeps doing so for pages.
TEST_F(DialogPagesThreads, TheSkinsPageTextColoursStayOffTheDialogPage)
{
    MSkin& skin = *MSkin::GetCurrent();
    ASSERT_NE(skin.GetPageTextColor(), skin.dialog.text);
    std::vector<std::vector<std::uint32_t>> shown;
    probe = [&](MDlgWin& window)
    {
        window.RepaintNow();
        shown.push_back(screen::Pixels());
    };
    for (const bool overrides : {false, true})
    {
        skin.SetPageTextColorOverride(overrides);
        User user(
            []
            {
                User::Probe();
                User::TapButton(1, 0);
            });
        Ask(u"ext:dlg:yesno:?title=T&msg=Coloured%20words");
        EXPECT_EQ(skin.OverridesPageTextColors(), overrides);
    }
    skin.SetPageTextColorOverride(false);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0] == shown[1]);
}

// On a Pocket PC later than 2003 a dialog closes the input panel and hides its button.
TEST_F(DialogPagesThreads, ADialogHidesTheInputPanelOnALaterPocketPc)
{
    ASSERT_EQ(GetPlatformKind(), 2);
    WNDCLASSW buttonClass{};
    buttonClass.lpfnWndProc = DefWindowProcW;
    buttonClass.lpszClassName = u"MS_SIPBUTTON";
    RegisterClassW(&buttonClass);
    const HWND button = CreateWindowExW(0, u"MS_SIPBUTTON", u"", WS_POPUP | WS_VISIBLE, 200, 300, 20, 20,
                                        nullptr, nullptr, nullptr, nullptr);
    SipShowIM(SIPF_ON);
    SIPINFO panel = {};
    panel.cbSize = sizeof(SIPINFO);
    bool buttonShown = true;
    probe = [&](MDlgWin&)
    {
        SipGetInfo(&panel);
        buttonShown = IsWindowVisible(button);
    };
    User user(
        []
        {
            User::Probe();
            User::TapButton(1, 0);
        });
    Ask(u"ext:dlg:yesno:");
    EXPECT_EQ(panel.fdwFlags & SIPF_ON, 0u);
    EXPECT_FALSE(buttonShown);
    DestroyWindow(button);
}

} // namespace tovix::test
