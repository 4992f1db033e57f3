// The shared bars end to end: the skin chosen from the main menu and kept for the next start, with the
// screen's own image set; each a run of the whole program on a script against an origin page.

#include "platform/imaging/PngReader.h"
#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

// The main menu's way to a skin: the left soft key opens the menu.
std::string ChooseSkin(const std::string& name)
{
    return "key F1\ntap \"Настройки\"\ntap \"Тема\"\ntap \"" + name + "\"\nwait 300\n";
}

// The screen's rows from `top` to its foot.
std::vector<std::uint32_t> RowsFrom(const std::string& shot, int top)
{
    tovix::imaging::HostPicture picture;
    if (!tovix::imaging::ReadPng(shot, picture) || top >= picture.height)
        return {};
    return std::vector<std::uint32_t>(picture.pixels.begin() + top * picture.width, picture.pixels.end());
}

TEST(Chrome, TheChosenSkinAndTheScreensImageSetAreWhatTheNextStartShows)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/a.xhtml", MobilePage("A", "<p>Page with bars</p>"))})));
    const TempDir device;
    std::filesystem::create_directories(device.File("phone"));
    std::ofstream(device.File("phone/profile.ini")) << "[screen]\nwidth=480\nheight=640\ndpi=192\n";
    const std::string line = "ext:go:local:" + origin.Url("/a.xhtml");
    const std::string started = device.File("started.png"), chosenAgain = device.File("again.png");
    const std::string night = device.File("night.png"), restarted = device.File("restarted.png");
    const std::string script = "wait \"Page with bars\"\nshot " + started + "\n" + ChooseSkin("Черная") +
                               "shot " + chosenAgain + "\n" + ChooseSkin("Ночь");

    ASSERT_EQ(RunProgram(device, script, night, line), 0);
    ASSERT_EQ(RunProgram(device, "wait \"Page with bars\"\n", restarted, line), 0);

    // the command bar at the screen's foot
    const int bar = 560;
    ASSERT_FALSE(RowsFrom(started, bar).empty());
    EXPECT_TRUE(RowsFrom(started, bar) == RowsFrom(chosenAgain, bar))
        << "the start shows the stored skin with the screen's images, as choosing it again does";
    EXPECT_FALSE(RowsFrom(night, bar) == RowsFrom(started, bar)) << "the night skin is another";
    EXPECT_TRUE(RowsFrom(restarted, bar) == RowsFrom(night, bar)) << "the next start shows the night skin";
}

} // namespace
