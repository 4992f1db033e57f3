// What an origin page (the direct road) may run of the "ext:" commands it carries itself: none, whether the
// command is a link, a form's action, a card's task or timer, a redirect or a refresh: the exit question each
// asks for never covers the page (and a question left open would keep the program from ending). Its plain
// links to another server are followed.

#include "platform/imaging/PngReader.h"
#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

std::string Deck(const std::string& cardAttributes, const std::string& inside)
{
    return R"(<?xml version="1.0"?><wml><card id="c" title="Deck" )" + cardAttributes + "><p>" + inside +
           "</p></card></wml>";
}

// The page's lower part, where the exit question would show, is bare (the pages are short).
bool LowerPageIsBlank(const tovix::imaging::HostPicture& picture)
{
    constexpr int kPageRight = 220, kTop = 200, kBottom = 290;
    for (int y = kTop; y < kBottom; y++)
        for (int x = 0; x < kPageRight; x++)
            if ((picture.pixels[static_cast<std::size_t>(y) * picture.width + x] & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

// A redirect to the address.
std::string RedirectRoute(const std::string& target, const std::string& location)
{
    return "\"" + target + R"(": [{"status": 302, "headers": [["Location", ")" + location +
           R"("]], "body": ""}])";
}

TEST(OriginExtTexts, AnOriginPagesOwnExtTextsDoNotRunWhileItsPlainLinksDo)
{
    OriginPeer other;
    ASSERT_TRUE(other.Start(Answers({Route("*", MobilePage("Other", "<p>Other server</p>"))})));
    const std::string plain = other.Url("/ran");
    const std::string ext = "ext:quit";
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({
        Route("/plain.xhtml", MobilePage("P", "<p><a href=\"" + plain + "\">Run link</a></p>")),
        Route("/link.xhtml", MobilePage("L", "<p><a href=\"" + ext + "\">Run link</a></p>")),
        Route("/form.xhtml",
              MobilePage("F", "<form action=\"" + ext +
                                  "\" method=\"get\"><p><input type=\"submit\" value=\"Run form\"/>"
                                  "</p></form>")),
        Route("/task.wml", Deck("", "<anchor>Run task<go href=\"" + ext + "\"/></anchor>"), kWmlType),
        Route("/timer.wml", Deck("ontimer=\"" + ext + "\"", "<timer value=\"3\"/>Timed"), kWmlType),
        Route("/refresh.xhtml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
              "<head><title>R</title><meta http-equiv=\"refresh\" content=\"0;url=" +
                  ext + "\"/></head><body><p>Refreshing</p></body></html>"),
        RedirectRoute("/redirect.xhtml", ext),
    })));
    struct Case
    {
        const char* page;
        const char* script;
        bool runs;
        bool shortPage = true; // the check for the question below is for short pages
    };
    const Case cases[] = {
        {"/plain.xhtml", "tap \"Run link\"\nwait \"Other server\"\n", true},
        {"/link.xhtml", "tap \"Run link\"\n", false},
        {"/form.xhtml", "tap \"Run form\"\n", false},
        {"/task.wml", "tap \"Run task\"\n", false},
        {"/timer.wml", "wait \"Timed\"\n", false},
        {"/refresh.xhtml", "wait \"Refreshing\"\n", false},
        // the redirect's answer is shown as a failed load
        {"/redirect.xhtml", "wait \"Код ошибки:\"\n", false, false},
    };
    std::size_t asked = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.page);
        const TempDir device;

        const std::string shot = device.File("shot.png");

        EXPECT_EQ(RunProgram(device, test.script + std::string("wait 1000\n"), shot,
                             "ext:go:local:" + origin.Url(test.page)),
                  0);

        tovix::imaging::HostPicture picture;
        ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
        EXPECT_TRUE(!test.shortPage || LowerPageIsBlank(picture));
        const std::vector<std::string> requests = RequestLines(other);
        EXPECT_EQ(requests.size(), asked + (test.runs ? 1 : 0));
        asked = requests.size();
    }
}

} // namespace
