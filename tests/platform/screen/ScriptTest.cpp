#include "platform/screen/Script.h"

#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Kernel.h"
#include "platform/screen/Screen.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Kind = tovix::screen::ScriptStep::Kind;

std::vector<tovix::screen::ScriptStep> Read(const std::string& script)
{
    std::vector<tovix::screen::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(tovix::screen::ReadScript(script, steps, error)) << error;
    return steps;
}

// One letter a step (d down, m move, u up, k key, < key down, > key up, t text, w wait, s shot, i idle, T tap
// on a text, W wait for a text), a "+" after
// the parts that continue a gesture, the line number after each line's first step.
std::string Steps(const std::string& script)
{
    std::vector<tovix::screen::ScriptStep> steps;
    std::string error;
    if (!tovix::screen::ReadScript(script, steps, error))
        return error;
    std::string out;
    for (const auto& step : steps)
    {
        static const char* const letters = "dmuk<>twsiTW";
        out += letters[static_cast<int>(step.kind)];
        out += step.continues ? "+" : std::to_string(step.line);
    }
    return out;
}

TEST(ScriptLines, EachFormReadsAsItsStepsAndAnyOtherLineIsNamed)
{
    struct Case
    {
        const char* script;
        const char* steps;
    };
    const Case cases[] = {
        {"tap 1 2\n", "d1u+"},
        {"tap \"OK\"\n", "T1"},
        {"hold 1 2\nhold 1 2 30\n", "d1w+u+d2w+u+"},
        {"# note\n\nkey down\nkey F1 500\n", "k3<4w+>+"},
        {"type \"да\"\ntext a b\nidle\nwait 5\nwait \"Выход?\"\nshot /tmp/a.png\n", "t1t2i3w4W5s6"},
        {"drag 0 0 8 8\n", "d1m+m+m+m+m+m+m+m+u+"},
        {"tap 1\n", "line 1: not a step: tap 1"},
        {"idle\nkey NOPE\n", "line 2: not a step: key NOPE"},
        {"wait \"open\n", "line 1: not a step: wait \"open"},
        {"tap \"\"\n", "line 1: not a step: tap \"\""},
        {"idle now\n", "line 1: not a step: idle now"},
        {"key UP 5 6\n", "line 1: not a step: key UP 5 6"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Steps(test.script), test.steps) << test.script;
}

TEST(ScriptLines, ADragAcrossTheWholeRangeMovesInEvenStepsBetweenItsEnds)
{
    const std::vector<tovix::screen::ScriptStep> steps = Read("drag -2147483648 5 2147483647 -7\n");
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps.front().x, -2147483647 - 1);
    EXPECT_EQ(steps.back().x, 2147483647);
    EXPECT_EQ(steps.back().y, -7);
    EXPECT_EQ(steps[1].x, -1610612737); // an eighth of the way
    for (size_t index = 1; index + 1 < steps.size(); index++)
        EXPECT_GT(steps[index].x, steps[index - 1].x) << index;
    EXPECT_EQ(steps[8].x, steps.back().x) << "the last move reaches the end";
}

std::vector<std::string> g_keys;

LRESULT KeyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        g_keys.push_back("down " + std::to_string(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

class PlayedScript : public tovix::test::DeviceFolderTest
{
protected:
    void TearDown() override
    {
        if (m_window)
            DestroyWindow(m_window);
        // the script's end, should it not have come, and the WM_QUIT it leaves
        for (int round = 0; round < 100 && tovix::screen::IsScriptPlaying(); ++round)
            tovix::screen::RunUntilIdle();
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        tovix::screen::Stop();
    }

    HWND MakeWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = KeyProcedure;
        windowClass.lpszClassName = u"ScriptTest";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, u"ScriptTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                   nullptr, nullptr, nullptr);
        SetFocus(m_window);
        return m_window;
    }

    HWND m_window = nullptr;
};

TEST_F(PlayedScript, AMessageBoxIsAnsweredByTheTextOfItsButton)
{
    const HWND owner = MakeWindow();
    ASSERT_TRUE(tovix::screen::PlayScript(Read("wait \"Выйти?\"\ntap \"Отмена\"\n"), "", nullptr));

    EXPECT_EQ(MessageBoxW(owner, u"Выйти?", u"Вопрос", MB_OKCANCEL), IDCANCEL);
}

TEST_F(PlayedScript, AWaitEndsInALoopThatTakesOnlyOneWindowsMessages)
{
    g_keys.clear();
    const HWND window = MakeWindow();
    constexpr UINT_PTR kGiveUp = 1;
    SetTimer(window, kGiveUp, 10000, nullptr); // only should the wait never end
    ASSERT_TRUE(tovix::screen::PlayScript(Read("wait 20\nkey RETURN\n"), "", nullptr));

    MSG message{};
    while (g_keys.empty() && GetMessageW(&message, window, 0, 0) > 0 && message.message != WM_TIMER)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    EXPECT_EQ(g_keys, std::vector<std::string>{"down 13"});
    KillTimer(window, kGiveUp);
}
// Runs what other threads send to this one's windows (a filter that nothing posted passes).
void ServeSentMessages()
{
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER + 900, WM_USER + 900, PM_REMOVE);
    Sleep(1);
}

// Runs the thread's messages for the milliseconds (a thread timer); true when WM_QUIT ended them first.
bool QuitWithin(UINT milliseconds)
{
    const UINT_PTR pause = SetTimer(nullptr, 0, milliseconds, nullptr);
    MSG message{};
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0 &&
           !(message.message == WM_TIMER && !message.hwnd && message.wParam == pause))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    KillTimer(nullptr, pause);
    return got == 0;
}

TEST_F(PlayedScript, TheEndWaitsForRestSoThatTheShotShowsWhatTheLastLineStarted)
{
    g_keys.clear();
    MakeWindow();
    const std::string shot = Host("shot.png");
    // The key starts something that keeps the program busy until the test says it ended.
    ASSERT_TRUE(tovix::screen::PlayScript(Read("key RETURN\n"), shot, [] { return g_keys.size() != 1; }));

    EXPECT_FALSE(QuitWithin(400));
    EXPECT_EQ(g_keys, std::vector<std::string>{"down 13"});
    EXPECT_FALSE(std::filesystem::exists(shot));

    g_keys.push_back("ended");
    EXPECT_TRUE(QuitWithin(400)) << "the program's loop ends at the end";
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// A question asked while the program is busy (a load waits for the answer, or a loading thread asks it) is
// answered by the script, and one still open at the end is cancelled as the program ends.
TEST_F(PlayedScript, LinesPlayInAQuestionWhileBusyAndTheEndCancelsTheQuestion)
{
    const HWND owner = MakeWindow();
    for (const bool loadingThread : {false, true})
    {
        SCOPED_TRACE(loadingThread ? "a loading thread asks" : "the UI thread asks");
        const std::string shot = Host(loadingThread ? "loading.png" : "ui.png");
        ASSERT_TRUE(tovix::screen::PlayScript(Read("wait \"Первый?\"\ntap \"Да\"\nwait \"Второй?\"\n"), shot,
                                              [] { return false; }));
        std::vector<int> answers;
        const auto ask = [&]
        {
            answers.push_back(MessageBoxW(owner, u"Первый?", u"Вопрос", MB_YESNO));
            answers.push_back(MessageBoxW(owner, u"Второй?", u"Вопрос", MB_YESNO));
        };
        if (loadingThread)
        {
            std::atomic<bool> asked{false};
            std::thread asker(
                [&]
                {
                    ask();
                    asked = true;
                });
            EXPECT_TRUE(QuitWithin(10000)) << "the UI thread's loop ends";
            // the box gives its owner the input back through this thread
            const auto answered = [&]
            { return tovix::test::WaitUntil([&] { return asked.load(); }, [] { ServeSentMessages(); }); };
            if (!answered())
            {
                ADD_FAILURE() << "the question open at the end is not cancelled";
                PostMessageW(FindWindowW(u"TovixMessageBox", nullptr), WM_KEYDOWN, VK_ESCAPE, 0);
                answered();
            }
            asker.join();
        }
        else
        {
            ask();
            EXPECT_TRUE(QuitWithin(10000)) << "the program's loop ends too";
        }
        EXPECT_EQ(answers, (std::vector<int>{IDYES, 0}));
        EXPECT_FALSE(tovix::screen::ScriptFailed());
        EXPECT_TRUE(std::filesystem::exists(shot));
    }
}
} // namespace
