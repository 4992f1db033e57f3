/*
 * Runs the probe program as a child process against a scripted proxy server and checks what comes
 * out: its text, its exit status and the picture file it writes. A test first starts the server,
 * which also writes a profile into the probe's own device folder, so the separate process finds
 * that server and the same font as the fixture. The probe is then run through a shell command, and
 * its text is compared with a golden file, a pattern or an earlier run. The server's script
 * decides which page the probe gets, so it must be in place before the first command.
 */
#include "platform/imaging/PngReader.h"
#include "tests/pageload/road/ProxyLoaderFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Golden.h"
#include "tests/support/ServerPages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>

namespace tovix::test
{
namespace
{

class PageProbeTest : public ProxyLoaderFixture
{
protected:
    // Starts the proxy server on the script and makes the probe's device name it as its dispatch server.
    void StartProbeProxy(const std::string& script)
    {
        // The server has to be up first, since the profile below needs its host and port.
        StartProxy(script);
        // The stream is a temporary, so it closes at the end of the statement and the profile is
        // complete before a probe can read it.
        std::ofstream(m_probeDevice.File("profile.ini"))
            << "[servers]\ndispatch=" << Proxy().HostPort() << "\n[fonts]\nfiles=" << kLoaderFont
            << "\nfallback=\n";
    }

    // The probe's standard output; exitCode gets its status.
    std::string Probe(const std::string& arguments, int& exitCode)
    {
        // Error output is merged into the same string, so tests can check error messages, and a
        // stray one breaks an exact comparison.
        return RunCommand(std::string(TOVIX_PROBE) + " " + arguments + " 2>&1", exitCode);
    }

    // The quotes keep the path one shell argument, and the space at the end lets callers append
    // the next option directly.
    std::string Device() const { return "--device '" + m_probeDevice.Path() + "' "; }

    TempDir m_probeDevice;
};

TEST_F(PageProbeTest, RegionsPrintsTheDumpOfThePageTheServerSent)
{
    StartProbeProxy(EveryAddress("proxypages:showcase"));
    int exitCode = -1;
    const std::string dump =
        Probe("regions " + Device() + "--width 240 --proxy http://127.0.0.1/page", exitCode);
    EXPECT_EQ(exitCode, 0) << dump;
    EXPECT_TRUE(MatchesGoldenText(dump, "probe-regions.txt"));
    EXPECT_TRUE(Proxy().Process().WaitForLine("PAGE 2 http://127.0.0.1/page"));
}

TEST_F(PageProbeTest, RegionsReopensASavedPageFile)
{
    // The dump of the served page is the reference here, with no golden file: the same page opened
    // from disk must give the same text.
    StartProbeProxy(EveryAddress("serverpages:controls"));
    int exitCode = -1;
    const std::string served = Probe("regions " + Device() + "--proxy http://127.0.0.1/page", exitCode);
    ASSERT_EQ(exitCode, 0) << served;
    TempDir files;
    const std::string saved = files.File("page.qzd");
    // Binary mode keeps the page's bytes unchanged, and the temporary stream is closed before the
    // probe opens the file.
    std::ofstream(saved, std::ios::binary) << ServerPageBytes("controls");
    EXPECT_EQ(Probe("regions " + Device() + "--proxy '" + saved + "'", exitCode), served);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(PageProbeTest, RenderWritesTheFirstScreen)
{
    StartProbeProxy(EveryAddress("proxypages:showcase"));
    TempDir files;
    const std::string picture = files.File("page.png");
    int exitCode = -1;
    const std::string out = Probe(
        "render " + Device() + "--width 240 --height 200 --proxy http://127.0.0.1/page '" + picture + "'",
        exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    // The pattern must match the whole output, so one extra line fails it. The paint number may
    // differ between runs, so any digits will do.
    EXPECT_TRUE(std::regex_match(out, std::regex("title Витрина\npaint [0-9]+\n"))) << out;
    tovix::imaging::HostPicture shown;
    ASSERT_TRUE(tovix::imaging::ReadPng(picture, shown));
    EXPECT_EQ(shown.width, 240);
    EXPECT_EQ(shown.height, 200);
    // The blue picture of the page lies at its place in the first screen.
    EXPECT_EQ(shown.pixels[40 * 240 + 20] & 0xFFFFFF, 0x3366CCu);
}

TEST_F(PageProbeTest, RenderWithOverviewPaintsThePageThroughTheOverviewEngine)
{
    StartProbeProxy(EveryAddress("proxypages:showcase"));
    TempDir files;
    tovix::imaging::HostPicture pictures[2];
    for (const bool overview : {false, true})
    {
        SCOPED_TRACE(overview ? "overview" : "normal");
        const std::string picture = files.File(overview ? "overview.png" : "normal.png");
        int exitCode = -1;
        const std::string out =
            Probe("render " + Device() + "--width 240 --height 200 " + (overview ? "--overview " : "") +
                      "--proxy http://127.0.0.1/page '" + picture + "'",
                  exitCode);
        EXPECT_EQ(exitCode, 0) << out;
        EXPECT_TRUE(std::regex_match(out, std::regex("title Витрина\npaint [0-9]+\n"))) << out;
        // The flag serves as the index: false fills pictures[0], the normal view, and true
        // pictures[1], the overview. A picture that can't be read ends the test before the two are
        // compared.
        ASSERT_TRUE(tovix::imaging::ReadPng(picture, pictures[overview]));
        EXPECT_EQ(pictures[overview].width, 240);
        EXPECT_EQ(pictures[overview].height, 200);
    }
    // The page is narrower than the view: the overview widens it to the view's width, pictures too.
    auto bluePicture = [](const tovix::imaging::HostPicture& shown)
    {
        int widest = 0;
        for (int y = 0; y < shown.height; y++)
        {
            // The count restarts with each row, or a run at the right edge would join one at the
            // left edge of the next row.
            int run = 0;
            for (int x = 0; x < shown.width; x++)
            {
                const bool blue = (shown.pixels[y * shown.width + x] & 0xFFFFFF) == 0x3366CCu;
                // Pixels blue, blue, other, blue give runs 1, 2, 0, 1, so widest stays 2. A
                // picture without the colour gives 0.
                run = blue ? run + 1 : 0;
                widest = std::max(widest, run);
            }
        }
        return widest;
    };
    EXPECT_EQ(bluePicture(pictures[0]), 48);
    EXPECT_GT(bluePicture(pictures[1]), 48);
}

TEST_F(PageProbeTest, WrongArgumentsAndMissingPagesFail)
{
    // Every address answers 404, yet the last check shows that such a page still exits with 0. A
    // failure in the rows with an http address therefore comes from their arguments and not from
    // the server's answer.
    StartProbeProxy(R"({"pages": {"*": [{"status": 404}]}})");
    const struct
    {
        const char* command;
        const char* arguments;
    } rows[] = {
        {"regions", ""},
        {"regions", "--width 0 --proxy http://127.0.0.1/page"},
        {"regions", "--height 100 --proxy http://127.0.0.1/page"},
        {"regions", "--overview --proxy http://127.0.0.1/page"},
        {"regions", "--proxy http://127.0.0.1/page extra"},
        {"render", "--proxy http://127.0.0.1/page"},
        {"render", "--width 5000 --proxy http://127.0.0.1/page out.png"},
        {"regions", "--proxy /nowhere/page.qzd"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.command) + " " + row.arguments);
        int exitCode = -1;
        const std::string out = Probe(std::string(row.command) + " " + Device() + row.arguments, exitCode);
        EXPECT_NE(exitCode, 0) << out;
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to be the first thing printed.
        EXPECT_EQ(out.rfind("tovix-probe: ", 0), 0u) << out;
    }
    // A page the proxy server does not have is the error page, as on the direct road.
    int exitCode = -1;
    const std::string missing = Probe("regions " + Device() + "--proxy http://127.0.0.1/missing", exitCode);
    EXPECT_EQ(exitCode, 0) << missing;
    EXPECT_NE(missing.find("\"404\""), std::string::npos) << missing;
}

} // namespace
} // namespace tovix::test
