// The shared bars end to end: the skin chosen from the main menu and kept for the next start, with the
// screen's own image set, and the bars a menu command shows or hides, on the screen at once; each a run of
// the whole program on a script against an origin page.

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

// The shot's rows from `top` to `bottom` (to its foot when bottom is 0).
std::vector<std::uint32_t> Rows(const std::string& shot, int top, int bottom = 0)
{
    tovix::imaging::HostPicture picture;
    if (!tovix::imaging::ReadPng(shot, picture) || top >= picture.height)
        return {};
    const int end = bottom > 0 && bottom < picture.height ? bottom : picture.height;
    return std::vector<std::uint32_t>(picture.pixels.begin() + top * picture.width,
                                      picture.pixels.begin() + end * picture.width);
}

struct Site
{
    OriginPeer origin;

    bool Start(const std::string& text)
    {
        return origin.Start(Answers({Route("/a.xhtml", MobilePage("A", "<p>" + text + "</p>"))}));
    }
    std::string Line() const { return "ext:go:local:" + origin.Url("/a.xhtml"); }
};

TEST(Chrome, TheChosenSkinAndTheScreensImageSetAreWhatTheNextStartShows)
{
    Site site;
    ASSERT_TRUE(site.Start("Page with bars"));
    const TempDir device;
    std::filesystem::create_directories(device.File("phone"));
    std::ofstream(device.File("phone/profile.ini")) << "[screen]\nwidth=480\nheight=640\ndpi=192\n";
    const std::string started = device.File("started.png"), chosenAgain = device.File("again.png");
    const std::string night = device.File("night.png"), restarted = device.File("restarted.png");
    const std::string script = "wait \"Page with bars\"\nshot " + started + "\n" +
                               ChooseFromMenu({"Настройки", "Тема", "Черная"}) + "shot " + chosenAgain +
                               "\n" + ChooseFromMenu({"Настройки", "Тема", "Ночь"});

    ASSERT_EQ(RunProgram(device, script, night, site.Line()), 0);
    ASSERT_EQ(RunProgram(device, "wait \"Page with bars\"\n", restarted, site.Line()), 0);

    // the command bar at the screen's foot
    const int bar = 560;
    ASSERT_FALSE(Rows(started, bar).empty());
    EXPECT_TRUE(Rows(started, bar) == Rows(chosenAgain, bar))
        << "the start shows the stored skin with the screen's images, as choosing it again does";
    EXPECT_FALSE(Rows(night, bar) == Rows(started, bar)) << "the night skin is another";
    EXPECT_TRUE(Rows(restarted, bar) == Rows(night, bar)) << "the next start shows the night skin";
}

TEST(Chrome, TheFindBarShowsAtOnceItsTextWhileTypedAndThenItsMatch)
{
    Site site;
    ASSERT_TRUE(site.Start("alpha beta gamma"));
    const TempDir device;
    const std::string before = device.File("before.png"), opened = device.File("opened.png");
    const std::string tapped = device.File("tapped.png"), typing = device.File("typing.png");
    const std::string found = device.File("found.png");
    // The find bar's field lies above the command bar of the 240x320 screen; the edit box opened over it
    // takes the text and gives it to the field with the input bar's OK.
    const std::string script =
        "wait \"alpha beta\"\nshot " + before + "\n" + ChooseFromMenu({"Сервис", "Найти"}) + "shot " +
        opened + "\ntap 100 282\nshot " + tapped + "\ntext gam\nshot " + typing + "\ntext ma\ntap \"ОК\"\n";

    ASSERT_EQ(RunProgram(device, script, found, site.Line()), 0);

    const int barTop = 270, barBottom = 294, lineBottom = 40;
    ASSERT_FALSE(Rows(before, 0).empty());
    EXPECT_FALSE(Rows(opened, barTop, barBottom) == Rows(before, barTop, barBottom))
        << "the bar shows at once";
    // the input bar's menu bar takes the command bar's foot: the bar and its box stay in sight above it
    EXPECT_FALSE(Rows(typing, barTop, barBottom) == Rows(tapped, barTop, barBottom))
        << "the typed text shows while typed";
    EXPECT_TRUE(Rows(opened, 0, lineBottom) == Rows(before, 0, lineBottom));
    EXPECT_FALSE(Rows(found, 0, lineBottom) == Rows(opened, 0, lineBottom)) << "the match is marked";
    EXPECT_FALSE(Rows(found, barTop, barBottom) == Rows(opened, barTop, barBottom))
        << "the bar shows the text";
}

TEST(Chrome, TheTabBarHiddenFromTheMenuGoesAtOnceAndThePageTakesItsRoom)
{
    Site site;
    ASSERT_TRUE(site.Start("alpha beta gamma"));
    const TempDir device;
    const std::string before = device.File("before.png"), hidden = device.File("hidden.png");
    const std::string script = "wait \"alpha beta\"\nshot " + before + "\n" +
                               ChooseFromMenu({"Настройки", "Показывать", "Заголовки окон"});

    ASSERT_EQ(RunProgram(device, script, hidden, site.Line()), 0);

    // the page's first line under the tab bar, and then at the top of the screen
    const int tabBar = 24, line = 20;
    ASSERT_FALSE(Rows(before, 0).empty());
    EXPECT_TRUE(Rows(hidden, 0, line) == Rows(before, tabBar, tabBar + line));
}

TEST(Chrome, OnePressOfTheRightSoftKeyOpensTheContextMenuAndGoesNowhere)
{
    OriginPeer origin;
    ASSERT_TRUE(
        origin.Start(Answers({Route("/a.xhtml", MobilePage("A", R"(<p><a href="b.xhtml">Next page</a></p>)")),
                              Route("/b.xhtml", MobilePage("B", "<p>This is page b</p>"))})));
    const TempDir device;
    const std::string before = device.File("before.png"), after = device.File("after.png");
    // the right soft key's default row is the context menu
    const std::string script = "tap \"Next page\"\nwait \"This is page b\"\nshot " + before +
                               "\nkey F2\nwait \"Выделить все\"\nkey ESCAPE\n";

    ASSERT_EQ(RunProgram(device, script, after, "ext:go:local:" + origin.Url("/a.xhtml")), 0)
        << ::testing::PrintToString(RequestLines(origin));

    ASSERT_FALSE(Rows(before, 0).empty());
    EXPECT_TRUE(Rows(after, 0) == Rows(before, 0)) << "page b, as before the key";
}

} // namespace
