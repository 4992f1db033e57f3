/*
 * Runs the probe program's skin command as a child process and checks the files it leaves. The
 * first test fills an MSkinImageTable of its own with the same skin and mode, then compares each
 * slot file with the table's picture pixel by pixel; the second passes arguments that the probe
 * must refuse with a non-zero exit code.
 */
#include "render/skin/MSkinImageTable.h"

#include "platform/imaging/PngReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tovix::test
{
namespace
{

// Slot 7 gives "/slot-07.png". The buffer has room for the fixed ten characters, up to five digits
// and the closing zero.
std::string SlotFile(const std::string& folder, int slot)
{
    char name[16];
    std::snprintf(name, sizeof(name), "/slot-%02d.png", slot);
    return folder + name;
}

// The probe writes exactly the slots that hold a picture, each with alpha 0 where the picture has the key
// colour, and a sheet.
TEST(SkinProbeTest, WritesEverySlotWithItsKeyAsAlphaAndTheSheet)
{
    struct Row
    {
        // Kept as text because it goes into the command line unchanged.
        const char* index;
        bool vga;
        int skin; // the skin shown: an index above 3 shows skin 0
    };
    for (const Row& row : {Row{"1", false, 1}, Row{"3", true, 3}, Row{"9", false, 0}})
    {
        SCOPED_TRACE(std::string(row.index) + (row.vga ? " --vga" : ""));
        TempDir out;
        const std::string folder = out.File("made/here"); // OUTDIR is made when missing
        int exitCode = 0;
        RunCommand(std::string(TOVIX_PROBE) + " skin " + row.index + " " + folder + (row.vga ? " --vga" : ""),
                   exitCode);
        ASSERT_EQ(exitCode, 0);
        MSkinImageTable table;
        table.Fill(row.skin, row.vga ? MSkinImageTable::kVgaScreenMode : 0);
        // A second folder, so that the reference picture does not land among the probe's output.
        TempDir scratch;
        for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
        {
            SCOPED_TRACE(slot);
            const MRsBuf& entry = table.GetEntry(slot);
            // Works both ways: a file for an empty slot fails just as a missing one does. It is
            // fatal because the file is read below.
            ASSERT_EQ(std::filesystem::exists(SlotFile(folder, slot)), entry.m_data != nullptr);
            if (!entry.m_data)
                continue;
            ASSERT_TRUE(
                WriteFileBytes(scratch.File("entry.png"),
                               std::string(reinterpret_cast<const char*>(entry.m_data), entry.m_length)));
            imaging::HostPicture expected;
            imaging::HostPicture written;
            ASSERT_TRUE(imaging::ReadPng(scratch.File("entry.png"), expected));
            ASSERT_TRUE(imaging::ReadPng(SlotFile(folder, slot), written));
            ASSERT_EQ(written.width, expected.width);
            ASSERT_EQ(written.height, expected.height);
            for (std::size_t i = 0; i < written.pixels.size(); i++)
            {
                const std::uint32_t colour = expected.pixels[i] & 0xFFFFFF;
                const bool key = colour == MSkinImageTable::kTransparentColor;
                const std::uint32_t shown = key ? 0 : 0xFF000000 | colour;
                // For a key pixel only the alpha is compared, so its colour bits may be anything.
                // Any other pixel must match whole: 0x123456 is expected as 0xFF123456.
                ASSERT_EQ(written.pixels[i] & (key ? 0xFF000000 : 0xFFFFFFFF), shown) << "pixel " << i;
            }
        }
        imaging::HostPicture sheet;
        ASSERT_TRUE(imaging::ReadPng(folder + "/sheet.png", sheet));
        EXPECT_GT(sheet.width, 600);
        EXPECT_GT(sheet.height, 600);
    }
}

TEST(SkinProbeTest, BadArgumentsFail)
{
    TempDir out;
    // A plain file in place of a folder, so that the last case asks for an output folder that
    // cannot be made.
    ASSERT_TRUE(WriteFileBytes(out.File("file"), "not a folder"));
    for (const std::string& arguments :
         {std::string(" skin"), std::string(" skin 1"), " skin x " + out.Path(), " skin -1 " + out.Path(),
          " skin 1 " + out.Path() + " --big", " skin 1 " + out.File("file/folder")})
    {
        SCOPED_TRACE(arguments);
        int exitCode = 0;
        // The probe's error messages are expected here and are kept out of the test log.
        RunCommand(std::string(TOVIX_PROBE) + arguments + " 2>/dev/null", exitCode);
        EXPECT_NE(exitCode, 0);
    }
}

} // namespace
} // namespace tovix::test
