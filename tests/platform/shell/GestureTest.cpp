/*
 * Tests how SHRecognizeGesture tells a tap and hold from other pen input. The fixture puts the pen
 * down in a window and removes that message, as a handler that calls the function would have done.
 * Input queued beforehand is tried first, then input that arrives while the call waits. The
 * waiting cases use a test clock moved by a second thread, which starts only when the call is
 * really waiting, so no real second passes. The message that ends a hold must stay in the queue
 * for the program.
 */
#include "platform/shell/Gesture.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/screen/Screen.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// As the screen's script lifts a pen: from a timer of the waiting thread.
void LiftPen(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    tovix::screen::PenUp(32, 52);
}

// As the program is ended meanwhile (SIGTERM, the script's end): from a timer of the waiting thread.
void QuitFromTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    PostQuitMessage(7);
}

// A window at (20, 40) on the screen of a fresh device (96 dpi: the pen's reach is 5 pixels); the pen went
// down at (10, 10) in it, so (30, 50) on the screen.
class TapAndHold : public tovix::test::DeviceFolderTest
{
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = u"GestureTest";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, u"GestureTest", u"", WS_POPUP | WS_VISIBLE, 20, 40, 100, 100, nullptr,
                                   nullptr, nullptr, nullptr);
        tovix::screen::PenDown(30, 50);
        MSG down;
        // The pen-down is taken out of the queue, so that the pen messages found later come from
        // the test case alone.
        PeekMessageW(&down, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        // Works off what the test left queued, so that it does not reach the next one.
        tovix::screen::RunUntilIdle();
    }

    DWORD Recognize(DWORD flags = SHRG_RETURNCMD)
    {
        SHRGINFO info{sizeof(SHRGINFO), m_window, {10, 10}, flags};
        return SHRecognizeGesture(&info);
    }
    // The pen message left at the queue's head, or 0.
    static UINT Waiting()
    {
        // PM_NOREMOVE leaves the message where it is; the cases clear it themselves with
        // RunUntilIdle.
        MSG message;
        return PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) ? message.message
                                                                                         : 0;
    }

    HWND m_window = nullptr;
};

TEST_F(TapAndHold, PenInputQueuedBeforeTheCallDecidesAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> pen;
        DWORD expected;
        UINT left;
    };
    // The pen is down at (30, 50). A move to x 36 is 6 pixels off and ends the hold, while (35,
    // 45) is 5 off both ways and still within reach, so that move is taken and the pen-up behind
    // it decides.
    const Case cases[] = {
        {"pen up", [] { tovix::screen::PenUp(30, 50); }, 0, WM_LBUTTONUP},
        {"moved away", [] { tovix::screen::PenMove(36, 50); }, 0, WM_MOUSEMOVE},
        {"moved within reach, then up",
         []
         {
             tovix::screen::PenMove(35, 45);
             tovix::screen::PenUp(35, 45);
         },
         0, WM_LBUTTONUP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tovix::kernel::TestClock clock;
        // Nobody moves this clock, so a call that waited for the hold time would not get its
        // answer from it; the result has to come from the queue.
        tovix::kernel::ScopedClock useClock(clock);
        c.pen();
        EXPECT_EQ(Recognize(), c.expected);
        EXPECT_EQ(Waiting(), c.left);
        tovix::screen::RunUntilIdle();
    }
}

TEST_F(TapAndHold, APenHeldForASecondIsTheContextMenuGestureAndAnEarlierUpIsNot)
{
    struct Case
    {
        const char* name;
        DWORD held; // ms the clock moves while the call waits
        bool upAfter;
        bool upByTimer; // a timer of the thread lifts the pen after 500 ms
        DWORD expected;
    };
    // The second row stops one millisecond short of the hold time before the pen goes up, which
    // pins the limit from below as the first row does from above.
    const Case cases[] = {
        {"held a second", kTapAndHoldTime, false, false, GN_CONTEXTMENU},
        {"up just before", kTapAndHoldTime - 1, true, false, 0},
        {"up from a timer", 500, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tovix::kernel::TestClock clock;
        tovix::kernel::ScopedClock useClock(clock);
        tovix::screen::PenMove(32, 52); // within reach: taken
        // The timer belongs to this thread and has to be set before the call, which must serve it
        // while waiting.
        if (c.upByTimer)
            SetTimer(nullptr, 0, 500, LiftPen);
        std::thread pen(
            [&]
            {
                // Moving the clock before the call has begun its timed wait would not count
                // towards the hold, so the thread first waits for that.
                ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
                clock.Advance(c.held);
                // The clock moves first, so the pen-up comes at the chosen time of the hold.
                if (c.upAfter)
                    tovix::screen::PenUp(32, 52);
            });
        EXPECT_EQ(Recognize(), c.expected);
        pen.join();
        // A full hold leaves no pen message; in the other rows the pen-up that ended the wait is
        // still there.
        EXPECT_EQ(Waiting(), c.upAfter || c.upByTimer ? WM_LBUTTONUP : 0u);
        tovix::screen::RunUntilIdle();
    }
}

TEST_F(TapAndHold, TheProgramsEndDuringTheHoldEndsItAndIsKept)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    SetTimer(nullptr, 0, 500, QuitFromTimer);
    std::thread time(
        [&]
        {
            ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
            // The clock jumps past the timer's 500 ms and to the end of the hold in one step, so
            // both are due together and the quit has to win.
            clock.Advance(kTapAndHoldTime);
        });
    EXPECT_EQ(Recognize(), 0u);
    time.join();
    MSG message;
    // The quit message must still be there with its exit code, or the program's own message loop
    // would never end.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(TapAndHold, OnlyTheReturnFormWithAKnownWindowIsOffered)
{
    // Without SHRG_RETURNCMD the call is refused at once, although window and position are good.
    EXPECT_EQ(Recognize(0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A handle value that no window was created with, in a record that is otherwise valid.
    SHRGINFO unknown{sizeof(SHRGINFO), reinterpret_cast<HWND>(0x7777), {10, 10}, SHRG_RETURNCMD};
    EXPECT_EQ(SHRecognizeGesture(&unknown), 0u);
    EXPECT_EQ(SHRecognizeGesture(nullptr), 0u);
}

} // namespace
