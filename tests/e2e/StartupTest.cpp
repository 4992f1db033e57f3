#include "tests/e2e/ProgramRun.h"

#include "platform/imaging/PngReader.h"
#include "platform/imaging/PngWriter.h"

#include <gtest/gtest.h>

#include <fstream>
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
    const std::vector<std::uint32_t> blue(20 * 20, 0xFF0000FF);
    ASSERT_TRUE(tovix::imaging::WritePng(files.File("blue.png"), blue.data(), 20, 20, 20, false));
    const std::string page =
        R"(<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head>)"
        R"(<title>Start</title><link rel="stylesheet" href="/start.css"/></head><body>)"
        R"(<p>Start page 我们</p><div class="block">block</div><p><img src="/blue.png"/></p></body></html>)";
    OriginPeer origin;
    ASSERT_TRUE(
        origin.Start(Answers({Route("/start.xhtml", page),
                              Route("/start.css", ".block { background: #ff0000; height: 40px }", "text/css"),
                              R"("/blue.png": [{"headers": [["Content-Type", "image/png"]], "file": ")" +
                                  files.File("blue.png") + R"("}])"})));
    const TempDir device;
    const std::string url = "ext:go:local:" + origin.Url("/start.xhtml");
    std::vector<tovix::imaging::HostPicture> shots(2);
    for (size_t run = 0; run < shots.size(); ++run)
    {
        SCOPED_TRACE("start " + std::to_string(run + 1));
        const std::string shot = device.File("shot" + std::to_string(run + 1) + ".png");
        ASSERT_EQ(RunProgram(device, "", shot, url), 0);
        ASSERT_TRUE(tovix::imaging::ReadPng(shot, shots[run]));
        EXPECT_GT(PixelsOf(shots[run], 0xFF0000), 200 * 30) << "the sheet's red block";
        EXPECT_GT(PixelsOf(shots[run], 0x0000FF), 20 * 18) << "the picture";
    }
    EXPECT_EQ(shots[0].pixels, shots[1].pixels);
    // The face list's sample character, measured once in every family, is what the cache kept.
    EXPECT_NE(ReadAll(device.File("phone/fonts.cache")).find("\nglyph 25105 "), std::string::npos);
}

} // namespace
