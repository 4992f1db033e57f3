/*
 * Checks that screen size and resolution are read from the device profile, and that other metrics
 * have fixed or derived values. A test writes strings to the "screen" section and then asks
 * GetSystemMetrics and GetDeviceCaps, which must agree with each other. The profile changes while
 * the program runs, so a value remembered from an earlier query would fail the next row.
 */
#include "platform/window/SystemMetrics.h"

#include "tests/support/DeviceFolderTest.h"

namespace
{

using SystemMetrics = tovix::test::DeviceFolderTest;

TEST_F(SystemMetrics, ScreenModesComeFromTheProfile)
{
    struct Row
    {
        const char* width;
        const char* height;
        const char* dpi;
        int expectedWidth;
        int expectedHeight;
        int expectedDpi;
    };
    // Text that is empty, not a number or out of range falls back to the defaults 240, 320 and 96.
    const Row rows[] = {
        {"240", "320", "96", 240, 320, 96},   {"480", "640", "192", 480, 640, 192},
        {"176", "220", "96", 176, 220, 96},   {"320", "480", "131", 320, 480, 131},
        {"480", "320", "131", 480, 320, 131}, {"", "", "", 240, 320, 96},            // missing: the defaults
        {"0", "-5", "x", 240, 320, 96},       {"100000", "320", "96", 240, 320, 96}, // out of range
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.width) + "x" + row.height + "@" + row.dpi);
        // A row writes all three keys, so nothing of the row before it remains.
        ASSERT_TRUE(tovix::profile::SetString("screen", "width", row.width));
        ASSERT_TRUE(tovix::profile::SetString("screen", "height", row.height));
        ASSERT_TRUE(tovix::profile::SetString("screen", "dpi", row.dpi));
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), row.expectedWidth);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), row.expectedHeight);
        EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), row.expectedWidth);
        EXPECT_EQ(GetDeviceCaps(nullptr, VERTRES), row.expectedHeight);
        EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), row.expectedDpi);
        EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), row.expectedDpi);
    }
}

TEST_F(SystemMetrics, FixedMetricsAndUnknownIndexes)
{
    ASSERT_TRUE(tovix::profile::SetString("screen", "dpi", "192"));
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
    // At 192 dpi the scroll bar is 26 wide, in proportion 13 at 96 dpi, while the borders above
    // stay at 1.
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 26); // in proportion to the dpi
    // An index that is not known gives 0 and no failure, here and for GetDeviceCaps below.
    EXPECT_EQ(GetSystemMetrics(999), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(nullptr, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(nullptr, 999), 0);
}

} // namespace
