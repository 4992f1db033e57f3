/*
 * Checks the window layer through its Win32 calls: messages on creation and destruction,
 * coordinates, hit testing, stored values, replaced procedures and z-order. Each test makes its
 * own Recorder, which creates named windows and notes the messages their procedure receives as
 * "name WM_X". Take hands the notes back and clears them, so a test calls it once after setting up
 * and then compares only what its next step caused. A hook given to Make sees a message first and,
 * by returning true, puts its own answer in place of the usual one.
 */
#include "platform/window/Window.h"
#include "platform/kernel/Kernel.h"
#include "tests/platform/window/Recorder.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::Recorder;

using Strings = std::vector<std::string>;

TEST(Windows, CreationSendsItsMessagesInOrderAndAFailedCreationLeavesNoWindow)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame");
    ASSERT_NE(frame, nullptr);
    // WM_SIZE comes before WM_MOVE here, the reverse of the order a later MoveWindow gives.
    EXPECT_EQ(recorder.Take(), (Strings{"frame WM_NCCREATE", "frame WM_CREATE", "frame WM_SIZE",
                                        "frame WM_MOVE", "frame WM_SHOWWINDOW"}));

    HWND refused = recorder.Make("refused", WS_VISIBLE, nullptr, {0, 0, 10, 10},
                                 [](HWND, UINT message, WPARAM, LPARAM, LRESULT& answer)
                                 {
                                     // The hook returns true for WM_CREATE alone, so -1 becomes
                                     // the answer to that message, and in Win32 that makes
                                     // CreateWindowExW destroy the window and return null.
                                     answer = -1;
                                     return message == WM_CREATE;
                                 });
    EXPECT_EQ(refused, nullptr);
    // The window had passed WM_NCCREATE, so it is taken down with both destroy messages; a refusal
    // at WM_NCCREATE gives only WM_NCDESTROY.
    EXPECT_EQ(recorder.Take(), (Strings{"refused WM_NCCREATE", "refused WM_CREATE", "refused WM_DESTROY",
                                        "refused WM_NCDESTROY"}));

    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(
        CreateWindowExW(0, u"testrecorder", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr); // class names are compared without case; a child needs a parent
    // This error, and not the unknown class one, also proves that the lower-case class name was
    // found.
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    WNDCLASSW again{};
    again.lpfnWndProc = DefWindowProcW;
    again.lpszClassName = u"TESTRECORDER";
    // RegisterClassW returns a class atom, so 0 means failure; the name differs only in case from
    // the class that Recorder uses.
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

TEST(Windows, DestroyGoesToTheWindowBeforeItsChildrenAndEndsWithTheChildrenFirst)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame");
    HWND view = recorder.Make("view", WS_CHILD | WS_VISIBLE, frame);
    HWND button = recorder.Make("button", WS_CHILD | WS_VISIBLE, view);
    HWND popup = recorder.Make("popup", WS_POPUP | WS_VISIBLE, frame); // owned, so it goes too
    recorder.Take();
    EXPECT_EQ(GetParent(button), view);
    // For a pop-up GetParent gives the owner, yet IsChild follows only the chain of child windows,
    // so the two calls disagree about the same pair.
    EXPECT_EQ(GetParent(popup), frame);
    EXPECT_TRUE(IsChild(frame, button));
    EXPECT_FALSE(IsChild(frame, popup));

    ASSERT_TRUE(DestroyWindow(frame));
    // The owned pop-up is finished completely before the frame hears anything. Then WM_DESTROY
    // runs down from frame to button, and WM_NCDESTROY runs back up, so a parent still exists
    // while its children end.
    EXPECT_EQ(
        recorder.Take({WM_DESTROY, WM_NCDESTROY}),
        (Strings{"popup WM_DESTROY", "popup WM_NCDESTROY", "frame WM_DESTROY", "view WM_DESTROY",
                 "button WM_DESTROY", "button WM_NCDESTROY", "view WM_NCDESTROY", "frame WM_NCDESTROY"}));
    for (HWND window : {frame, view, button, popup})
        EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(frame));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Windows, ChildrenArePlacedInTheirParentsClientArea)
{
    Recorder recorder;
    // Make takes edges, not a size: the frame is 240 by 320 with its corner at 10,20 on the
    // screen. Child rectangles count from the parent's corner.
    HWND frame = recorder.Make("frame", WS_VISIBLE, nullptr, {10, 20, 250, 340});
    HWND view = recorder.Make("view", WS_CHILD | WS_VISIBLE, frame, {0, 26, 240, 294});
    HWND button = recorder.Make("button", WS_CHILD | WS_VISIBLE, view, {5, 6, 45, 26});
    recorder.Take();

    RECT rect{};
    ASSERT_TRUE(GetClientRect(button, &rect));
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{0, 0, 40, 20}));
    ASSERT_TRUE(GetWindowRect(button, &rect));
    // The offsets add up along the chain: 10 + 0 + 5 = 15 and 20 + 26 + 6 = 52, then the button's
    // 40 by 20 gives 55 and 72.
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{15, 52, 55, 72}));
    POINT point{1, 2};
    ASSERT_TRUE(ClientToScreen(button, &point));
    EXPECT_EQ(point.x, 16);
    EXPECT_EQ(point.y, 54);
    // Takes the screen point 16,54 from the call before and subtracts the view's corner at 10,46.
    ASSERT_TRUE(ScreenToClient(view, &point));
    EXPECT_EQ(point.x, 6);
    EXPECT_EQ(point.y, 8);

    // MoveWindow takes width and height, so the view's top goes down by 4 while its bottom stays
    // at 320 in the frame.
    ASSERT_TRUE(MoveWindow(view, 0, 30, 240, 290, FALSE));
    EXPECT_EQ(recorder.Take({WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (Strings{"view WM_WINDOWPOSCHANGED", "view WM_MOVE", "view WM_SIZE"}));
    ASSERT_TRUE(GetWindowRect(button, &rect));
    // The button moves with its parent: 20 + 30 + 6 = 56.
    EXPECT_EQ(rect.top, 56);
    ASSERT_TRUE(MoveWindow(view, 0, 30, 240, 290, FALSE));
    EXPECT_TRUE(recorder.Take({WM_WINDOWPOSCHANGED}).empty()); // nothing changed

    struct Row
    {
        POINT point;
        HWND expected;
    };
    // After the move the button covers 15,56 to 55,76 on the screen and the view starts at y 50,
    // so 11,21 meets only the frame. Right and bottom edges are outside, which is why 250,340
    // finds nothing.
    const Row rows[] = {
        {{20, 60}, button}, {{100, 100}, view}, {{11, 21}, frame}, {{5, 5}, nullptr}, {{250, 340}, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.point.x) + "," + std::to_string(row.point.y));
        EXPECT_EQ(WindowFromPoint(row.point), row.expected);
    }
    EnableWindow(button, FALSE); // a disabled child leaves the point to its parent
    EXPECT_EQ(WindowFromPoint(POINT{20, 60}), view);
    // Hiding the view takes its whole branch out of hit testing, so the point falls through to the
    // frame.
    ShowWindow(view, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{20, 60}), frame);
    EXPECT_FALSE(IsWindowVisible(button)); // shown itself, but under a hidden parent
}

TEST(Windows, TextAndValuesTheWindowCarries)
{
    Recorder recorder;
    HWND frame =
        CreateWindowExW(0, u"TestRecorder", u"Меню", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control id, here 406, which GetDlgCtrlID
    // and GetDlgItem use below.
    HWND child = CreateWindowExW(0, u"TestRecorder", u"", WS_CHILD, 0, 0, 10, 10, frame,
                                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(406)), nullptr, nullptr);
    WCHAR text[8] = {};
    EXPECT_EQ(GetWindowTextLengthW(frame), 4);
    EXPECT_EQ(GetWindowTextW(frame, text, 3), 2); // cut to the buffer, with its NUL
    EXPECT_EQ(std::u16string(text), u"Ме");
    ASSERT_TRUE(SetWindowTextW(frame, u"TOVIX"));
    EXPECT_EQ(GetWindowTextW(frame, text, 8), 5);
    EXPECT_EQ(std::u16string(text), u"TOVIX");

    EXPECT_EQ(GetDlgCtrlID(child), 406);
    EXPECT_EQ(GetDlgItem(frame, 406), child);
    EXPECT_EQ(GetDlgItem(frame, 407), nullptr);
    int object = 0;
    // Returns the value that was there before, 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object)), 0);
    EXPECT_EQ(GetWindowLongPtrW(frame, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD, static_cast<LONG_PTR>(WS_CHILD));
    // 0 is also a valid stored value, so the last error is what tells a wrong index from an empty
    // slot.
    EXPECT_EQ(GetWindowLongPtrW(frame, 12345), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetWindowThreadProcessId(frame, nullptr), GetCurrentThreadId());
    DestroyWindow(frame);
    // The pointer stored above can't be read once the window is gone; the call gives 0 and an
    // error.
    EXPECT_EQ(GetWindowLongPtrW(frame, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// Answers WM_USER with 77, where the default answer is 0, and doesn't call the procedure it
// replaced, so Recorder notes nothing that goes through it.
LRESULT Replacement(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_USER ? 77 : DefWindowProcW(window, message, wParam, lParam);
}

TEST(Windows, RefusedCreationReplacedProceduresAndTheDefaultHandlingOfChildren)
{
    Recorder recorder;
    EXPECT_EQ(recorder.Make("refused", 0, nullptr, {0, 0, 1, 1},
                            [](HWND, UINT message, WPARAM, LPARAM, LRESULT& answer)
                            {
                                // FALSE in answer to WM_NCCREATE stops the creation before
                                // WM_CREATE, so the window never gets WM_DESTROY.
                                answer = FALSE;
                                return message == WM_NCCREATE;
                            }),
              nullptr);
    EXPECT_EQ(recorder.Take({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (Strings{"refused WM_NCCREATE", "refused WM_NCDESTROY"}));

    HWND frame = recorder.Make("frame", 0);
    HWND list = recorder.Make("list", WS_CHILD | WS_VISIBLE, frame);
    SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), 0); // handed to the parent
    EXPECT_EQ(recorder.Take({WM_CONTEXTMENU}), (Strings{"list WM_CONTEXTMENU", "frame WM_CONTEXTMENU"}));

    // EnableWindow returns whether the window was disabled before the call, hence false first and
    // true on the repeat.
    EXPECT_FALSE(EnableWindow(list, FALSE)); // it was enabled
    EXPECT_TRUE(EnableWindow(list, FALSE));
    EXPECT_FALSE(IsWindowEnabled(list));
    EXPECT_EQ(recorder.Take({WM_ENABLE}), (Strings{"list WM_ENABLE"})); // once: only a change is told

    // The old procedure is the return value, and it has to be kept: CallWindowProcW reaches it
    // below while Replacement stays installed.
    const LONG_PTR before = SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Replacement));
    EXPECT_EQ(SendMessageW(list, WM_USER, 0, 0), 77);
    EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(before), list, WM_USER, 0, 0), 0);
    EXPECT_EQ(recorder.Take({WM_USER}), (Strings{"list WM_USER"})); // only the old procedure records

    // The three SWP_NO flags make the call ignore the zeros and the null window, so only the
    // visibility changes.
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(list));
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    // Reads the list's own style bit, because IsWindowVisible also depends on the parents and this
    // frame was made without WS_VISIBLE.
    EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VISIBLE);
}

// A handler may move its window during WM_CREATE. The WM_SIZE that creation sends afterwards must
// carry the new size, 240 by 294, and not the 240 by 320 asked for; lastSize keeps the last one
// seen.
TEST(Windows, TheSizeAfterCreationIsWhereWmCreateLeftTheWindow)
{
    Recorder recorder;
    LPARAM lastSize = 0;
    recorder.Make("frame", WS_VISIBLE, nullptr, {0, 0, 240, 320},
                  [&](HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT&)
                  {
                      if (message == WM_CREATE)
                          MoveWindow(window, 0, 26, 240, 294, FALSE);
                      if (message == WM_SIZE)
                          lastSize = lParam;
                      // False leaves the message to its usual handling; the hook only watches and
                      // moves.
                      return false;
                  });
    EXPECT_EQ(LOWORD(lastSize), 240);
    EXPECT_EQ(HIWORD(lastSize), 294);
}

// A second start raises the running frame over its own modal dialog; the dialog must stay in front, else its
// loop waits for input that goes to the frame.
TEST(Windows, AWindowBroughtForwardKeepsThePopUpsItOwnsAboveIt)
{
    Recorder recorder;
    const HWND frame = recorder.Make("frame");
    const HWND view = recorder.Make("view", WS_CHILD | WS_VISIBLE, frame);
    // The owner is given as the view, a child window; Win32 takes the top-level window above it,
    // so the dialog belongs to the frame, and the question to the dialog.
    const HWND dialog = recorder.Make("dialog", WS_POPUP | WS_VISIBLE, view, {0, 100, 240, 320});
    const HWND question = recorder.Make("question", WS_POPUP | WS_VISIBLE, dialog, {0, 200, 240, 320});
    // a menu bar of the frame, shown without activation, keeps its place
    const HWND bar = recorder.Make("bar", WS_POPUP, frame, {0, 50, 240, 70});
    ShowWindow(bar, SW_SHOWNA);
    const HWND other = recorder.Make("other", WS_POPUP | WS_VISIBLE);
    recorder.Take();

    // The frame's handle with its lowest bit set must raise the same window as the plain handle.
    const HWND marked = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(frame) | 1);
    for (const HWND raised : {marked, frame})
    {
        SetForegroundWindow(raised);
        // The question is last in the chain of owned pop-ups, so it becomes the foreground window
        // although the frame was named.
        EXPECT_EQ(GetForegroundWindow(), question);
        EXPECT_EQ(WindowFromPoint(POINT{10, 150}), dialog);
        EXPECT_EQ(WindowFromPoint(POINT{10, 250}), question);
        // The point lies inside the bar, 50 to 70, but the view answers: the bar isn't lifted
        // along with the frame.
        EXPECT_EQ(WindowFromPoint(POINT{10, 60}), view);
    }
    // One pair for two passes: the second raise finds the question already active and sends
    // nothing.
    EXPECT_EQ(recorder.Take({WM_ACTIVATE}), (Strings{"other WM_ACTIVATE", "question WM_ACTIVATE"}))
        << "the pop-up in front stays the active window";

    // Puts the other window on top first, so that the frame has to pass it and bring its pop-ups
    // along, this time through SetWindowPos.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{10, 250}), question);
    EXPECT_EQ(WindowFromPoint(POINT{10, 50}), view);
    for (HWND window : {other, frame})
        DestroyWindow(window);
}

} // namespace
