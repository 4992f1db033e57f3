// Pages of an origin server read directly, as a user meets them: a table of contents scrolled with the pen
// and its links to the page's own sections, a form with a one-line field and a select, and a page shown again
// from the history for as long as its max-age says.

#include "platform/imaging/PngReader.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

// A table of contents of links to other pages and one to the page's own second part, far below the first
// screen, where a red block follows it.
std::string ContentsPage()
{
    std::string links;
    for (int i = 1; i <= 12; i++)
        links += "<p><a href=\"chapter.xhtml\">Chapter " + std::to_string(i) + " of the guide</a></p>";
    std::string filler;
    for (int i = 1; i <= 12; i++)
        filler += "<p>Line " + std::to_string(i) + " of the first part.</p>";
    return MobilePage("Contents", "<p><a href=\"#sec2\">Go to the second part</a></p>" + links +
                                      "<h2 id=\"sec1\">The first part</h2>" + filler +
                                      "<h2 id=\"sec2\">The second part</h2>"
                                      "<div style=\"background:#ff0000;height:60px\">red</div>" +
                                      filler);
}

const char* const kChapterPage =
    R"(<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head>)"
    R"(<title>Chapter</title></head><body><p>A chapter</p></body></html>)";

// A one-line field, a select whose chosen option has no value, and the form's button.
const char* const kFormPage =
    R"(<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head>)"
    R"(<title>Form</title></head><body><form action="/search" method="get">)"
    R"(<p><input type="text" name="name" value="" /></p>)"
    R"(<p><select name="size"><option value="s">Small</option><option selected="selected">Два</option>)"
    R"(</select></p><p><input type="submit" value="Send" /></p></form></body></html>)";

// How many pixels of the picture are pure red.
int RedPixels(const std::string& shot)
{
    tovix::imaging::HostPicture picture;
    if (!tovix::imaging::ReadPng(shot, picture))
        return -1;
    int count = 0;
    for (std::uint32_t pixel : picture.pixels)
        count += (pixel & 0xFFFFFF) == 0xFF0000;
    return count;
}

class DirectRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(origin.Start(
            Answers({Route("/contents.xhtml", ContentsPage()), Route("/chapter.xhtml", kChapterPage),
                     Route("/form.xhtml", kFormPage), Route("/search", MobilePage("Sent", "<p>Sent</p>"))})));
    }

    // Runs the script on the page of the path; answers the program's exit status.
    int RunOn(const std::string& path, const std::string& script)
    {
        return RunProgram(device, script, shot, "ext:go:local:" + origin.Url(path));
    }

    OriginPeer origin;
    const TempDir device;
    const std::string shot = device.File("shot.png");
};

// A page that says how long it may be kept, between a first page and a page that links back to it: a link to
// it while it is fresh shows it again from the window's history, once it has expired it is fetched again.
TEST(DirectRoadHistory, APageIsShownAgainFromTheHistoryUntilItsMaxAgeRunsOut)
{
    const struct
    {
        const char* name;
        const char* maxAge;
        const char* pause; // before going back to the page
        size_t fetches;
    } cases[] = {
        {"fresh", "600", "", 1},
        {"expired", "1", "wait 1500\n", 2},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        OriginPeer origin;
        ASSERT_TRUE(origin.Start(Answers(
            {Route("/first.xhtml",
                   MobilePage("First", R"(<p><a href="kept.xhtml">To the kept page</a></p>)")),
             Route("/kept.xhtml",
                   MobilePage("Kept", R"(<p>The kept page</p><p><a href="next.xhtml">Next</a></p>)"),
                   kXhtmlType, {{"Cache-Control", std::string("max-age=") + test.maxAge}}),
             Route("/next.xhtml",
                   MobilePage("Next", R"(<p><a href="kept.xhtml">Back to the kept page</a></p>)"))})));
        const TempDir device;
        const std::string script = "wait \"To the kept page\"\ntap \"To the kept page\"\nwait \"Next\"\n"
                                   "tap \"Next\"\nwait \"Back to the kept page\"\n" +
                                   std::string(test.pause) +
                                   "tap \"Back to the kept page\"\nwait \"The kept page\"\nwait 300\n";

        EXPECT_EQ(
            RunProgram(device, script, device.File("shot.png"), "ext:go:local:" + origin.Url("/first.xhtml")),
            0);

        const std::vector<std::string> lines = RequestLines(origin);
        EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), "GET /kept.xhtml HTTP/1.1")),
                  test.fetches);
        EXPECT_EQ(lines.size(), 2 + test.fetches) << "the first and the next page once each";
    }
}

TEST_F(DirectRoad, ADragThatStartsOnALinkScrollsThePageAndFollowsNoLink)
{
    // Both drags start on a chapter's link.
    ASSERT_EQ(RunOn("/contents.xhtml", "wait \"Chapter 3 of the guide\"\n"
                                       "drag 60 200 60 40\n"
                                       "drag 60 200 60 40\n"
                                       "wait 300\n"),
              0);

    EXPECT_EQ(RequestLines(origin), std::vector<std::string>{"GET /contents.xhtml HTTP/1.1"});
    EXPECT_GT(RedPixels(shot), 200 * 10) << "the red block of the second part scrolled into view";
}

TEST_F(DirectRoad, ALinkToAnIdScrollsToItsElement)
{
    ASSERT_EQ(RunOn("/contents.xhtml", "tap \"Go to the second part\"\n"
                                       "wait \"The second part\"\n"),
              0);

    EXPECT_EQ(RequestLines(origin), std::vector<std::string>{"GET /contents.xhtml HTTP/1.1"});
    EXPECT_GT(RedPixels(shot), 200 * 10);
}

TEST_F(DirectRoad, ReturnInAOneLineFieldTypesNothingAndAnOptionWithoutAValueSendsItsLabel)
{
    // As a user does: the field, its text with a Return inside, then the button (the first tap closes the
    // edit box and focuses it, the second presses it).
    ASSERT_EQ(RunOn("/form.xhtml", "wait 300\n"
                                   "tap 100 36\n"
                                   "text Zoë\n"
                                   "key RETURN\n"
                                   "text y\n"
                                   "wait 100\n"
                                   "tap 30 110\n"
                                   "wait 200\n"
                                   "tap 30 84\n"
                                   "wait \"Sent\"\n"),
              0);

    EXPECT_EQ(RequestLines(origin),
              (std::vector<std::string>{"GET /form.xhtml HTTP/1.1",
                                        "GET /search?name=Zo%c3%aby&size=%d0%94%d0%b2%d0%b0 HTTP/1.1"}));
}

} // namespace
