/*
 * Runs the whole program on short input scripts against a local origin server and judges it from
 * outside. A test gives the server its fixed answers, makes an empty device folder, and passes the
 * program a script and a start address. It then compares the request lines the server received,
 * counts red pixels in the saved screen shots, or reads the stored history and addresses from the
 * device folder through a separate probe program. The folder is normally read once the program has
 * ended; the test that kills the program reads it while it still runs.
 */
#include "platform/imaging/PngReader.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

// The red block makes the page recognisable in a shot: at 60 rows on a screen 240 wide it covers
// up to 14400 pixels, far above the 2000 the tests ask for. The link page has no red at all.
const char* const kMobilePage =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<!DOCTYPE html PUBLIC "-//WAPFORUM//DTD XHTML Mobile 1.0//EN" "http://www.wapforum.org/DTD/xhtml-mobile10.dtd">)"
    R"(<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Red page</title></head><body>)"
    R"(<p>Hello from the test server</p><div style="background:#ff0000;height:60px">red</div></body></html>)";

// The link is relative, so following it from /links.xhtml asks for /page.xhtml on the same server.
const char* const kLinkPage =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Links</title></head><body>)"
    R"(<p><a href="page.xhtml">Go to the red page now</a></p></body></html>)";

// The history takes its title from the card's title attribute, "Red card".
const char* const kWmlDeck =
    R"(<?xml version="1.0"?><wml><card id="c" title="Red card"><p>red</p></card></wml>)";

// The submit button has no name, so the query holds the q field alone.
const char* const kFormPage =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<html xmlns="http://www.w3.org/1999/xhtml"><head><title>Form</title></head><body>)"
    R"(<form action="/search" method="get"><p><input type="text" name="q" value="" /></p>)"
    R"(<p><input type="submit" value="Search" /></p></form></body></html>)";

// The probe's standard output for the arguments; status gets its exit code.
std::string Probe(const std::string& arguments, int& status)
{
    int exitCode = -1;
    // The arguments go through a shell: callers quote their paths and use redirections such as "<
    // file".
    const std::string out = tovix::test::RunCommand(std::string(TOVIX_PROBE) + " " + arguments, exitCode);
    // RunCommand hands back a wait status, whose exit code has a meaning only after a normal exit.
    // A probe ended by a signal gives -1, which callers take as failure.
    status = WIFEXITED(exitCode) ? WEXITSTATUS(exitCode) : -1;
    return out;
}

// The browsing history the program left in the device folder, one "title<TAB>url<TAB>direct" a line; empty
// when none is stored.
std::string StoredHistory(const TempDir& device)
{
    int status = 0;
    const std::string lines = Probe("userdata '" + device.File("phone") + "' show his2 2>/dev/null", status);
    // A probe that fails, as when there is no such record, counts as an empty history and not as
    // an error.
    return status == 0 ? lines : std::string();
}

// Stores the default settings with the history switched off in the device folder.
void SwitchHistoryOff(const TempDir& device)
{
    // Position in the settings record of the byte that switches the history off when it is 1.
    constexpr std::size_t kHistoryOffByte = 0x2f;
    int status = 0;
    // The probe prints the record as hexadecimal bytes with spaces between them. They are read as
    // unsigned numbers, because reading into a char would take one digit at a time; the loop ends
    // at the end of the text.
    std::istringstream hex(Probe("settings '" + device.File("phone") + "'", status));
    // An ASSERT returns from this helper alone, which is why it must be void; the calling test is
    // marked failed but runs on.
    ASSERT_EQ(status, 0);
    std::string record;
    for (unsigned byte = 0; hex >> std::hex >> byte;)
        record += static_cast<char>(byte);
    // Offset 0x2f is 47, so the record needs at least 48 bytes before that byte may be written.
    ASSERT_GT(record.size(), kHistoryOffByte);
    record[kHistoryOffByte] = 1;
    const std::string recordPath = device.File("settings.bin");
    // The temporary stream closes at the end of the statement, so the whole record is on disk
    // before the probe reads it.
    std::ofstream(recordPath, std::ios::binary) << record;
    Probe("store '" + device.File("phone") + "' put USET < '" + recordPath + "'", status);
    ASSERT_EQ(status, 0);
}

// How many pixels of the picture are pure red.
int RedPixels(const tovix::imaging::HostPicture& picture)
{
    int count = 0;
    // The mask drops the top byte, so 0xFFFF0000 counts as red. Blended edge pixels of another
    // shade do not.
    for (std::uint32_t pixel : picture.pixels)
        count += (pixel & 0xFFFFFF) == 0xFF0000;
    return count;
}

TEST(Browsing, AMobilePageNamedOnTheCommandLineIsFetchedAndShown)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/page.xhtml", kMobilePage)})));
    const TempDir device;
    const std::string shot = device.File("shot.png");

    EXPECT_EQ(RunProgram(device, "wait 200\n", shot, "ext:go:local:" + origin.Url("/page.xhtml")), 0);

    // The whole list is compared, so a repeated or additional request would fail as well.
    EXPECT_EQ(RequestLines(origin), std::vector<std::string>{"GET /page.xhtml HTTP/1.1"});
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    EXPECT_EQ(picture.width, 240);
    EXPECT_GT(RedPixels(picture), 200 * 10); // the red block across the page
}

TEST(Browsing, ATapOnALinkFollowsIt)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/links.xhtml", kLinkPage), Route("/page.xhtml", kMobilePage)})));
    const TempDir device;
    const std::string shot = device.File("shot.png");

    EXPECT_EQ(RunProgram(device, "tap 40 30\n", shot, "ext:go:local:" + origin.Url("/links.xhtml")), 0);

    // The second request shows that the tap hit the link.
    EXPECT_EQ(RequestLines(origin),
              (std::vector<std::string>{"GET /links.xhtml HTTP/1.1", "GET /page.xhtml HTTP/1.1"}));
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    EXPECT_GT(RedPixels(picture), 200 * 10);
    const std::string links = origin.Url("/links.xhtml"), page = origin.Url("/page.xhtml");
    // An XHTML page's history title is its document's own.
    EXPECT_EQ(StoredHistory(device), "Red page\t" + page + "\t1\nLinks\t" + links + "\t1\n")
        << "both direct visits, the newest first";
}

TEST(Browsing, ALinkOpensInANewWindowFromItsContextMenuAndTheWindowCloses)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/links.xhtml", kLinkPage), Route("/page.xhtml", kMobilePage)})));
    const TempDir device;
    const std::string twoWindows = device.File("two.png"), shot = device.File("shot.png");
    // With the new window in front, the first one's title is only on its tab; the page's own menu closes it.
    const std::string script = "hold 40 30\n"
                               "tap \"Открыть в новом окне\"\n"
                               "wait \"Hello from the test server\"\n"
                               "wait \"Links\"\n"
                               "shot " +
                               twoWindows +
                               "\n"
                               "hold 120 200\n"
                               "tap \"Закрыть окно\"\n"
                               "wait \"Go to the red page now\"\n";

    EXPECT_EQ(RunProgram(device, script, shot, "ext:go:local:" + origin.Url("/links.xhtml")), 0);

    // Closing the new window brings the first one back without a third request: its page was kept,
    // not fetched again.
    EXPECT_EQ(RequestLines(origin),
              (std::vector<std::string>{"GET /links.xhtml HTTP/1.1", "GET /page.xhtml HTTP/1.1"}));
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(twoWindows, picture));
    EXPECT_GT(RedPixels(picture), 200 * 10) << "the new window shows the link's page";
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    // The link page has no red, so a single red pixel would mean the closed window's page is still
    // visible.
    EXPECT_EQ(RedPixels(picture), 0) << "the first window is back in front";
}

TEST(Browsing, TextTypedIntoAFieldIsSubmittedWithItsForm)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/form.xhtml", kFormPage)})));
    const TempDir device;
    // The field is at the page's top; while the edit box is over it the input bar pushes the page down, so
    // the first tap on the button (then lower) closes the box and focuses it, and the second presses it.
    const std::string script = "wait 300\n"
                               "tap 100 36\n"
                               "text héllo wörld\n"
                               "wait 100\n"
                               "tap 30 82\n"
                               "wait 200\n"
                               "tap 30 56\n"
                               "wait 300\n";

    // The two button taps differ by 82 - 56 = 26 rows, the distance the open input bar pushes the
    // page down. A change in the bar's height or the page's layout means new coordinates.
    EXPECT_EQ(
        RunProgram(device, script, device.File("shot.png"), "ext:go:local:" + origin.Url("/form.xhtml")), 0);

    // The text is sent as UTF-8 with lower-case escapes: é is the bytes C3 A9, so %c3%a9, and ö is
    // %c3%b6. The space becomes %20, not a plus sign.
    EXPECT_EQ(RequestLines(origin),
              (std::vector<std::string>{"GET /form.xhtml HTTP/1.1",
                                        "GET /search?q=h%c3%a9llo%20w%c3%b6rld HTTP/1.1"}));
}

TEST(Browsing, AVisitIsKeptInTheHistoryUnlessTheSettingsSwitchItOff)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/deck.wml", kWmlDeck, kWmlType)})));
    const std::string url = origin.Url("/deck.wml");
    for (const bool off : {false, true})
    {
        SCOPED_TRACE(off ? "history off" : "history on");
        // A new folder for each round, or the visit stored in the first would show up in the
        // second.
        const TempDir device;
        // The setting has to be stored before the program starts, so that it applies to the visit.
        if (off)
            SwitchHistoryOff(device);

        EXPECT_EQ(RunProgram(device, "wait 200\n", device.File("shot.png"), "ext:go:local:" + url), 0);

        EXPECT_EQ(StoredHistory(device), off ? "" : "Red card\t" + url + "\t1\n");
    }
}

TEST(Browsing, AVisitStaysInTheHistoryWhenTheProgramIsKilled)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/deck.wml", kWmlDeck, kWmlType)})));
    const std::string url = origin.Url("/deck.wml");
    const TempDir device;
    const std::string visited = "Red card\t" + url + "\t1\n";
    // StartProgram returns while the program is running, and the long wait keeps it from ending by
    // itself. The visit must therefore be stored without an orderly exit.
    const pid_t child = StartProgram(device, "wait 600000\n", device.File("shot.png"), "ext:go:local:" + url);

    std::string stored;
    // The condition reads the history anew through the probe until the visit appears; 0 means it
    // did. The last text read stays in "stored" for the failure message.
    ASSERT_EQ(WaitForChild(child,
                           [&]
                           {
                               stored = StoredHistory(device);
                               return stored == visited;
                           }),
              0)
        << "the stored history: " << stored;
    // The kill comes only after the visit was seen on disk; reading again below shows that the
    // record outlives it.
    KillProgram(child);

    EXPECT_EQ(StoredHistory(device), visited);
}

// The typed addresses the program left in the device folder, as the probe shows them.
std::string StoredTypedAddresses(const TempDir& device)
{
    int status = 0;
    const std::string lines = Probe("userdata '" + device.File("phone") + "' show IUL 2>/dev/null", status);
    return status == 0 ? lines : std::string();
}

TEST(Browsing, AnAddressTypedIntoTheAddressEntryIsOpenedAndKept)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/page.xhtml", kMobilePage)})));
    const TempDir device;
    const std::string shot = device.File("shot.png");
    std::string typed = "ext:go:local:" + origin.Url("/page.xhtml");
    // the full-width stops of a Chinese keyboard become plain ones
    const std::string host = "127.0.0.1";
    // Replaces the host's ASCII stops with full-width ones. The origin can be reached only if the
    // program turns them back.
    typed.replace(typed.find(host), host.size(), "127．0．0．1");

    // The program starts on the address entry itself, so the address arrives as typed text and
    // RETURN opens it.
    EXPECT_EQ(RunProgram(device, "text " + typed + "\nkey RETURN\nwait 200\n", shot, "ext:url_input"), 0);

    EXPECT_EQ(RequestLines(origin), std::vector<std::string>{"GET /page.xhtml HTTP/1.1"});
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    EXPECT_GT(RedPixels(picture), 200 * 10);
    // The address is kept with plain stops, not as it was typed. A search is enough, since the
    // probe's lines may hold more than the address.
    EXPECT_NE(StoredTypedAddresses(device).find("ext:go:local:" + origin.Url("/page.xhtml")),
              std::string::npos)
        << StoredTypedAddresses(device);
}

} // namespace
