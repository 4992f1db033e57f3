// The shell end to end: the exit question, the keys and the bar's Back and Forward, and what an origin
// page's own "ext:" links may do; each a run of the whole program on a script.

#include "platform/imaging/PngReader.h"
#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// A site whose server never answers some requests: page a links to b (whose answer waits for the gate file)
// and to a next page, which the program reads ahead; every address but the pages' is left unanswered, the
// update check's too.
struct SilentSite
{
    TempDir files;
    OriginPeer origin;

    bool Start()
    {
        std::string gated = Route("/b.xhtml", MobilePage("B", "<p>This is page b</p>"));
        gated.insert(gated.size() - 2, R"(, "gate": ")" + Gate() + "\"");
        return origin.Start(Answers({Route("/a.xhtml", MobilePage("A", R"(<p>This is page a</p>)"
                                                                       R"(<p><a href="/b.xhtml">To b</a></p>)"
                                                                       R"(<p><a href="/next">&gt;</a></p>)")),
                                     gated, Route("/plain.xhtml", MobilePage("P", "<p>This is page p</p>")),
                                     R"("*": [{"stall": "head"}])"}));
    }
    std::string Gate() const { return files.File("gate"); }
    std::string Line(const std::string& target) const { return "ext:go:local:" + origin.Url(target); }
};

// The exit, by the script's end or by SIGTERM, while a load waits on a server that never answers: every
// loading thread is stopped (its exchange cut) and waited for, so the program ends at once, well within the
// exchange's own 45 s, with status 0 and no sanitizer report (of a thread that outlived what the exit frees).
TEST(Shell, TheExitStopsEveryLoadThatWaitsOnASilentServer)
{
    struct Case
    {
        const char* name;
        const char* start;
        std::string script;
        const char* stalled; // the server's line once the request waits
        bool bySignal;       // else the script ends, once page b has come
        bool proxyRoad;      // the server is the maker's too, and the start page goes through it
    };
    const std::string pageA = "wait \"This is page a\"\n";
    const std::string update = "wait \"This is page p\"\n" + ChooseFromMenu({"Настройки", "Обновления"});
    for (const Case& test :
         {Case{"read-ahead, the script's end", "/a.xhtml", pageA + "tap \"To b\"\nwait \"This is page b\"\n",
               "STALLED /next", false, false},
          Case{"read-ahead, SIGTERM", "/a.xhtml", pageA + "wait 100000\n", "STALLED /next", true, false},
          Case{"direct page load, SIGTERM", "/silent", "wait 100000\n", "STALLED /silent", true, false},
          Case{"proxy page load, SIGTERM", "/silent", "wait 100000\n", "STALLED /", true, true},
          Case{"update check, SIGTERM", "/plain.xhtml", update + "wait 100000\n", "STALLED /", true, false}})
    {
        SCOPED_TRACE(test.name);
        SilentSite site;
        ASSERT_TRUE(site.Start());
        const TempDir device;
        const std::string server = "127.0.0.1:" + std::to_string(site.origin.Port());
        ASSERT_TRUE(UseUpdateServer(device, server, site.origin.Url("/")));
        if (test.proxyRoad)
            std::ofstream(device.File("phone/profile.ini"), std::ios::app)
                << "proxy=" << server << "\ndispatch=" << server << "\nportal=" << server << "\n";
        const std::string line = test.proxyRoad ? site.origin.Url(test.start) : site.Line(test.start);
        const std::string errors = device.File("errors.txt");
        const pid_t program =
            StartGuarded(device, ProgramWords(device, test.script, device.File("shot.png"), line),
                         StartOptions{errors, {}});
        ASSERT_TRUE(site.origin.Process().WaitForLine(test.stalled));

        if (test.bySignal)
            kill(program, SIGTERM);
        else
            std::ofstream(site.Gate()) << "go";
        const auto ended = std::chrono::steady_clock::now();
        bool overdue = false;
        const int status = WaitForChild(
            program,
            [&] { return overdue = std::chrono::steady_clock::now() - ended > std::chrono::seconds(20); });
        if (overdue)
            KillProgram(program);

        EXPECT_FALSE(overdue) << "the exit waited on the server";
        EXPECT_EQ(status, 0);
        const std::string written = tovix::test::ReadFileBytes(errors);
        EXPECT_EQ(written.find("Sanitizer"), std::string::npos) << written;
        EXPECT_EQ(written.find("runtime error"), std::string::npos) << written;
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
