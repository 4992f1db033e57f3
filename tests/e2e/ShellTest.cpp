// The shell end to end: the exit question, the keys and the bar's Back and Forward, and what an origin
// page's own "ext:" links may do; each a run of the whole program on a script.

#include "platform/imaging/PngReader.h"
#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

// The bar's Forward button on a 240x320 screen.
const char* const kTapForward = "tap 138 307\n";

std::string LinksPage()
{
    return MobilePage("Links",
                      R"(<p><a href="b.xhtml">First link</a></p><p><a href="c.xhtml">Second link</a></p>)"
                      R"(<p><a href="ext:quit">Quit link</a></p>)");
}

struct Site
{
    OriginPeer origin;

    bool Start()
    {
        return origin.Start(Answers({Route("/a.xhtml", LinksPage()),
                                     Route("/b.xhtml", MobilePage("B", "<p>This is page b</p>")),
                                     Route("/c.xhtml", MobilePage("C", "<p>This is page c</p>"))}));
    }
    std::string Line() const { return "ext:go:local:" + origin.Url("/a.xhtml"); }
};

// The rows of a picture from `top` to `bottom`.
std::vector<std::uint32_t> Rows(const tovix::imaging::HostPicture& picture, int top, int bottom)
{
    return std::vector<std::uint32_t>(picture.pixels.begin() + top * picture.width,
                                      picture.pixels.begin() + bottom * picture.width);
}

TEST(Shell, TheExitQuestionEndsTheProgramOnlyWhenConfirmed)
{
    struct Case
    {
        const char* answer;
        bool runsOn;
    };
    for (const Case& test : {Case{"Отмена", true}, Case{"ОК", false}})
    {
        SCOPED_TRACE(test.answer);
        const TempDir device;
        const std::string shot = device.File("shot.png");
        // A tap on a button that is not chosen chooses it, the next presses it; the rest of the script is
        // only played while the program runs on.
        const std::string tap = "tap \"" + std::string(test.answer) + "\"\n";
        const std::string script = "wait \"Выход?\"\n" + tap + tap + "wait 1000\n";

        EXPECT_EQ(RunProgram(device, script, shot, "ext:quit"), 0);

        EXPECT_EQ(std::filesystem::exists(shot), test.runsOn);
    }
}

TEST(Shell, ALinkIsFollowedByKeysAndTheBarGoesBackAndForward)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    // Every wait for a text fails the run when the text does not come.
    const std::string script =
        std::string("wait \"First link\"\nkey DOWN\nkey RETURN\nwait \"This is page c\"\n") + kTapBack +
        "wait \"Second link\"\n" + kTapForward + "wait \"This is page c\"\n";

    EXPECT_EQ(RunProgram(device, script, device.File("shot.png"), site.Line()), 0);

    const std::vector<std::string> requests = RequestLines(site.origin);
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /c.xhtml HTTP/1.1"), requests.end());
    EXPECT_EQ(std::find(requests.begin(), requests.end(), "GET /b.xhtml HTTP/1.1"), requests.end())
        << "the key went one link down";
}

TEST(Shell, AnOriginPagesOwnExtLinkDoesNotRun)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    const std::string before = device.File("before.png"), after = device.File("after.png");
    const std::string script =
        "wait \"Quit link\"\nshot " + before + "\ntap \"Quit link\"\ntap \"Quit link\"\nwait 500\n";

    EXPECT_EQ(RunProgram(device, script, after, site.Line()), 0);

    tovix::imaging::HostPicture shown, ended;
    ASSERT_TRUE(tovix::imaging::ReadPng(before, shown));
    ASSERT_TRUE(tovix::imaging::ReadPng(after, ended));
    // the exit question would cover the lower part of the page
    EXPECT_TRUE(Rows(shown, 200, 290) == Rows(ended, 200, 290));
}

TEST(Shell, ASecondStartHandsItsCommandLineToTheFirstWhichShowsThePage)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device, alone;
    const std::string handed = device.File("handed.png"), direct = alone.File("direct.png");
    const std::string page = "ext:go:local:" + site.origin.Url("/b.xhtml");
    const pid_t first =
        StartProgram(device, "wait \"First link\"\nwait \"This is page b\"\n", handed, site.Line());
    // the first loads its page after its first paint, from when on it takes command lines
    ASSERT_EQ(WaitForChild(first, [&] { return !RequestLines(site.origin).empty(); }), 0);
    const TempDir secondScript;
    EXPECT_EQ(WaitForChild(StartProgram(device, "idle\n", secondScript.File("unused.png"), page),
                           [] { return false; }),
              0);

    EXPECT_EQ(WaitForChild(first, [] { return false; }), 0);
    ASSERT_EQ(RunProgram(alone, "wait \"This is page b\"\n", direct, page), 0);

    tovix::imaging::HostPicture shown, expected;
    ASSERT_TRUE(tovix::imaging::ReadPng(handed, shown));
    ASSERT_TRUE(tovix::imaging::ReadPng(direct, expected));
    EXPECT_TRUE(shown.pixels == expected.pixels);
}

TEST(Shell, TheProfilesScreenSizeIsTheScreenThePageIsShownAndTappedOn)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    std::filesystem::create_directories(device.File("phone"));
    std::ofstream(device.File("phone/profile.ini")) << "[screen]\nwidth=480\nheight=640\n";
    const std::string shot = device.File("shot.png");

    EXPECT_EQ(RunProgram(device, "tap \"First link\"\nwait \"This is page b\"\n", shot, site.Line()), 0);

    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    EXPECT_EQ(picture.width, 480);
    EXPECT_EQ(picture.height, 640);
}

TEST(Shell, TheMainMenuTurnsTheScreenAndThePageIsShownAndTappedOnItsSide)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    const std::string shot = device.File("shot.png");
    const std::string script = std::string(kTapMenu) + "tap \"Действие\"\n"
                                                       "tap \"Повернуть экран\"\n"
                                                       "tap \"First link\"\n"
                                                       "wait \"This is page b\"\n";

    EXPECT_EQ(RunProgram(device, script, shot, site.Line()), 0);

    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
}

TEST(Shell, AScriptLineThatCannotBePlayedEndsTheProgramWithStatusOne)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;

    EXPECT_EQ(RunProgram(device, "wait \"First link\"\ntap \"No such text\"\n", device.File("shot.png"),
                         site.Line()),
              1);
}

} // namespace
