// Questions the program asks, end to end: they stay in front and answerable whatever comes from outside (a
// second start, the script's end, SIGTERM), a script answers one that a load waits for or that the update
// check asks on its own thread, and a Smartphone profile's start-up warning is answered as the others are.
// And a load that fails says so: it ends on the error page, on either road.

#include "platform/imaging/PngReader.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

const char* const kFileType = "application/octet-stream";
// A tap on a dialog page's button that is not chosen chooses it, the next presses it.
const char* const kCancelQuestion = "tap \"Отмена\"\ntap \"Отмена\"\n";
// The main menu's exit, until its question shows.
const std::string kAskToQuit = std::string(kTapMenu) + "tap \"Выход\"\nwait \"Выход?\"\n";

// A deck whose timer goes to a file: the load it starts asks whether to download it and waits for the answer.
std::string TimerDeck()
{
    return R"(<?xml version="1.0"?><!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" )"
           R"("http://www.wapforum.org/DTD/wml_1.1.xml"><wml><card id="a" title="T" ontimer="/f.bin">)"
           R"(<timer value="5"/><p>Timer page</p></card></wml>)";
}

// The smallest GIF: one white pixel.
const char kPixelGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00"
                         "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";

struct Site
{
    TempDir files;
    OriginPeer origin;

    bool Start()
    {
        const std::string gif = files.File("pixel.gif");
        std::ofstream(gif, std::ios::binary).write(kPixelGif, sizeof kPixelGif - 1);
        const std::string picture =
            R"("/i.gif": [{"headers": [["Content-Type", "image/gif"]], "file": ")" + gif + R"("}])";
        return origin.Start(Answers(
            {Route("/a.xhtml", MobilePage("A", R"(<p><img src="/i.gif" alt="i"/>This is page a</p>)")),
             Route("/t.wml", TimerDeck(), kWmlType), Route("/f.bin", std::string(3000, 'x'), kFileType),
             Route("/links.xhtml",
                   MobilePage("Links", R"(<p><a href="/broken">Broken link</a></p>)"
                                       R"(<p><a href="http://127.0.0.1:1/x">Down link</a></p>)")),
             R"("/broken": [{"status": 500, "headers": [["Content-Type", "text/html"]], "body": "boom"}])",
             picture}));
    }
    std::string Line(const std::string& target) const { return "ext:go:local:" + origin.Url(target); }
};

// Waits (within the e2e deadline) until the file exists.
bool AwaitFile(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

std::string Probe(const std::string& arguments, int& exitCode)
{
    return tovix::test::RunCommand(std::string(TOVIX_PROBE) + " " + arguments, exitCode);
}

// The pixel at a point of a picture file; 0xFFFFFFFF when it cannot be read.
std::uint32_t PixelAt(const std::string& path, int x, int y)
{
    tovix::imaging::HostPicture picture;
    if (!tovix::imaging::ReadPng(path, picture) || x >= picture.width || y >= picture.height)
        return 0xFFFFFFFF;
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + x] & 0xFFFFFF;
}

// The shot's pixels in the rectangle, row by row; empty when it cannot be read.
std::vector<std::uint32_t> Area(const std::string& shot, const RECT& area)
{
    tovix::imaging::HostPicture picture;
    if (!tovix::imaging::ReadPng(shot, picture) || area.right > picture.width || area.bottom > picture.height)
        return {};
    std::vector<std::uint32_t> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        pixels.insert(pixels.end(), picture.pixels.begin() + y * picture.width + area.left,
                      picture.pixels.begin() + y * picture.width + area.right);
    return pixels;
}

// The exit question's title band is orange; the page behind it is not.
bool ShowsTheExitQuestion(const std::string& shot)
{
    const std::uint32_t pixel = PixelAt(shot, 5, 225);
    return (pixel >> 16 & 0xFF) > 0xE0 && (pixel & 0xFF) < 0x40;
}

// The second start hands over a call, whose question opens above the exit question, then raises the
// program: both questions are answered (the upper one's window gone before the lower one is tapped), the
// exit confirmed, so the program ends before its script does.
TEST(Dialogs, ASecondStartLeavesTheOpenQuestionsInFrontToBeAnswered)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    const std::string asked = device.File("asked.png"), called = device.File("called.png");
    const std::string script = "wait \"This is page a\"\n" + kAskToQuit + "shot " + asked +
                               "\nwait \"Позвонить по номеру 12345?\"\nshot " + called + "\n" +
                               kCancelQuestion + "wait 500\ntap \"ОК\"\ntap \"ОК\"\nwait 1000\n";
    const std::string unfinished = device.File("unfinished.png");
    const pid_t first = StartProgram(device, script, unfinished, site.Line("/a.xhtml"));
    ASSERT_TRUE(AwaitFile(asked));
    const TempDir secondScript;

    EXPECT_GE(WaitForChild(StartProgram(device, "idle\n", secondScript.File("unused.png"), "tel:12345"),
                           [] { return false; }),
              0);

    EXPECT_EQ(WaitForChild(first, [] { return false; }), 0);
    EXPECT_TRUE(ShowsTheExitQuestion(asked));
    EXPECT_TRUE(std::filesystem::exists(called));
    EXPECT_FALSE(std::filesystem::exists(unfinished)) << "the exit was confirmed";
    EXPECT_FALSE(std::filesystem::exists(device.File("phone/handoff.log"))) << "the call was not made";
    EXPECT_FALSE(std::filesystem::exists(secondScript.File("unused.png")))
        << "the second start ran no program";
}

// A question still open when the script ends is cancelled and the program ends as after any script: the
// exit question, and the download question that a load waits for.
TEST(Dialogs, TheScriptsEndCancelsTheOpenQuestionAndEndsTheProgram)
{
    Site site;
    ASSERT_TRUE(site.Start());
    struct Case
    {
        const char* name;
        std::string script;
        std::string line;
    };
    for (const Case& test : {Case{"exit", "wait \"Выход?\"\n", "ext:quit"},
                             Case{"download", "wait \"Загрузить?\"\n", site.Line("/t.wml")}})
    {
        SCOPED_TRACE(test.name);
        const TempDir device;
        const std::string shot = device.File("shot.png");

        EXPECT_EQ(RunProgram(device, test.script, shot, test.line), 0);

        EXPECT_TRUE(std::filesystem::exists(shot));
        int exitCode = -1;
        EXPECT_EQ(Probe("dm list --device '" + device.File("phone") + "'", exitCode), "")
            << "nothing is downloaded without a yes";
    }
}

// The update check asks on its own thread: a line answers its message box, and one still open at the end is
// cancelled as the program ends, as the questions of the UI thread are.
TEST(Dialogs, TheUpdateChecksQuestionOnItsThreadIsAnsweredOrCancelledByTheScript)
{
    Site site;
    ASSERT_TRUE(site.Start());
    struct Case
    {
        const char* name;
        const char* answer; // the lines after the question shows
        bool goes;          // before the script's end
    };
    for (const Case& test : {Case{"answered", "tap \"OK\"\n", true}, Case{"left open", "", false}})
    {
        SCOPED_TRACE(test.name);
        tovix::test::ServicePeer update;
        ASSERT_TRUE(update.Start("update.py", R"({"answers": [{"status": 200, "pairs": )"
                                              R"([["UPD_RST", "0"], ["UPD_MSG", "Новее нет"]]}]})"));
        const TempDir device;
        ASSERT_TRUE(UseUpdateServer(device, update.HostPort(), update.Url()));
        const std::string before = device.File("before.png"), asked = device.File("asked.png");
        const std::string shot = device.File("shot.png");
        const std::string script = "wait \"This is page a\"\nshot " + before + "\n" +
                                   ChooseFromMenu({"Настройки", "Обновления"}) + "wait \"Новее нет\"\nshot " +
                                   asked + "\n" + test.answer;

        EXPECT_EQ(RunProgram(device, script, shot, site.Line("/a.xhtml")), 0);

        EXPECT_EQ(update.Written("txt").size(), 1u) << "one check";
        // the box's middle, left of the scroll bar (whose thumb the status strip of the check may move)
        const RECT box = {20, 100, 200, 220};
        ASSERT_FALSE(Area(before, box).empty());
        EXPECT_FALSE(Area(asked, box) == Area(before, box)) << "the box shows";
        EXPECT_EQ(Area(shot, box) == Area(before, box), test.goes)
            << "the end's shot shows the box until it is answered";
    }
}

TEST(Dialogs, TheDownloadQuestionALoadWaitsForIsAnsweredByTheScript)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    const std::string script =
        "wait \"Timer page\"\nwait \"Загрузить?\"\ntap \"Да\"\nwait \"Загружено(1)\"\n";

    EXPECT_EQ(RunProgram(device, script, device.File("shot.png"), site.Line("/t.wml")), 0);

    int exitCode = -1;
    const std::string tasks = Probe("dm list --device '" + device.File("phone") + "'", exitCode);
    EXPECT_NE(tasks.find("\\My Documents\\f.bin"), std::string::npos) << tasks;
}

// Ended by SIGTERM while the exit question is open, the program leaves through its own exit: the page it
// cached (its picture) is in the cache's index, which is written as the program ends.
TEST(Dialogs, SigtermEndsTheProgramThroughItsOwnExitFromAnOpenQuestion)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    const std::string asked = device.File("asked.png");
    const std::string script = "wait \"This is page a\"\n" + kAskToQuit + "shot " + asked + "\nwait 100000\n";
    const pid_t program = StartProgram(device, script, device.File("unused.png"), site.Line("/a.xhtml"));
    ASSERT_TRUE(AwaitFile(asked));

    kill(program, SIGTERM);

    EXPECT_EQ(WaitForChild(program, [] { return false; }), 0);
    EXPECT_TRUE(ShowsTheExitQuestion(asked));
    int exitCode = -1;
    Probe("cache '" + device.File("phone") + "' find " + site.origin.Url("/i.gif"), exitCode);
    EXPECT_TRUE(WIFEXITED(exitCode) && WEXITSTATUS(exitCode) == 0) << "the picture's cache entry was kept";
}

TEST(Dialogs, ASmartphoneProfileIsDrivenFromItsStartUpWarning)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    std::filesystem::create_directories(device.File("phone"));
    std::ofstream(device.File("phone/profile.ini")) << "[device]\nplatform=Smartphone\n";
    const std::string warned = device.File("warned.png"), shot = device.File("shot.png");
    const std::string script =
        "wait \"Установите SP версию\"\nshot " + warned + "\ntap \"OK\"\nwait \"This is page a\"\n";

    EXPECT_EQ(RunProgram(device, script, shot, site.Line("/a.xhtml")), 0);

    EXPECT_TRUE(std::filesystem::exists(warned));
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// A link whose server answers 500, and one whose server is down: each ends on the error page, which says
// what failed.
TEST(LoadFailures, ADirectLoadThatFailsEndsOnTheErrorPage)
{
    Site site;
    ASSERT_TRUE(site.Start());
    const TempDir device;
    const std::string broken = device.File("broken.png"), down = device.File("down.png");
    // The first link has the focus when the page opens: one tap follows it; the second needs two.
    const std::string script = "tap \"Broken link\"\nwait \"Внутренняя ошибка\"\nshot " + broken + "\n" +
                               kTapBack + "tap \"Down link\"\ntap \"Down link\"\nwait \"-9002\"\n" +
                               "wait \"ErrorMsg: Не удалось\"\nshot " + down + "\n";

    EXPECT_EQ(RunProgram(device, script, device.File("shot.png"), site.Line("/links.xhtml")), 0);

    EXPECT_TRUE(std::filesystem::exists(broken));
    EXPECT_TRUE(std::filesystem::exists(down));
}

// Without its servers (none listens where the profile names them) a page of the proxy road ends on the error
// page too, once the dispatch servers and the proxy server of last resort have failed.
TEST(LoadFailures, AProxyLoadWithoutItsServersEndsOnTheErrorPage)
{
    const TempDir device;
    std::filesystem::create_directories(device.File("phone"));
    std::ofstream(device.File("phone/profile.ini"))
        << "[servers]\nproxy=127.0.0.1:1\ndispatch=127.0.0.1:1\nportal=127.0.0.1:1\n";
    const std::string shot = device.File("shot.png");

    EXPECT_EQ(RunProgram(device, "wait \"-9002\"\nwait \"ErrorMsg: Не удалось\"\n", shot,
                         "http://127.0.0.1:1/page"),
              0);

    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
