/*
 * Checks how windows are invalidated, validated and painted, and how focus and mouse capture move.
 * The tests make windows through a Recorder, change their state with window calls, pump messages
 * with RunPending, and compare the journal and the logged paint rectangles with what they expect.
 * A newly shown window is wholly invalid, so tests that count paints first pump once and clear the
 * log. PAINTSTRUCT rectangles are compared as text, which keeps a failing comparison readable.
 */
#include "platform/window/Paint.h"

#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "tests/platform/window/Recorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using tovix::test::Recorder;
using Strings = std::vector<std::string>;

// Gives "left,top,right,bottom", the form in which the expected rectangles below are written.
std::string Text(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) +
           "," + std::to_string(rect.bottom);
}

// Records the rectangle of every paint of the window, painting through BeginPaint and EndPaint.
Recorder::Handler PaintLog(std::vector<std::string>& painted)
{
    return [&painted](HWND window, UINT message, WPARAM, LPARAM, LRESULT&)
    {
        if (message != WM_PAINT)
            return false;
        PAINTSTRUCT paint{};
        // BeginPaint validates the window. Without it WM_PAINT would keep coming back and
        // RunPending would not end.
        BeginPaint(window, &paint);
        painted.push_back(Text(paint.rcPaint) + (paint.fErase ? " erase" : ""));
        EndPaint(window, &paint);
        return true;
    };
}

TEST(Paint, InvalidationsCoalesceIntoOnePaintOnceThePostedMessagesAreTaken)
{
    Recorder recorder;
    std::vector<std::string> painted;
    HWND view = recorder.Make("view", WS_VISIBLE, nullptr, {0, 0, 240, 320}, PaintLog(painted));
    tovix::test::RunPending();
    // Drops the paint caused by showing the window, so that the sizes checked below count from
    // zero.
    painted.clear();
    recorder.Take();

    const RECT first{10, 10, 20, 20};
    const RECT second{100, 5, 300, 15}; // clipped to the client area
    InvalidateRect(view, &first, FALSE);
    PostMessageW(view, WM_USER, 0, 0);
    InvalidateRect(view, &second, FALSE);
    tovix::test::RunPending();
    // WM_USER was posted between the two invalidations yet comes first, because WM_PAINT is made
    // up only once no posted message is left.
    EXPECT_EQ(recorder.Take({WM_USER, WM_PAINT}), (Strings{"view WM_USER", "view WM_PAINT"}));
    // The second rectangle is cut to 100,5,240,15 by the 240 wide client. The box around it and
    // 10,10,20,20 is 10,5,240,20, and that single box is what gets painted.
    EXPECT_EQ(painted, (Strings{"10,5,240,20"}));

    const RECT outside{300, 300, 400, 400};
    InvalidateRect(view, &outside, FALSE);
    tovix::test::RunPending();
    EXPECT_EQ(painted.size(), 1u); // nothing of the client area became invalid
}

TEST(Paint, ValidatingTakesOffWhatCanBeTakenAsOneRectangle)
{
    Recorder recorder;
    HWND view = recorder.Make("view", 0, nullptr, {0, 0, 100, 100});
    struct Row
    {
        RECT valid;
        const char* left; // nullptr: wholly valid
    };
    // The invalid area is kept as one rectangle. Validating a full-width or full-height strip at
    // an edge leaves a rectangle, so it is taken off; cutting 20,20,80,80 out of the middle would
    // not, so the area stays as it was.
    const Row rows[] = {
        {{0, 0, 100, 100}, nullptr},       {{-5, -5, 200, 200}, nullptr},
        {{0, 0, 100, 30}, "0,30,100,100"}, {{0, 70, 100, 100}, "0,0,100,70"},
        {{0, 0, 40, 100}, "40,0,100,100"}, {{60, 0, 100, 100}, "0,0,60,100"},
        {{20, 20, 80, 80}, "0,0,100,100"}, // a hole stays invalid
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Text(row.valid));
        // Makes the whole client invalid again, so that a row does not depend on what the row
        // before it left.
        InvalidateRect(view, nullptr, TRUE);
        ValidateRect(view, &row.valid);
        RECT left{};
        EXPECT_EQ(GetUpdateRect(view, &left, FALSE), row.left != nullptr);
        if (row.left)
        {
            EXPECT_EQ(Text(left), row.left);
        }
    }
    // The last row left the whole client invalid, so this call has something to validate.
    ValidateRect(view, nullptr);
    EXPECT_FALSE(GetUpdateRect(view, nullptr, FALSE));
}

TEST(Paint, BeginPaintErasesWhenAskedAndAHiddenWindowWaitsToBeShown)
{
    Recorder recorder;
    std::vector<std::string> painted;
    HWND view = recorder.Make("view", 0, nullptr, {0, 0, 50, 40}, PaintLog(painted));
    InvalidateRect(view, nullptr, FALSE);
    tovix::test::RunPending();
    EXPECT_TRUE(painted.empty()); // hidden: no paint
    ShowWindow(view, SW_SHOW);    // shown: wholly invalid, to be erased
    tovix::test::RunPending();
    // WM_ERASEBKGND comes second because BeginPaint sends it from inside the WM_PAINT handler,
    // after WM_PAINT was already journaled.
    EXPECT_EQ(recorder.Take({WM_ERASEBKGND, WM_PAINT}), (Strings{"view WM_PAINT", "view WM_ERASEBKGND"}));
    // The invalidation above asked for no erasing, so the erase flag comes from showing the
    // window.
    EXPECT_EQ(painted, (Strings{"0,0,50,40 erase"})); // no class brush: still to erase
}

TEST(Paint, UpdateWindowPaintsBeforeItReturnsAndOtherThreadsInvalidationWakesTheLoop)
{
    Recorder recorder;
    std::vector<std::string> painted;
    HWND view = recorder.Make("view", WS_VISIBLE, nullptr, {0, 0, 240, 320}, PaintLog(painted));
    tovix::test::RunPending();
    painted.clear();
    const RECT band{0, 0, 240, 10};
    InvalidateRect(view, &band, FALSE);
    // No messages are pumped between this call and the check, so the paint must have happened
    // inside UpdateWindow.
    UpdateWindow(view);
    EXPECT_EQ(painted, (Strings{"0,0,240,10"}));
    UpdateWindow(view); // valid: nothing to paint
    EXPECT_EQ(painted.size(), 1u);

    std::thread loader([&] { InvalidateRect(nullptr, nullptr, FALSE); }); // every window
    MSG message{};
    // The window is valid and nothing is posted, so GetMessageW has nothing to return until the
    // other thread invalidates the window.
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0)); // woken by the loader's invalidation
    EXPECT_EQ(message.message, WM_PAINT);
    DispatchMessageW(&message);
    loader.join();
    EXPECT_EQ(painted.back(), "0,0,240,320");
}

TEST(FocusAndCapture, MovesAreAnnouncedToBothWindowsAndStayWithTheThread)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame");
    HWND edit = recorder.Make("edit", WS_CHILD | WS_VISIBLE, frame);
    tovix::test::RunPending();
    recorder.Take();
    // The previous focus is null, so showing the two windows did not give either of them the
    // focus.
    EXPECT_EQ(SetFocus(frame), nullptr);
    EXPECT_EQ(SetFocus(edit), frame);
    EXPECT_EQ(SetFocus(edit), edit); // no change: nothing sent
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(recorder.Take({WM_SETFOCUS, WM_KILLFOCUS}),
              (Strings{"frame WM_SETFOCUS", "frame WM_KILLFOCUS", "edit WM_SETFOCUS"}));

    EXPECT_EQ(SetCapture(edit), nullptr);
    EXPECT_EQ(SetCapture(frame), edit);
    EXPECT_EQ(GetCapture(), frame);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // The message goes to the window that loses the capture: edit when frame takes it, frame when
    // it is released. The first SetCapture had no loser and adds no line.
    EXPECT_EQ(recorder.Take({WM_CAPTURECHANGED}),
              (Strings{"edit WM_CAPTURECHANGED", "frame WM_CAPTURECHANGED"}));

    std::thread other(
        [&]
        {
            EXPECT_EQ(GetFocus(), nullptr); // another thread has its own focus
            EXPECT_EQ(SetFocus(edit), nullptr);
            EXPECT_EQ(GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
            EXPECT_EQ(SetCapture(edit), nullptr);
        });
    other.join();
    // The refused SetFocus on the other thread left this thread's focus alone.
    EXPECT_EQ(GetFocus(), edit);

    // At this point edit holds both focus and capture, while it is its parent that gets hidden, so
    // the check covers children too.
    SetCapture(edit);
    ShowWindow(frame, SW_HIDE); // hiding takes the focus and the capture from the family
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Sets the focus once more, so that DestroyWindow has a focus to take away.
    SetFocus(frame);
    DestroyWindow(frame);
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace
