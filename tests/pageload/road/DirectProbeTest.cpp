#include "platform/imaging/PngReader.h"
#include "render/page/MQZPage.h"
#include "render/page/PageCommandRule.h"
#include "tests/pageload/road/DirectLoaderFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace tovix::test
{
namespace
{

// The page probes without --proxy: the direct road, from the origin test server or from a host file.
class DirectProbeTest : public DirectLoaderFixture
{
protected:
    void SetUp() override
    {
        DirectLoaderFixture::SetUp();
        std::ofstream(m_probeDevice.File("profile.ini"))
            << "[fonts]\nfiles=" << kLoaderFont << "\nfallback=\n";
    }

    // The probe's standard output with the origin server's port as "PORT"; exitCode gets its status.
    std::string Probe(const std::string& arguments, int& exitCode)
    {
        std::string out = RunCommand(std::string(TOVIX_PROBE) + " " + arguments + " 2>&1", exitCode);
        const std::string port = ":" + std::to_string(origin.Port());
        for (size_t at = out.find(port); at != std::string::npos; at = out.find(port, at))
            out.replace(at, port.size(), ":PORT");
        return out;
    }

    std::string Device() const { return "--device '" + m_probeDevice.Path() + "' "; }

    TempDir m_probeDevice;
};

TEST_F(DirectProbeTest, RegionsListsAPageOfTheOriginServer)
{
    int exitCode = -1;
    const std::string dump =
        Probe("regions " + Device() + "--width 240 " + origin.Url("/mp.xhtml"), exitCode);
    EXPECT_EQ(exitCode, 0) << dump;
    EXPECT_TRUE(MatchesGoldenText(dump, "probe-direct-regions.txt"));
}

// A host file is read as a local file, with its style sheet and images from beside it: the same page as the
// server's, its addresses aside.
TEST_F(DirectProbeTest, RegionsReadsAHostFileAsALocalPage)
{
    int exitCode = -1;
    std::string served = Probe("regions " + Device() + origin.Url("/mp.xhtml"), exitCode);
    ASSERT_EQ(exitCode, 0) << served;
    for (const std::string& given : {GoldenPath("site/mp.xhtml"), "file://" + GoldenPath("site/mp.xhtml")})
    {
        SCOPED_TRACE(given);
        std::string local = Probe("regions " + Device() + "'" + given + "'", exitCode);
        EXPECT_EQ(exitCode, 0) << local;
        const std::regex addresses("(http://127\\.0\\.0\\.1:PORT|file:///My Documents/probe|file://)/");
        EXPECT_EQ(std::regex_replace(local, addresses, "/"), std::regex_replace(served, addresses, "/"));
    }
}

TEST_F(DirectProbeTest, RenderPaintsTheFirstScreenOfAPage)
{
    TempDir files;
    const std::string picture = files.File("page.png");
    int exitCode = -1;
    const std::string out = Probe("render " + Device() + "--width 240 --height 200 " +
                                      origin.Url("/mp.xhtml") + " '" + picture + "'",
                                  exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_TRUE(std::regex_match(out, std::regex("title Погода\npaint [0-9]+\n"))) << out;
    tovix::imaging::HostPicture shown;
    ASSERT_TRUE(tovix::imaging::ReadPng(picture, shown));
    EXPECT_EQ(shown.width, 240);
    EXPECT_EQ(shown.height, 200);
}

TEST_F(DirectProbeTest, MissingAddressesFail)
{
    for (const std::string& arguments : {std::string("/nowhere/page.html"), origin.Url("/teapot") + " extra"})
    {
        SCOPED_TRACE(arguments);
        int exitCode = -1;
        const std::string out = Probe("regions " + Device() + arguments, exitCode);
        EXPECT_NE(exitCode, 0) << out;
        EXPECT_EQ(out.rfind("tovix-probe: ", 0), 0u) << out;
    }
}

// A deck that one process stored in the cache (as an image of another page) and a later process loads from
// the cache index, which keeps no address: the page keeps the address it was asked for, so it stays the
// origin server's page, with its links resolved against that address.
TEST_F(DirectProbeTest, ADeckFromTheCacheOfAnEarlierProcessStaysAnOriginPage)
{
    int exitCode = -1;
    const std::string stored =
        Probe("regions --device '" + m_devicePath + "' " + origin.Url("/stores.xhtml"), exitCode);
    ASSERT_EQ(exitCode, 0) << stored;
    ASSERT_EQ(RequestsFor("/stored.wml"), 1);
    GetCacheEngine()->LoadIndex();
    MQZPage* page = LoadDirect(Direct("/stored.wml"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(RequestsFor("/stored.wml"), 1); // served from the cache
    EXPECT_EQ(Utf8(page->GetRequest().url), origin.Url("/stored.wml"));
    EXPECT_EQ(GetPageOrigin(page->GetRequest()), PageOrigin::OriginServer);
    EXPECT_NE(DumpPage(page).find("-> \"http://127.0.0.1:PORT/next.wml\""), std::string::npos)
        << DumpPage(page);
}

} // namespace
} // namespace tovix::test
