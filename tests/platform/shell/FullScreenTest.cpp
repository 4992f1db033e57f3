/*
 * Drives SHFullScreen through its show and hide flags and compares the bar states and the work
 * area after each call. The state carries over from row to row, so the order of the table matters.
 * The input panel calls are checked last, on the same device.
 */
#include "platform/shell/FullScreen.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "platform/shell/SystemInfo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{

TEST(FullScreen, FlagsShowAndHideTheBarsAndTheWorkAreaStaysBelowTheTaskBarsStrip)
{
    tovix::test::TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    // 192 dpi is twice 96, so the task bar's 26 pixels become 52.
    ASSERT_TRUE(tovix::profile::SetString("screen", "dpi", "192"));
    ASSERT_TRUE(tovix::profile::SetString("screen", "width", "480"));
    ASSERT_TRUE(tovix::profile::SetString("screen", "height", "640"));
    struct Row
    {
        DWORD flags;
        FullScreenState after;
        RECT workArea;
    };
    // The third row both shows and hides the input button, and showing wins. The last row passes
    // no flags and must leave the state of the row before. The work area starts at 52 even while
    // the task bar is hidden.
    const Row rows[] = {
        {SHFS_HIDETASKBAR | SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON,
         {false, false, false},
         {0, 52, 480, 640}},
        {SHFS_SHOWTASKBAR, {true, false, false}, {0, 52, 480, 640}},
        {SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON, {true, true, true}, {0, 52, 480, 640}},
        {0, {true, true, true}, {0, 52, 480, 640}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(SHFullScreen(nullptr, row.flags), TRUE);
        const FullScreenState state = GetFullScreenState();
        EXPECT_EQ(state.taskBar, row.after.taskBar);
        EXPECT_EQ(state.startIcon, row.after.startIcon);
        EXPECT_EQ(state.inputButton, row.after.inputButton);
        RECT area = {}; // 26 pixels at 96 dpi
        EXPECT_EQ(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0), TRUE);
        EXPECT_EQ(area.top, row.workArea.top);
        EXPECT_EQ(area.right, row.workArea.right);
        EXPECT_EQ(area.bottom, row.workArea.bottom);
    }
    EXPECT_EQ(SHFullScreen(nullptr, 0x40), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SIPINFO info = {};
    EXPECT_EQ(SipGetInfo(&info), FALSE); // no size
    for (DWORD flags : {SIPF_ON, SIPF_OFF})
    {
        EXPECT_EQ(SipShowIM(flags), TRUE);
        // SipGetInfo fails until the caller has filled in the record's size.
        info.cbSize = sizeof info;
        EXPECT_EQ(SipGetInfo(&info), TRUE);
        EXPECT_EQ(info.fdwFlags, flags);
        EXPECT_EQ(info.rcVisibleDesktop.top, 52);
    }
}

} // namespace
