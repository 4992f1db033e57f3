#include "tests/e2e/ProgramRun.h"

#include "platform/imaging/PngReader.h"
#include "platform/imaging/PngWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

int PixelsOf(const tovix::imaging::HostPicture& picture, std::uint32_t colour)
{
    int count = 0;
    for (std::uint32_t pixel : picture.pixels)
        count += (pixel & 0xFFFFFF) == colour;
    return count;
}

// The origin's routes of a page whose style sheet paints a block red, with a blue picture and the text.
std::string PageRoutes(const TempDir& files, const std::string& text)
{
    const std::vector<std::uint32_t> blue(20 * 20, 0xFF0000FF);
    EXPECT_TRUE(tovix::imaging::WritePng(files.File("blue.png"), blue.data(), 20, 20, 20, false));
    const std::string page =
        R"(<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head>)"
        R"(<title>Start</title><link rel="stylesheet" href="/start.css"/></head><body><p>)" +
        text + R"(</p><div class="block">block</div><p><img src="/blue.png"/></p></body></html>)";
    return Answers({Route("/start.xhtml", page),
                    Route("/start.css", ".block { background: #ff0000 }", "text/css"),
                    R"("/blue.png": [{"headers": [["Content-Type", "image/png"]], "file": ")" +
                        files.File("blue.png") + R"("}])"});
}

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A page whose style sheet paints a block red, with a blue picture and Chinese text, started twice on one
// device: the first start measures its fonts and keeps what they told in the device's font cache, the second
// takes the face list's measures from there and opens no face it does not draw; both show the same screen,
// the sheet and the picture in place, as soon as the page is at rest.
TEST(Startup, ASecondStartShowsThePageAsTheFirstWithItsSheetAndPicture)
{
    const TempDir files;
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(PageRoutes(files, "Start page 我们")));
    const TempDir device;
    const std::string url = "ext:go:local:" + origin.Url("/start.xhtml");
    std::vector<tovix::imaging::HostPicture> shots(2);
    for (size_t run = 0; run < shots.size(); ++run)
    {
        SCOPED_TRACE("start " + std::to_string(run + 1));
        const std::string shot = device.File("shot" + std::to_string(run + 1) + ".png");
        ASSERT_EQ(RunProgram(device, "", shot, url), 0);
        ASSERT_TRUE(tovix::imaging::ReadPng(shot, shots[run]));
        EXPECT_GT(PixelsOf(shots[run], 0xFF0000), 200 * 12) << "the sheet's red block";
        EXPECT_GT(PixelsOf(shots[run], 0x0000FF), 18 * 16) << "the picture";
    }
    EXPECT_EQ(shots[0].pixels, shots[1].pixels);
    // The face list's sample character, measured once in every family, is what the cache kept.
    EXPECT_NE(ReadAll(device.File("phone/fonts.cache")).find("\nglyph 25105 "), std::string::npos);
}

// A start that shows a page over HTTP on a device started before maps no library it does not use and no
// face file it draws nothing from: neither libcurl nor OpenSSL, nor the Chinese face the face list measures.
// The first run hides the tab bar, whose tab reads "无标题" while the page's title is not known yet.
TEST(Startup, AStartMapsNeitherTheNetworkLibrariesNorFacesItDoesNotDraw)
{
    const TempDir files;
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(PageRoutes(files, "Start page")));
    const TempDir device;
    const std::string url = "ext:go:local:" + origin.Url("/start.xhtml");
    ASSERT_EQ(RunProgram(device,
                         "wait \"block\"\n" + ChooseFromMenu({"Настройки", "Показывать", "Заголовки окон"}),
                         device.File("first.png"), url),
              0);
    const std::string shown = device.File("shown.png");
    const pid_t second = StartProgram(device, "wait \"block\"\nshot " + shown + "\nwait 100000\n",
                                      device.File("shot.png"), url);
    EXPECT_EQ(WaitForChild(second, [&] { return std::ifstream(shown).good(); }), 0);
    const std::string maps = ReadAll("/proc/" + std::to_string(second) + "/maps");
    KillProgram(second);
    ASSERT_NE(maps.find("libfreetype"), std::string::npos) << "the maps of the running program";
    for (const char* unused : {"libcurl", "libssl", "libcrypto", "wqy-microhei"})
        EXPECT_EQ(maps.find(unused), std::string::npos) << unused;
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shown, picture));
    EXPECT_GT(PixelsOf(picture, 0xFF0000), 200 * 12);
}

} // namespace
