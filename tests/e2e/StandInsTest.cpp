// The program as scripts/run starts it: beside the stand-ins of the maker's servers (standins/with-standins),
// on a device whose profile is the default one with ports of the test's own. Desktop pages, XHTML and WML
// come through the proxy road's hand-back to the direct road, a user's link or form reaching its server once;
// a fresh device passes its first-run check and opens the welcome page, over the phone's default connection
// and over a carrier's WAP gateway alike; the built-in search favourite searches; a page of the maker's sites
// runs the "ext:" texts it carries.

#include "platform/imaging/PngReader.h"
#include "platform/imaging/PngWriter.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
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

// Ports that nothing listens on now, each another.
std::vector<int> FreePorts(size_t count)
{
    std::vector<int> sockets, ports;
    for (size_t index = 0; index < count; ++index)
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        sockets.push_back(listener);
        ports.push_back(ntohs(address.sin_port));
    }
    for (int listener : sockets)
        close(listener);
    return ports;
}

// The default profile with free ports in place of its servers' and its gateway's ports.
std::string ProfileWithOwnPorts()
{
    const std::string profile = tovix::test::ReadFileBytes(TOVIX_DEFAULT_PROFILE);
    const std::regex port("(127\\.0\\.0\\.1:|\\nport=)([0-9]+)");
    const std::vector<std::smatch> numbers(std::sregex_iterator(profile.begin(), profile.end(), port),
                                           std::sregex_iterator());
    std::map<std::string, int> chosen;
    for (const std::smatch& number : numbers)
        chosen[number[2]] = 0;
    const std::vector<int> ports = FreePorts(chosen.size());
    size_t next = 0;
    for (auto& entry : chosen)
        entry.second = ports[next++];
    std::string out;
    auto at = profile.cbegin();
    for (const std::smatch& number : numbers)
    {
        out.append(at, number[2].first);
        out += std::to_string(chosen[number[2]]);
        at = number[2].second;
    }
    return out.append(at, profile.cend());
}

// Replaces the value of the first line "key=..." of the profile text.
void SetProfileValue(std::string& profile, const std::string& key, const std::string& value)
{
    profile = std::regex_replace(profile, std::regex("\\n" + key + "=[^\\n]*"), "\n" + key + "=" + value,
                                 std::regex_constants::format_first_only);
}

// The device folder of `device` made with that profile, as a fresh device that has never run.
void MakeDevice(const TempDir& device, const std::string& profile)
{
    const std::string folder = device.File("phone");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(folder + "/profile.ini") << profile;
}

// Runs the program on the device as scripts/run does, beside its stand-ins; answers its exit status.
int RunWithStandIns(const TempDir& device, const std::string& script, const std::string& shot,
                    const std::string& line = {})
{
    std::vector<std::string> words = {"python3", "-B", TOVIX_STANDINS};
    for (std::string& word : ProgramWords(device, script, shot, line))
        words.push_back(word);
    return WaitForChild(StartGuarded(device, words), [] { return false; });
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

// A desktop page with a link to another one, a form that posts and a form that gets; a mobile page with a
// link to a desktop page; a deck whose task posts. Each answer is a desktop page of its own.
const char* const kFormsPage =
    R"(<!DOCTYPE html><html><head><title>Start</title></head><body><p>The start page</p>)"
    R"(<p><a href="linked.html">Open the linked page</a></p>)"
    R"(<form action="/posted" method="post"><p><input type="hidden" name="who" value="Ann">)"
    R"(<input type="submit" value="Post the form"></p></form>)"
    R"(<form action="/found" method="get"><p><input type="hidden" name="q" value="dogs">)"
    R"(<input type="submit" value="Get the form"></p></form></body></html>)";
const char* const kMobileStartPage =
    "<p>The start page</p><p><a href=\"linked.html\">Open the linked page</a></p>";
const char* const kPostingDeck =
    R"(<?xml version="1.0"?><wml><card id="c" title="Deck"><p>The start page</p><p><anchor>Post the deck)"
    R"(<go href="/posted" method="post"><postfield name="who" value="Ann"/></go></anchor></p></card></wml>)";

std::string DesktopAnswer(const std::string& text)
{
    return "<!DOCTYPE html><html><head><title>" + text + "</title></head><body><p>" + text +
           " shown</p></body></html>";
}

// Whatever the user does, its request reaches the origin once, also when the proxy road hands the page back
// to the direct road, and the page shown is its answer.
TEST(StandIns, EachRequestOfAUserActionReachesTheOriginOnce)
{
    // The first tap on a button focuses it, the second presses it.
    const std::string pressLink = "tap \"Open the linked page\"\n";
    const std::string pressPost = "tap \"Post the form\"\nwait 100\ntap \"Post the form\"\n";
    const std::string pressGet = "tap \"Get the form\"\nwait 100\ntap \"Get the form\"\n";
    const struct
    {
        const char* name;
        const char* page;
        bool direct; // the page is opened on the direct road
        std::string press;
        const char* shown;
        const char* request;
    } cases[] = {
        {"a desktop page's link", "/start.html", false, pressLink, "Linked page",
         "GET /linked.html HTTP/1.1"},
        {"a mobile page's link to a desktop page", "/start.xhtml", true, pressLink, "Linked page",
         "GET /linked.html HTTP/1.1"},
        {"a form that posts", "/start.html", false, pressPost, "Posted page", "POST /posted HTTP/1.1"},
        {"a form that gets", "/start.html", false, pressGet, "Found page", "GET /found?q=dogs HTTP/1.1"},
        {"a deck's task that posts", "/start.wml", true, "tap \"Post the deck\"\n", "Posted page",
         "POST /posted HTTP/1.1"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        OriginPeer origin;
        ASSERT_TRUE(origin.Start(Answers({Route("/start.html", kFormsPage, "text/html"),
                                          Route("/start.xhtml", MobilePage("Start", kMobileStartPage)),
                                          Route("/start.wml", kPostingDeck, kWmlType),
                                          Route("/linked.html", DesktopAnswer("Linked page"), "text/html"),
                                          Route("/posted", DesktopAnswer("Posted page"), "text/html"),
                                          Route("/found", DesktopAnswer("Found page"), "text/html")})));
        const TempDir device;
        MakeDevice(device, ProfileWithOwnPorts());
        const std::string shot = device.File("shot.png");
        const std::string script =
            "wait \"The start page\"\n" + test.press + "wait \"" + test.shown + " shown\"\nwait 300\n";
        const std::string page = origin.Url(test.page);

        EXPECT_EQ(RunWithStandIns(device, script, shot, test.direct ? "ext:go:local:" + page : page), 0);

        EXPECT_EQ(RequestLines(origin),
                  (std::vector<std::string>{"GET " + std::string(test.page) + " HTTP/1.1", test.request}));
    }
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
