// The program as scripts/run starts it: beside the stand-ins of the maker's servers (standins/with-standins),
// on a device whose profile is the default one with ports of the test's own. Desktop pages, XHTML and WML
// come through the proxy road's hand-back to the direct road, a user's link or form reaching its server once;
// a fresh device passes its first-run check and opens the welcome page, over the phone's default connection
// and over a carrier's WAP gateway alike, and an older device's carrier gateways give way to the stand-in's;
// the built-in search favourite searches, and so does the search page with the engines the first start
// brought; a page of the maker's sites runs the "ext:" texts it carries. Nothing leaves the loopback: a name
// the hosts file does not know fails the run, and the stand-in gateway relays no address a page hides in its
// path. A second start hands its address over quietly, the browser ends with its wrapper, and scripts/run
// takes its arguments' paths from the caller.

#include "platform/imaging/PngReader.h"
#include "platform/imaging/PngWriter.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;
namespace stdfs = std::filesystem;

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

// The profile with the phone's connections of kCarrierConnections.
std::string WithCarrierConnections(std::string profile)
{
    const size_t first = profile.find("\nnetwork1=") + 1;
    profile.replace(first, profile.find("\nadapters=") + 1 - first, kCarrierConnections);
    return profile;
}

// The value of the key in the profile text's section; empty when there is none.
std::string ProfileValue(const std::string& profile, const std::string& section, const std::string& key)
{
    const size_t start = profile.find("[" + section + "]");
    const std::string rest = profile.substr(start == std::string::npos ? profile.size() : start);
    std::smatch value;
    const std::regex line("\n" + key + "=([^\n]*)");
    if (!std::regex_search(rest, value, line) || rest.find("\n[", 1) < static_cast<size_t>(value.position(0)))
        return {};
    return value[1];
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
    MakeDevice(device, WithCarrierConnections(ProfileWithOwnPorts()));

    EXPECT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);

    EXPECT_EQ(StoredText(device, "DIALENTRY"), u"CMWAP-CMWAP net");
}

// A web search origin whose results page the profile's web search names, and a device whose first start
// beside the stand-ins has ended on the welcome page.
void StartOnTheWebSearch(OriginPeer& web, const TempDir& device)
{
    ASSERT_TRUE(web.Start(Answers({Route("/results", MobilePage("Results", "<p>Results page</p>"))})));
    std::string profile = ProfileWithOwnPorts();
    SetProfileValue(profile, "web", web.Url("/results?q="));
    MakeDevice(device, profile);
    ASSERT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);
}

TEST(StandIns, TheSearchFavouriteOpensAFormWhoseWordsGoToTheProfilesWebSearch)
{
    OriginPeer web;
    const TempDir device;
    ASSERT_NO_FATAL_FAILURE(StartOnTheWebSearch(web, device));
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

TEST(StandIns, TheSearchPageSearchesWithTheEngineTheFirstStartBrought)
{
    OriginPeer web;
    const TempDir device;
    ASSERT_NO_FATAL_FAILURE(StartOnTheWebSearch(web, device));
    // The engine the proxy pushed is named over the field; the first tap on the field focuses it, the second
    // opens its edit box, a tap beside it closes it; the left soft key searches.
    const std::string script =
        "wait \"Поиск в интернете\"\ntap 100 70\ntap 100 70\ntext tovix browser\nwait 100\n"
        "tap 120 250\nwait 200\ntap 20 307\nwait \"Results page\"\n";

    EXPECT_EQ(RunWithStandIns(device, script, device.File("results.png"), "ext:page:search"), 0);

    EXPECT_EQ(RequestLines(web), std::vector<std::string>{"GET /results?q=tovix+browser HTTP/1.1"});
}

TEST(StandIns, ARunThatAsksTheResolverForANameOutsideTheHostsTableFails)
{
    const TempDir device;
    MakeDevice(device, ProfileWithOwnPorts());
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_EQ(RunWithStandIns(device, "wait \"Код ошибки\"\n", device.File("unknown.png"),
                                  "ext:go:local:http://outside.invalid/page"),
                  0);
    }

    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), ::testing::HasSubstr("getaddrinfo outside.invalid"));
}

TEST(StandIns, TheGatewayRelaysNoAddressAPageNamesInItsPath)
{
    const TempDir device;
    const std::string profile = ProfileWithOwnPorts();
    MakeDevice(device, profile);
    const std::string hidden =
        "http://127.0.0.1:" + ProfileValue(profile, "gateway", "port") + "/http://10.1.2.3/dot.png";
    OriginPeer site;
    ASSERT_TRUE(site.Start(Answers({Route(
        "/page.xhtml", MobilePage("Page", "<p>Page text <img src=\"" + hidden + "\" alt=\"dot\"/></p>"))})));

    EXPECT_EQ(RunWithStandIns(device, "wait \"Page text\"\nidle\n", device.File("page.png"),
                              "ext:go:local:" + site.Url("/page.xhtml")),
              0);
}

TEST(StandIns, AnOlderDevicesCarrierGatewaysGiveWayToTheStandIns)
{
    // Over the carrier's WAP connection the first-run check goes through the gateway.
    const TempDir device;
    std::string profile = WithCarrierConnections(ProfileWithOwnPorts());
    SetProfileValue(profile, "address", "10.0.0.172");
    SetProfileValue(profile, "cdma_address", "10.0.0.200");
    MakeDevice(device, profile);

    EXPECT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);

    const std::string now = tovix::test::ReadFileBytes(device.File("phone/profile.ini"));
    EXPECT_EQ(ProfileValue(now, "gateway", "address"), "127.0.0.1");
    EXPECT_EQ(ProfileValue(now, "gateway", "cdma_address"), "127.0.0.1");
    EXPECT_EQ(ProfileValue(now, "gateway", "port"), ProfileValue(profile, "gateway", "port"));
}

TEST(StandIns, ASecondStartHandsItsAddressOverQuietlyAndEndsWithStatusZero)
{
    OriginPeer site;
    ASSERT_TRUE(site.Start(Answers({Route("/a.xhtml", MobilePage("A", "<p>Page A</p>")),
                                    Route("/b.xhtml", MobilePage("B", "<p>Page B</p>"))})));
    const TempDir device;
    MakeDevice(device, ProfileWithOwnPorts());
    ASSERT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);
    const pid_t first = StartWithStandIns(device, "wait \"Page A\"\nwait \"Page B\"\n", device.File("b.png"),
                                          "ext:go:local:" + site.Url("/a.xhtml"));
    ASSERT_EQ(WaitForChild(first, [&] { return !RequestLines(site).empty(); }), 0);
    const std::string errors = device.File("second.err");

    EXPECT_EQ(RunWithStandIns(device, "idle\n", device.File("unused.png"),
                              "ext:go:local:" + site.Url("/b.xhtml"), {errors, {}}),
              0);

    EXPECT_EQ(tovix::test::ReadFileBytes(errors), "");
    EXPECT_EQ(WaitForChild(first, [] { return false; }), 0);
}

// The children of a running process, as the kernel lists them.
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::ifstream list("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
    return children;
}

// Whether the process has ended (gone, or a zombie its new parent has not reaped yet).
bool Ended(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t name = line.rfind(')');
    return name == std::string::npos || line.compare(name + 1, 3, " Z ") == 0;
}

TEST(StandIns, TheBrowserEndsWithItsWrapperAlsoWhenTheWrapperIsKilled)
{
    OriginPeer site;
    ASSERT_TRUE(site.Start(Answers({Route("/a.xhtml", MobilePage("A", "<p>Page A</p>"))})));
    const TempDir device;
    MakeDevice(device, ProfileWithOwnPorts());
    ASSERT_EQ(RunWithStandIns(device, kWaitForWelcome, device.File("welcome.png")), 0);
    // The script would keep the browser running well past the test's waits.
    const pid_t wrapper = StartWithStandIns(device, "wait \"Page A\"\nwait 200000\n", device.File("a.png"),
                                            "ext:go:local:" + site.Url("/a.xhtml"));
    ASSERT_EQ(WaitForChild(wrapper, [&] { return !RequestLines(site).empty(); }), 0);
    const std::vector<pid_t> browser = ChildrenOf(wrapper);
    ASSERT_EQ(browser.size(), 1u);

    KillProgram(wrapper);

    const bool ended =
        tovix::test::WaitUntil([&] { return Ended(browser[0]); },
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    EXPECT_TRUE(ended);
    if (!ended)
        kill(browser[0], SIGKILL);
}

TEST(StandIns, ScriptsRunTakesTheArgumentsPathsFromTheCallersFolder)
{
    // A tree of scripts/run's own, whose build makes nothing: its program is the one built already.
    const TempDir tree;
    const stdfs::path source = TOVIX_SOURCE_TREE;
    for (const char* part : {"standins", "platform"})
        stdfs::create_directory_symlink(source / part, tree.File(part));
    stdfs::create_directories(tree.File("scripts"));
    for (const char* script : {"scripts/run", "scripts/setup"})
        stdfs::create_symlink(source / script, tree.File(script));
    std::ofstream(tree.File("CMakeLists.txt"))
        << "cmake_minimum_required(VERSION 3.16)\nproject(run NONE)\nadd_custom_target(tovix)\n";
    stdfs::create_directories(tree.File("build-run/bin"));
    stdfs::create_symlink(TOVIX_BINARY, tree.File("build-run/bin/tovix"));
    const TempDir caller;
    MakeDevice(caller, ProfileWithOwnPorts());
    std::ofstream(caller.File("first.txt")) << kWaitForWelcome;

    EXPECT_EQ(WaitForChild(StartGuarded(caller,
                                        {"bash", tree.File("scripts/run"), "--headless", "--device", "phone",
                                         "--script", "first.txt", "--shot", "welcome.png"},
                                        {{}, caller.Path()}),
                           [] { return false; }),
              0);

    EXPECT_TRUE(stdfs::exists(caller.File("welcome.png")));
    EXPECT_TRUE(stdfs::exists(caller.File("phone/registry.db")));
    EXPECT_FALSE(stdfs::exists(tree.File("phone")));
}

} // namespace
