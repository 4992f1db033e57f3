/*
 * Turns the screen through ChangeDisplaySettingsExW and checks both the orientation it reports and
 * what happens to the open windows. Current reads the orientation back and Turn sets it. The
 * orientation is shared by the whole process, so both tests end with DMDO_0, which the window
 * sizes in the second one rely on.
 */
#include "platform/shell/DisplaySettings.h"

#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

namespace
{

// With CDS_TEST nothing is changed; the call writes the present orientation into the record
// instead.
DWORD Current()
{
    DEVMODEW mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    return mode.dmDisplayOrientation;
}

TEST(DisplaySettings, TheOrientationSetIsTheOneReadBackAndBadRecordsChangeNothing)
{
    DEVMODEW mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = DMDO_270;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(Current(), DMDO_270);

    // DMDO_270 was accepted above under another value, so 3 names no orientation.
    mode.dmDisplayOrientation = 3;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_BADMODE);
    // The orientation is valid now but not marked as set in dmFields, so the record asks for
    // nothing and is refused.
    mode.dmFields = 0;
    mode.dmDisplayOrientation = DMDO_90;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_BADMODE);
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, CDS_TEST, nullptr), DISP_CHANGE_BADMODE);
    EXPECT_EQ(Current(), DMDO_270);

    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = DMDO_0;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
}

void Turn(DWORD orientation)
{
    DEVMODEW mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = orientation;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
}

RECT RectOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(DisplaySettings, ASidewaysScreenSwapsItsSidesAndFitsTheWindowsAcrossIt)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = u"TurnTest";
    RegisterClassW(&windowClass);
    // A frame below a 26-pixel task bar, 20 pixels clear of the bottom; and a small popup.
    HWND frame = CreateWindowExW(0, u"TurnTest", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 274, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND popup = CreateWindowExW(0, u"TurnTest", u"", WS_POPUP | WS_VISIBLE, 20, 40, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    struct Row
    {
        DWORD orientation;
        int width;
        int height;
    };
    // The rows run on the same two windows, so each turn starts from the last one's result. The
    // final row must bring the frame back to its first size.
    for (const Row& row : {Row{DMDO_90, 320, 240}, Row{DMDO_270, 320, 240}, Row{DMDO_0, 240, 320}})
    {
        SCOPED_TRACE(row.orientation);

        Turn(row.orientation);

        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), row.width);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), row.height);
        const RECT fitted = RectOf(frame), kept = RectOf(popup);
        EXPECT_EQ(fitted.left, 0);
        EXPECT_EQ(fitted.top, 26);
        EXPECT_EQ(fitted.right, row.width);
        // The gap of 20 at the bottom is kept: the frame ends at 220 on a screen 240 high and at
        // 300 on one 320 high.
        EXPECT_EQ(fitted.bottom, row.height - 20);
        EXPECT_EQ(kept.right - kept.left, 100);
        EXPECT_EQ(kept.bottom - kept.top, 100);
    }
    DestroyWindow(popup);
    DestroyWindow(frame);
}

} // namespace
