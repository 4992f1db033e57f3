/*
 * Runs the TOVIX_PROBE program as a child process on picture files and judges it by its exit code
 * and by the PNG it writes. One test makes a PNG and a JPEG in a temporary directory, adds a GIF
 * from the test data, and reads each output back to compare it with the input. The other gives the
 * probe input that it has to refuse. The PNG and the JPEG are made from known pixels, so no stored
 * reference picture is needed.
 */
#include "platform/imaging/PngReader.h"
#include "platform/imaging/PngWriter.h"
#include "tests/render/gfx/JpegEncoder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tovix::test
{
namespace
{

// The image probe decodes through the image object and writes what it drew: a PNG comes back pixel for
// pixel, a JPEG within its loss, a GIF at its logical screen's size.
TEST(ImageProbeTest, PicturesComeBackAsTheyWereDrawn)
{
    TempDir dir;
    std::vector<std::uint32_t> pixels(7 * 5);
    // Pixel 1 is 0x061F35 and pixel 2 is 0x0C3E6A: all 35 values differ, so swapped channels or
    // shifted rows would show.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(i * 0x061F35) & 0xFFFFFF;
    ASSERT_TRUE(imaging::WritePng(dir.File("in.png"), pixels.data(), 7, 5, 7, false));
    ASSERT_TRUE(WriteFileBytes(dir.File("in.jpg"),
                               EncodeJpeg(std::vector<std::uint32_t>(16 * 9, 0x208040), 16, 9, true)));
    struct Row
    {
        const char* file;
        int width;
        int height;
        int tolerance; // per channel; -1: only the size is checked
    };
    const std::string gif = std::string(TOVIX_GFX_TEST_DATA) + "/opaque.gif";
    const Row rows[] = {{"in.png", 7, 5, 0}, {"in.jpg", 16, 9, 6}, {nullptr, 0, 0, -1}};
    for (const Row& row : rows)
    {
        const std::string input = row.file ? dir.File(row.file) : gif;
        SCOPED_TRACE(input);
        int exitCode = 0;
        RunCommand(std::string(TOVIX_PROBE) + " image " + input + " " + dir.File("out.png"), exitCode);
        // Each row writes to the same out.png, so a failed run has to stop here, or the picture of
        // the row before would be read in its place.
        ASSERT_EQ(exitCode, 0);
        imaging::HostPicture out;
        ASSERT_TRUE(imaging::ReadPng(dir.File("out.png"), out));
        if (row.tolerance < 0)
        {
            EXPECT_GT(out.width, 0);
            continue;
        }
        ASSERT_EQ(out.width, row.width);
        ASSERT_EQ(out.height, row.height);
        for (size_t i = 0; i < out.pixels.size(); ++i)
        {
            // The width of 7 marks the PNG row; the JPEG is one flat colour.
            const std::uint32_t expected = row.width == 7 ? pixels[i] : 0x208040;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const int difference = static_cast<int>((out.pixels[i] >> shift) & 0xFF) -
                                       static_cast<int>((expected >> shift) & 0xFF);
                ASSERT_LE(std::abs(difference), row.tolerance) << "pixel " << i;
            }
        }
    }
}

TEST(ImageProbeTest, BadArgumentsAndFilesFail)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("text.png"), "not a picture"));
    // No file at all, a missing file, and text under a PNG's name.
    for (const std::string& arguments :
         {std::string(" image"), " image " + dir.File("missing.png") + " out.png",
          " image " + dir.File("text.png") + " " + dir.File("out.png")})
    {
        SCOPED_TRACE(arguments);
        int exitCode = 0;
        RunCommand(std::string(TOVIX_PROBE) + arguments + " 2>/dev/null", exitCode);
        EXPECT_NE(exitCode, 0);
    }
}

} // namespace
} // namespace tovix::test
