/*
 * Checks what window drawing leaves on the screen: where a window's DC draws, how BeginPaint
 * clips, and how overlapping windows are put together. Windows keep the pixels drawn on them, and
 * ComposeScreen builds a 40 x 30 screen from them, from which the tests read single pixels.
 * Moving, restacking or hiding windows therefore changes the screen without a repaint. Positions
 * are chosen just inside and just outside an edge, so that an error of one pixel shows.
 */
#include "platform/window/Paint.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/detail/ScreenSeam.h"
#include "tests/platform/window/Recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace
{

using tovix::test::Recorder;

// Pixels hold red in the high byte, whereas a COLORREF holds it in the low one: RGB(255, 0, 0) is
// 0x0000FF but shows up as 0xFF0000.
constexpr std::uint32_t kRed = 0xFF0000; // as the pixels hold it
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF; // a window that never drew

// The right and bottom edges of the rectangle are not filled, so {0, 0, 5, 5} colours 0 to 4 both
// ways.
void Fill(HDC dc, RECT rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The screen's pixel at x, y of a 40 x 30 screen.
std::uint32_t ScreenAt(int x, int y)
{
    // Rows follow one another from the top, so 39, 29 is element 29 * 40 + 39 = 1199, the last
    // one. x and y must lie within the screen, as the index is not checked.
    return tovix::window::ComposeScreen(40, 30)[y * 40 + x];
}

TEST(WindowDC, GetDCGivesTheSameDCForTheWindowsLifeAndItDrawsWhereTheWindowIs)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame", WS_VISIBLE, nullptr, {10, 5, 30, 25});
    HDC dc = GetDC(frame);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDC(frame), dc);
    EXPECT_EQ(ReleaseDC(frame, dc), 1);
    EXPECT_EQ(GetDC(frame), dc); // kept after ReleaseDC
    HDC other = CreateCompatibleDC(nullptr);
    // A DC that does not belong to the window is not released, and the answer is 0.
    EXPECT_EQ(ReleaseDC(frame, other), 0);
    DeleteDC(other);
    Fill(dc, {0, 0, 5, 5}, RGB(255, 0, 0));
    // The window starts at 10,5, so the 5 x 5 square covers 10 to 14 across and 5 to 9 down; 15,10
    // is the first point past its corner.
    EXPECT_EQ(ScreenAt(10, 5), kRed);
    EXPECT_EQ(ScreenAt(14, 9), kRed);
    EXPECT_EQ(ScreenAt(15, 10), kWhite);
    EXPECT_EQ(ScreenAt(9, 5), 0u); // the desktop

    ASSERT_TRUE(MoveWindow(frame, 0, 0, 40, 30, FALSE)); // moved and grown: the kept DC follows
    EXPECT_EQ(GetDC(frame), dc);
    // This square lies outside the former 20 x 20 client, so it shows only if the kept DC has
    // taken on the new size.
    Fill(dc, {35, 25, 40, 30}, RGB(0, 0, 255));
    EXPECT_EQ(ScreenAt(39, 29), kBlue);
    EXPECT_EQ(ScreenAt(0, 0), kRed); // what it drew stays with the window
}

TEST(WindowDC, BeginPaintDrawsOnlyOnTheInvalidArea)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame", WS_VISIBLE, nullptr, {0, 0, 40, 30},
                               [](HWND window, UINT message, WPARAM, LPARAM, LRESULT&)
                               {
                                   if (message != WM_PAINT)
                                       return false;
                                   PAINTSTRUCT paint{};
                                   HDC dc = BeginPaint(window, &paint);
                                   // Fills the whole client on purpose; the clipping set by
                                   // BeginPaint must hold it to the invalid band.
                                   Fill(dc, {0, 0, 40, 30}, RGB(255, 0, 0));
                                   EndPaint(window, &paint);
                                   return true;
                               });
    tovix::test::RunPending();
    // A DC from GetDC is not held to the invalid area, so this turns the whole window blue before
    // the band is invalidated.
    Fill(GetDC(frame), {0, 0, 40, 30}, RGB(0, 0, 255));
    const RECT band{0, 10, 40, 20};
    InvalidateRect(frame, &band, FALSE);
    tovix::test::RunPending();
    EXPECT_EQ(ScreenAt(5, 9), kBlue);
    EXPECT_EQ(ScreenAt(5, 10), kRed);
    // The band runs from row 10 up to but not including row 20, so 19 is repainted and 20 keeps
    // its blue.
    EXPECT_EQ(ScreenAt(5, 19), kRed);
    EXPECT_EQ(ScreenAt(5, 20), kBlue);
}

TEST(WindowDC, TheScreenShowsChildrenOverParentsAndLaterSiblingsOverEarlierOnes)
{
    Recorder recorder;
    HWND back = recorder.Make("back", WS_VISIBLE, nullptr, {0, 0, 20, 20});
    HWND front = recorder.Make("front", WS_VISIBLE, nullptr, {10, 10, 30, 30});
    // The child is placed relative to back and would reach 30,30, but is cut at back's edge,
    // leaving 15 to 19 visible both ways.
    HWND child = recorder.Make("child", WS_CHILD | WS_VISIBLE, back, {15, 15, 30, 30}); // reaches out of back
    Fill(GetDC(back), {0, 0, 20, 20}, RGB(255, 0, 0));
    Fill(GetDC(front), {0, 0, 20, 20}, RGB(0, 0, 255));
    Fill(GetDC(child), {0, 0, 15, 15}, RGB(0, 255, 0));
    EXPECT_EQ(ScreenAt(12, 12), kBlue); // front over back
    EXPECT_EQ(ScreenAt(9, 9), kRed);
    EXPECT_EQ(ScreenAt(25, 25), kBlue); // the child is clipped to back, and under front
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the order changes.
    SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(ScreenAt(12, 12), kRed);      // back now over front
    EXPECT_EQ(ScreenAt(17, 17), 0x00FF00u); // with its child over it
    // Back ends at 20 and cuts off its child there, so front shows here even from the bottom of
    // the order.
    EXPECT_EQ(ScreenAt(25, 25), kBlue);
    // Finding a window by point follows the same order and clipping as the picture.
    EXPECT_EQ(WindowFromPoint(POINT{17, 17}), child);
    EXPECT_EQ(WindowFromPoint(POINT{25, 25}), front);
    // Takes the child off the screen as well, and front's kept pixels show again without a
    // repaint.
    ShowWindow(back, SW_HIDE);
    EXPECT_EQ(ScreenAt(12, 12), kBlue);
}

// Paints its whole client in the colour at each WM_PAINT.
Recorder::Handler PaintsIn(COLORREF colour)
{
    return [colour](HWND window, UINT message, WPARAM, LPARAM, LRESULT&)
    {
        if (message != WM_PAINT)
            return false;
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        // Asked at paint time, because the tests resize the window after this handler was made.
        GetClientRect(window, &client);
        Fill(dc, client, colour);
        EndPaint(window, &paint);
        return true;
    };
}

TEST(WindowDC, AWindowWholeUnderItsChildMakesNoPixelsUntilSomethingOfItShows)
{
    struct Case
    {
        const char* what;
        std::function<void(HWND child)> uncover;
    };
    // The child first covers the frame wholly. Each case frees the point 35,5: shrunk to 20 wide
    // or moved 20 to the left, the child ends at x = 20, and hidden or destroyed it covers
    // nothing.
    const Case cases[] = {
        {"the child shrinks", [](HWND child) { MoveWindow(child, 0, 0, 20, 30, TRUE); }},
        {"the child moves", [](HWND child) { MoveWindow(child, -20, 0, 40, 30, TRUE); }},
        {"the child hides", [](HWND child) { ShowWindow(child, SW_HIDE); }},
        {"the child goes", [](HWND child) { DestroyWindow(child); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Recorder recorder;
        HWND frame = recorder.Make("frame", WS_VISIBLE, nullptr, {0, 0, 40, 30}, PaintsIn(RGB(255, 0, 0)));
        HWND child =
            recorder.Make("child", WS_CHILD | WS_VISIBLE, frame, {0, 0, 40, 30}, PaintsIn(RGB(0, 0, 255)));
        tovix::test::RunPending();
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        // The frame has no pixels yet, although its messages were pumped, because the child covers
        // all of it.
        EXPECT_FALSE(tovix::window::WindowPixels(frame, pixels, width, height))
            << "nothing of its paint shows";
        EXPECT_EQ(ScreenAt(35, 5), kBlue);

        test.uncover(child);
        // Uncovering must have made the frame invalid, since nothing here asks for a repaint.
        tovix::test::RunPending();
        EXPECT_EQ(ScreenAt(35, 5), kRed) << "painted where it shows";
        EXPECT_TRUE(tovix::window::WindowPixels(frame, pixels, width, height));
    }
}

TEST(WindowDC, DefaultHandlingErasesWithTheClassBrushAndClosesTheWindow)
{
    WNDCLASSW windowClass{};
    // The class uses the default procedure directly, so the erasing and closing checked here come
    // from it and no Recorder takes part.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"BrushedWindow";
    windowClass.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"BrushedWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr,
                                  nullptr, nullptr, nullptr);
    tovix::test::RunPending(); // shown: erased with the brush, then validated
    EXPECT_EQ(ScreenAt(39, 29), kBlue);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    // The default answer to WM_CLOSE destroys the window. That has to come before
    // UnregisterClassW, which needs a class without windows.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    UnregisterClassW(u"BrushedWindow", nullptr);
    DeleteObject(windowClass.hbrBackground);
}

} // namespace
