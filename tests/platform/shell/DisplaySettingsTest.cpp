#include "platform/shell/DisplaySettings.h"

#include <gtest/gtest.h>

namespace
{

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

    mode.dmDisplayOrientation = 3;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_BADMODE);
    mode.dmFields = 0;
    mode.dmDisplayOrientation = DMDO_90;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_BADMODE);
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, CDS_TEST, nullptr), DISP_CHANGE_BADMODE);
    EXPECT_EQ(Current(), DMDO_270);

    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = DMDO_0;
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
}

} // namespace
