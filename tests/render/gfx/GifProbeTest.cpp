/*
 * Runs the gif probe as a separate process and checks its exit code, its printed lines and the PNG
 * files it writes. The expected pixels come from giflib's decode of the same bytes, composed by
 * ReferenceComposer, so the probe is measured against a second decoder. Bad input only has to end
 * in a nonzero exit code.
 */
#include "platform/imaging/PngReader.h"
#include "tests/render/gfx/GifComposition.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tovix::test
{
namespace
{

// The probe's frames are giflib's pixels composed as the renderer's rules say, written as RGBA: alpha 0
// exactly where a single transparent frame leaves its key colour.
TEST(GifProbeTest, FramesAreGiflibsPixelsComposedAsTheRulesSay)
{
    for (const GifCase& row : ComposedGifs())
    {
        SCOPED_TRACE(row.name);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.File("in.gif"), row.bytes));
        const std::string folder = dir.File("made/here"); // OUTDIR is made when missing
        int exitCode = 0;
        const std::string printed =
            RunCommand(std::string(TOVIX_PROBE) + " gif " + dir.File("in.gif") + " " + folder, exitCode);
        ASSERT_EQ(exitCode, 0);
        ReferenceGif reference;
        ASSERT_TRUE(GiflibDecode(row.bytes, reference));
        // Keeps a reference to the decoded GIF and carries its canvas from frame to frame, so
        // Render has to be called for 0, 1, 2 and on in order.
        ReferenceComposer composer(reference);
        std::string expectedLines;
        for (std::size_t frame = 0; frame < reference.frames.size(); ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const int delay = reference.frames[frame].delay;
            // Ten printed units for each unit of GIF delay: 5 becomes 50. A negative delay in the
            // reference is expected as 2220.
            expectedLines += "frame " + std::to_string(frame) + " delay " +
                             std::to_string(delay < 0 ? 2220 : delay * 10) + "\n";
            char name[32];
            std::snprintf(name, sizeof name, "frame-%03zu.png", frame);
            imaging::HostPicture picture;
            ASSERT_TRUE(imaging::ReadPng(folder + "/" + name, picture));
            ASSERT_EQ(picture.width, reference.width);
            ASSERT_EQ(picture.height, reference.height);
            const std::vector<std::uint32_t>& expected = composer.Render(frame);
            for (std::size_t i = 0; i < expected.size(); ++i)
            {
                // Any colour may stand under the key, so only the alpha byte is compared; other
                // pixels must be opaque and match exactly.
                if (expected[i] == kKeyed)
                    ASSERT_EQ(picture.pixels[i] >> 24, 0u) << "pixel " << i;
                else
                    ASSERT_EQ(picture.pixels[i], 0xFF000000 | expected[i]) << "pixel " << i;
            }
        }
        EXPECT_EQ(printed, expectedLines);
    }
}

TEST(GifProbeTest, BadArgumentsAndFilesFail)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("text.gif"), "not a picture"));
    // In turn: no file named, a missing file, a file that is no GIF, and an output folder that
    // can't be made because its parent is a regular file.
    for (const std::string& arguments :
         {std::string(" gif"), " gif " + dir.File("missing.gif") + " " + dir.Path(),
          " gif " + dir.File("text.gif") + " " + dir.Path(),
          " gif " + Fixture("gif87a.gif") + " " + dir.File("text.gif/folder")})
    {
        SCOPED_TRACE(arguments);
        int exitCode = 0;
        RunCommand(std::string(TOVIX_PROBE) + arguments + " 2>/dev/null", exitCode);
        EXPECT_NE(exitCode, 0);
    }
}

} // namespace
} // namespace tovix::test
