// The chrome probe end to end: the browser windows under their shared bars, in the default and the night
// skin, with the small images at 240 x 320 and the VGA ones at 480 x 640, each picture compared with its
// golden one, and the windows' dump with its golden text (TOVIX_REBASELINE=1 rewrites them; look at them
// before committing).
#include "platform/imaging/PngReader.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tovix::test
{
namespace
{

const char* const kPictures[] = {
    "command-bar", "command-bar-loading", "tabs-1",       "tabs-2",       "tabs-8",      "window-list",
    "main-menu",   "main-submenu",        "context-menu", "status-strip", "scroll-bars", "find-bar",
    "edit-box",
};

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ChromeProbeTest, EverySkinAndImageSetMatchesItsPictures)
{
    struct Row
    {
        const char* skin; // empty: the settings' skin
        const char* name;
        int width;
        int height;
    };
    for (const Row& row : {Row{"", "default", 240, 320}, Row{"3", "night", 240, 320},
                           Row{"", "default", 480, 640}, Row{"3", "night", 480, 640}})
    {
        const std::string size = std::to_string(row.width);
        SCOPED_TRACE(std::string(row.name) + " " + size);
        TempDir device;
        std::ofstream(device.File("profile.ini"))
            << "[screen]\nwidth=" << row.width << "\nheight=" << row.height
            << "\ndpi=" << row.width * 96 / 240 << "\n[fonts]\nfiles=" << kPinnedFont << "\nfallback=\n";
        TempDir out;
        int exitCode = -1;
        const std::string said =
            RunCommand(std::string(TOVIX_PROBE) + " chrome --device '" + device.Path() + "'" +
                           (*row.skin ? std::string(" --skin ") + row.skin : std::string()) + " '" +
                           out.Path() + "' 2>&1",
                       exitCode);
        ASSERT_EQ(exitCode, 0) << said;
        const std::string set = std::string("chrome/") + row.name + "-" + size + "/";
        for (const char* picture : kPictures)
        {
            SCOPED_TRACE(picture);
            EXPECT_TRUE(MatchesGoldenPicture(out.File(std::string(picture) + ".png"), set + picture + ".png",
                                             tovix::imaging::ReadPng));
        }
        EXPECT_TRUE(MatchesGoldenText(ReadText(out.File("zones.txt")), "chrome/zones-" + size + ".txt"));
    }
}

TEST(ChromeProbeTest, BadArgumentsFail)
{
    TempDir out;
    for (const std::string& arguments : {std::string(""), "--skin x '" + out.Path() + "'",
                                         "--colour 1 '" + out.Path() + "'", "'" + out.Path() + "' extra"})
    {
        SCOPED_TRACE(arguments);
        int exitCode = -1;
        const std::string said =
            RunCommand(std::string(TOVIX_PROBE) + " chrome " + arguments + " 2>&1", exitCode);
        EXPECT_NE(exitCode, 0);
        EXPECT_NE(said.find("usage: chrome"), std::string::npos) << said;
    }
}

} // namespace
} // namespace tovix::test
