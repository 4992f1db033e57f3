/*
 * Feeds pen, key and text input to the emulated screen, runs its message loop and checks which
 * windows got what, then checks the composed picture. Every window made here shares one window
 * procedure, which writes pen and key messages as text lines into a global journal; the input
 * tests compare that journal whole, so order and count matter as well as content. Input is queued
 * first and the loop run afterwards, before the journal is read. A test can hook further behaviour
 * into the procedure through a global function, which the fixture resets along with the journal.
 */
#include "platform/screen/Screen.h"

#include "platform/imaging/PngReader.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"
#include "tests/support/DeviceFolderTest.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

std::vector<std::string> g_journal;
// Sees each message after it is journalled; returning true ends the handling there with result 0,
// before the default procedure.
std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_extra;

// Gives an empty string for messages outside the list, which keeps paints, creation messages and
// WM_USER out of the journal. " pen" is added from the MK_LBUTTON bit in wParam, so a press at
// 10,4 reads "down 10,4 pen".
std::string Describe(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The coordinates must be read as signed 16-bit values: a captured pen above its window gives
    // y -6, which LOWORD or HIWORD would turn into 65530.
    const auto point = [&]
    { return std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam)); };
    switch (message)
    {
    case WM_LBUTTONDOWN:
        return "down " + point() + (wParam & MK_LBUTTON ? " pen" : "");
    case WM_MOUSEMOVE:
        return "move " + point() + (wParam & MK_LBUTTON ? " pen" : "");
    case WM_LBUTTONUP:
        return "up " + point();
    case WM_LBUTTONDBLCLK:
        return "double " + point();
    case WM_KEYDOWN:
        return "keydown " + std::to_string(wParam);
    case WM_KEYUP:
        return "keyup " + std::to_string(wParam);
    case WM_CHAR:
        return "char " + std::to_string(wParam);
    default:
        return {};
    }
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::string line = Describe(message, wParam, lParam);
    if (!line.empty())
        g_journal.push_back(std::to_string(GetDlgCtrlID(window)) + " " + line);
    if (g_extra && g_extra(window, message, wParam, lParam))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

class Screen : public tovix::test::DeviceFolderTest
{
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = u"ScreenTest";
        RegisterClassW(&windowClass);
        // The same structure is registered again under a second name; CS_DBLCLKS is the one
        // difference in behaviour, so the two classes can be compared over equal taps.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpszClassName = u"ScreenTapTest";
        RegisterClassW(&windowClass);
        g_journal.clear();
        g_extra = nullptr;
    }
    void TearDown() override
    {
        for (HWND window : m_windows)
            DestroyWindow(window);
        tovix::screen::RunUntilIdle();
        g_extra = nullptr;
    }

    // A window whose journal lines start with `id`; a child when `parent` is given.
    HWND Make(int id, RECT rect, HWND parent = nullptr, DWORD style = WS_VISIBLE,
              LPCWSTR className = u"ScreenTest")
    {
        HWND window =
            CreateWindowExW(0, className, u"", style | (parent ? WS_CHILD : WS_POPUP), rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, parent,
                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        // Children are left out because destroying a parent destroys them too; listing them would
        // make TearDown destroy them twice.
        if (!parent)
            m_windows.push_back(window);
        return window;
    }

    std::vector<HWND> m_windows;
};

TEST_F(Screen, PenAndKeysReachTheWindowsAsThePhoneDeliversThem)
{
    HWND frame = Make(1, {0, 0, 240, 320});
    HWND view = Make(2, {0, 26, 240, 294}, frame);
    // The offsets add up: the view starts at screen y 26 and the edit at 10,10 inside it, thus at
    // screen 10,36. The tap at 20,40 therefore arrives as 10,4, and the pen at 100,100 misses the
    // edit and reaches the view as 100,74.
    HWND edit = Make(3, {10, 10, 110, 30}, view);
    ASSERT_EQ(tovix::screen::RunUntilIdle(), tovix::screen::RunResult::Idle);

    EXPECT_TRUE(tovix::screen::Tap(20, 40)); // inside the edit, 10,10 into the view
    EXPECT_TRUE(tovix::screen::PenDown(100, 100));
    SetCapture(view);
    EXPECT_TRUE(tovix::screen::PenMove(30, 20)); // captured: above the view, so its y is negative
    EXPECT_TRUE(tovix::screen::PenUp(30, 20));
    ReleaseCapture();
    // The loop runs after all the input is made, yet F1 and the text are expected at the edit
    // although the focus is gone by then: the target is settled when the input is made, not when
    // it is dispatched.
    SetFocus(edit);
    EXPECT_TRUE(tovix::screen::PressKey(VK_F1));
    EXPECT_TRUE(tovix::screen::TypeText(u"Яa"));
    SetFocus(nullptr); // without a focus, keys go to the topmost window
    EXPECT_TRUE(tovix::screen::PressKey(VK_RETURN));
    EXPECT_FALSE(tovix::screen::Tap(300, 400)); // off every window
    ASSERT_EQ(tovix::screen::RunUntilIdle(), tovix::screen::RunResult::Idle);
    // TypeText yields characters without key messages, while RETURN yields a character between its
    // down and up. The last lines start with 0 although the frame was made with id 1, since the
    // control id belongs to child windows. The tap off every window leaves no line.
    EXPECT_EQ(g_journal, (Strings{"3 down 10,4 pen", "3 up 10,4", "2 down 100,74 pen", "2 move 30,-6 pen",
                                  "2 up 30,-6", "3 keydown 112", "3 keyup 112", "3 char 1071", "3 char 97",
                                  "0 keydown 13", "0 char 13", "0 keyup 13"}));
}

TEST_F(Screen, ASecondTapSoonAndCloseIsADoubleTapForWindowsWhoseClassAsksForThem)
{
    struct Case
    {
        const char* name;
        LPCWSTR className;
        DWORD pause; // ms between the taps, on the kernel clock
        int dx;      // the second tap's offset
        Strings expected;
    };
    // The first two cases sit on either side of the time limit, 500 and 501 ms; the first and
    // third on either side of the distance, 2 and 3 pixels. The last is well within both and
    // differs by its class.
    const Case cases[] = {
        {"soon and close",
         u"ScreenTapTest",
         500,
         2,
         {"0 down 10,10 pen", "0 up 10,10", "0 double 12,10", "0 up 12,10"}},
        {"too late",
         u"ScreenTapTest",
         501,
         0,
         {"0 down 10,10 pen", "0 up 10,10", "0 down 10,10 pen", "0 up 10,10"}},
        {"too far",
         u"ScreenTapTest",
         100,
         3,
         {"0 down 10,10 pen", "0 up 10,10", "0 down 13,10 pen", "0 up 13,10"}},
        {"class without",
         u"ScreenTest",
         100,
         0,
         {"0 down 10,10 pen", "0 up 10,10", "0 down 10,10 pen", "0 up 10,10"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With a clock that moves only by Advance, the pause is exact to the millisecond however
        // slowly the test runs.
        tovix::kernel::TestClock clock;
        tovix::kernel::ScopedClock useClock(clock);
        HWND window = Make(0, {0, 0, 100, 100}, nullptr, WS_VISIBLE, c.className);
        g_journal.clear();
        tovix::screen::Tap(10, 10);
        clock.Advance(c.pause);
        tovix::screen::Tap(10 + c.dx, 10);
        tovix::screen::RunUntilIdle();
        EXPECT_EQ(g_journal, c.expected);
        DestroyWindow(window);
        // The window is already destroyed, so its handle must not stay for TearDown. Destroying it
        // each round also keeps it from lying under the next case's window.
        m_windows.clear();
    }
}

TEST_F(Screen, AThirdQuickTapStartsANewDoubleTap)
{
    // The clock stands still, so all four taps are zero milliseconds apart. The third still reads
    // "down", because a completed double tap is not the first half of another.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    Make(0, {0, 0, 100, 100}, nullptr, WS_VISIBLE, u"ScreenTapTest");
    for (int tap = 0; tap < 4; ++tap)
        tovix::screen::Tap(10, 10);
    tovix::screen::RunUntilIdle();
    EXPECT_EQ(g_journal, (Strings{"0 down 10,10 pen", "0 up 10,10", "0 double 10,10", "0 up 10,10",
                                  "0 down 10,10 pen", "0 up 10,10", "0 double 10,10", "0 up 10,10"}));
}

TEST_F(Screen, RunUntilIdleStopsWhenNothingIsLeftAtQuitOrWhenTheLoopNeverEnds)
{
    HWND frame = Make(1, {0, 0, 240, 320});
    int echoes = 0;
    g_extra = [&](HWND window, UINT message, WPARAM wParam, LPARAM)
    {
        // Each message posts its successor with wParam one lower, so a start at 4 gives 4, 3, 2,
        // 1, 0: five echoes. The loop must also pick up messages posted while it runs.
        if (message == WM_USER && wParam > 0)
            PostMessageW(window, WM_USER, wParam - 1, 0);
        if (message == WM_USER)
            ++echoes;
        if (message == WM_USER + 1)
            InvalidateRect(window, nullptr, FALSE);
        return false;
    };
    PostMessageW(frame, WM_USER, 4, 0);
    EXPECT_EQ(tovix::screen::RunUntilIdle(), tovix::screen::RunResult::Idle);
    EXPECT_EQ(echoes, 5);

    PostQuitMessage(7);
    EXPECT_EQ(tovix::screen::RunUntilIdle(), tovix::screen::RunResult::Quit);
    MSG message{};
    // GetMessageW returns 0 for WM_QUIT, hence the false; the exit code 7 comes through in wParam.
    ASSERT_FALSE(GetMessageW(&message, nullptr, 0, 0)); // still there for the program's loop
    EXPECT_EQ(message.wParam, 7u);

    // This chain is 1001 messages long, too long for the limit of 100 but finished by the next
    // call, which shows that stopping as Busy loses nothing of the queue.
    PostMessageW(frame, WM_USER, 1000, 0);
    EXPECT_EQ(tovix::screen::RunUntilIdle(100), tovix::screen::RunResult::Busy);
    EXPECT_EQ(tovix::screen::RunUntilIdle(), tovix::screen::RunResult::Idle);
}

TEST_F(Screen, TheSnapshotShowsTheWindowsComposedOverTheDesktop)
{
    ASSERT_TRUE(tovix::profile::SetString("screen", "width", "40"));
    ASSERT_TRUE(tovix::profile::SetString("screen", "height", "30"));
    // Right and bottom are exclusive: the frame covers x 10 to 39 and y 0 to 19. The child's left
    // edge falls at screen x 35 and its right would reach 49, past both the frame and the screen.
    HWND frame = Make(1, {10, 0, 40, 20});
    Make(2, {25, 5, 40, 15}, frame);     // reaches out of its parent: clipped to it
    Make(3, {0, 0, 5, 5}, frame, 0);     // hidden
    Make(4, {0, 25, 5, 30}, nullptr, 0); // hidden top-level
    const std::string path = m_device.File("shot.png");
    ASSERT_TRUE(tovix::screen::Snapshot(path));
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(path, picture));
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    const std::vector<std::uint32_t> pixels = tovix::screen::Pixels();
    ASSERT_EQ(pixels.size(), 40u * 30u);
    struct Row
    {
        int x;
        int y;
        std::uint32_t expected; // as the screen holds it
    };
    // The points hug the frame's edges, so a shift by one pixel shows: 9,19 is just left of it,
    // 30,20 just below, 10,0 and 39,19 are its opposite corners. 2,27 lies where the hidden
    // top-level window would be.
    const Row rows[] = {
        {0, 0, 0x000000},   {9, 19, 0x000000}, {10, 0, 0xFFFFFF},  {39, 19, 0xFFFFFF},
        {30, 20, 0x000000}, {2, 27, 0x000000}, {39, 10, 0xFFFFFF}, // the clipped child's part that is shown
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(pixels[row.y * 40 + row.x], row.expected);
        // The screen's pixels have a zero top byte, while the picture read from the file carries
        // full alpha there.
        EXPECT_EQ(picture.pixels[row.y * 40 + row.x], 0xFF000000 | row.expected);
    }
}

} // namespace
