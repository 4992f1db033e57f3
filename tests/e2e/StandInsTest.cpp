// The program as scripts/run starts it: beside the stand-ins of the maker's servers (standins/with-standins),
// on a device whose profile is the default one with ports of the test's own. Desktop pages, XHTML and WML
// come through the proxy road's hand-back to the direct road; a fresh device passes its first-run check and
// opens the welcome page, over the phone's default connection and over a carrier's WAP gateway alike; the
// built-in search favourite searches; a page of the maker's sites runs the "ext:" texts it carries.

#include "platform/imaging/PngReader.h"
#include "platform/imaging/PngWriter.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

// A documentation page as desktop sites serve it: HTML with a style sheet and an image.
const char* const kDesktopPage =
    R"(<!DOCTYPE html><html><head><title>Documentation</title><link rel="stylesheet" href="style.css"></head>)"
    R"(<body><h1>Documentation page</h1><p class="note">Styled by its sheet</p>)"
    R"(<p><img src="dot.png" width="40" height="40" alt="dot"> An image beside the text.</p></body></html>)";
const char* const kStyleSheet = ".note { background: #00c000; color: #ffffff; }";
const std::uint32_t kNoteGreen = 0x00C000;
const std::uint32_t kImageRed = 0xC00000;

const char* const kDeck =
    R"(<?xml version="1.0"?><wml><card id="c" title="Deck"><p>Documentation deck</p></card></wml>)";

// The default connection fails; a carrier's WAP connection (its gateway is the stand-in's) works.
const char* const kCarrierConnections =
    "network1=The Internet, guid={436EF144-B4FB-4863-A041-8F905A62C572}, connect=no, map=*\n"
    "network2=CMWAP net, guid={5C9F0A3E-1D2B-4C6A-9E7F-2B8D4A1C6E30}\n"
    "entry1=GPRS, network={436EF144-B4FB-4863-A041-8F905A62C572}, apn=internet\n"
    "entry2=Mobile WAP, network={5C9F0A3E-1D2B-4C6A-9E7F-2B8D4A1C6E30}, apn=cmwap\n";

// The welcome page after a successful first-run check.
const char* const kWaitForWelcome = "wait \"Быстрая навигация\"\n";

// Replaces the value of the first line "key=..." of the profile text.
void SetProfileValue(std::string& profile, const std::string& key, const std::string& value)
{
    profile = std::regex_replace(profile, std::regex("\\n" + key + "=[^\\n]*"), "\n" + key + "=" + value,
                                 std::regex_constants::format_first_only);
}

int Pixels(const std::string& shot, std::uint32_t colour)
{
    tovix::imaging::HostPicture picture;
    if (!tovix::imaging::ReadPng(shot, picture))
        return -1;
    int count = 0;
    for (std::uint32_t pixel : picture.pixels)
        count += (pixel & 0xFFFFFF) == colour;
    return count;
}

// The store's value of the key on the device, as the text it holds; empty when there is none.
std::u16string StoredText(const TempDir& device, const std::string& key)
{
    int status = 0;
    const std::string bytes = tovix::test::RunCommand(
        std::string(TOVIX_PROBE) + " store '" + device.File("phone") + "' get " + key + " 2>/dev/null",
        status);
    std::u16string text;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
    return text;
}

TEST(StandIns, ADesktopPageXhtmlAndWmlAreShownFromTheCommandLineAndTheAddressDialog)
{
    const TempDir site;
    const std::string image = site.File("dot.png");
    const std::vector<std::uint32_t> red(40 * 40, kImageRed);
    ASSERT_TRUE(tovix::imaging::WritePng(image, red.data(), 40, 40, 40, false));
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers(
        {Route("/doc.html", kDesktopPage, "text/html"), Route("/style.css", kStyleSheet, "text/css"),
         R"("/dot.png": [{"headers": [["Content-Type", "image/png"]], "file": ")" + image + R"("}])",
         Route("/doc.xhtml", MobilePage("XHTML", "<p>Documentation in XHTML</p>"), "application/xhtml+xml"),
         Route("/deck.wml", kDeck, kWmlType)})));
    struct Case
    {
        const char* name;
        std::string line;
        std::string script;
        bool desktop;
    };
    const std::string page = origin.Url("/doc.html");
    const Case cases[] = {
        {"a desktop page named on the command line", page, "wait \"Documentation page\"\n", true},
        {"a desktop page typed in the address dialog", "ext:url_input",
         "text " + page + "\nkey RETURN\nwait \"Documentation page\"\n", true},
        {"an XHTML page", origin.Url("/doc.xhtml"), "wait \"Documentation in XHTML\"\n", false},
        {"a WML deck", origin.Url("/deck.wml"), "wait \"Documentation deck\"\n", false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const TempDir device;
        MakeDevice(device, ProfileWithOwnPorts());
        const std::string shot = device.File("shot.png");

        EXPECT_EQ(RunWithStandIns(device, test.script + "wait 300\n", shot, test.line), 0);

        if (test.desktop)
        {
            EXPECT_GT(Pixels(shot, kNoteGreen), 200 * 10) << "the sheet's background behind the paragraph";
            EXPECT_GT(Pixels(shot, kImageRed), 30 * 30) << "the image";
        }
    }
    const std::vector<std::string> lines = RequestLines(origin);
    for (const char* request : {"GET /doc.html HTTP/1.1", "GET /style.css HTTP/1.1", "GET /dot.png HTTP/1.1",
                                "GET /doc.xhtml HTTP/1.1", "GET /deck.wml HTTP/1.1"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), request), lines.end()) << request;
}

TEST(StandIns, AFreshDeviceEndsItsFirstStartOnTheWelcomePage)
{
    const TempDir device;
    MakeDevice(device, ProfileWithOwnPorts());

    EXPECT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);

    EXPECT_EQ(StoredText(device, "DIALENTRY"), u"") << "the phone's own connection is no carrier's";
}

TEST(StandIns, OverACarrierWapConnectionTheFirstRunCheckGoesThroughTheGatewayAndKeepsItsChoice)
{
    const TempDir device;
    std::string profile = ProfileWithOwnPorts();
    const size_t first = profile.find("\nnetwork1=") + 1;
    profile.replace(first, profile.find("\nadapters=") + 1 - first, kCarrierConnections);
    MakeDevice(device, profile);

    EXPECT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);

    EXPECT_EQ(StoredText(device, "DIALENTRY"), u"CMWAP-CMWAP net");
}

TEST(StandIns, TheSearchFavouriteOpensAFormWhoseWordsGoToTheProfilesWebSearch)
{
    OriginPeer web;
    ASSERT_TRUE(web.Start(Answers({Route("/results", MobilePage("Results", "<p>Results page</p>"))})));
    const TempDir device;
    std::string profile = ProfileWithOwnPorts();
    SetProfileValue(profile, "web", web.Url("/results?q="));
    MakeDevice(device, profile);
    ASSERT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);
    // The first tap on a row selects it, the second opens it; the form's field is at the top, its button
    // under it (the input bar pushes the page down while the edit box is open, Browsing's form case).
    const std::string script = "tap \"Поиск\"\ntap \"Поиск\"\nwait \"Найти\"\n"
                               "tap 100 36\ntext tovix browser\nwait 100\ntap 30 82\nwait 200\ntap 30 56\n"
                               "wait \"Results page\"\n";

    EXPECT_EQ(RunWithStandIns(device, script, device.File("results.png"), "ext:page:favman"), 0);

    EXPECT_EQ(RequestLines(web), std::vector<std::string>{"GET /results?q=tovix+browser HTTP/1.1"});
}

TEST(StandIns, APageOfTheMakersSitesRunsTheExtTextsItCarries)
{
    OriginPeer site;
    ASSERT_TRUE(site.Start(Answers(
        {Route("/maker.xhtml", MobilePage("Maker", R"(<p><a href="ext:page:help">Help link</a></p>)"))})));
    const TempDir device;
    std::string profile = ProfileWithOwnPorts();
    SetProfileValue(profile, "navigation", "127.0.0.1");
    MakeDevice(device, profile);

    EXPECT_EQ(RunWithStandIns(device, "tap \"Help link\"\nwait \"Вверх экрана\"\n", device.File("help.png"),
                              "ext:go:local:" + site.Url("/maker.xhtml")),
              0);
}

} // namespace
