// Phone numbers in addresses the pages go to by themselves: a meta refresh, a card's timer and a card's
// forward entry whose addresses carry a number after their start dial and send nothing; a call the user asks
// for is handed to the phone once confirmed. Hand-offs to the phone's programs go to the device folder's
// handoff.log.

#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

std::string Deck(const std::string& cardAttributes, const std::string& inside)
{
    return R"(<?xml version="1.0"?><wml><card id="c" )" + cardAttributes + ">" + inside + "</card></wml>";
}

std::string HandOffs(const TempDir& device)
{
    std::ifstream log(device.File("phone/handoff.log"));
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

TEST(PhoneMarkers, OnlyACallTheUserConfirmsIsHandedToThePhone)
{
    // A refresh address is not resolved (only an absolute one runs), so the page it goes to is on a second
    // origin whose address is known before the first one starts.
    OriginPeer next;
    ASSERT_TRUE(next.Start(Answers({Route("/go?next=tel:5551234", MobilePage("G", "<p>Gone on</p>"))})));
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({
        Route("/refresh.xhtml",
              R"(<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head>)"
              R"(<title>R</title><meta http-equiv="refresh" content="1;url=)" +
                  next.Url("/go?next=tel:5551234") + R"("/></head><body><p>Refreshing</p></body></html>)"),
        Route("/timer.wml", Deck(R"(ontimer="go/wtai://wp/mc;5551234")", R"(<timer value="5"/><p>Timed</p>)"),
              kWmlType),
        Route("/forward.wml", Deck(R"(onenterforward="go/sms:5551234?body=hi")", "<p>Forward</p>"), kWmlType),
        Route("/call.xhtml", MobilePage("C", R"(<p><a href="wtai://wp/mc;5551234">Call us</a></p>)")),
        // Only the addresses the markers resolve to answer: a wrong resolution finds no page.
        Route("/go/wtai://wp/mc;5551234", MobilePage("G", "<p>Gone on</p>")),
        Route("/go/sms:5551234", MobilePage("G", "<p>Gone on</p>")),
    })));
    struct Case
    {
        const char* page;
        const char* script;
        const char* handedOff;
    };
    const Case cases[] = {
        {"/refresh.xhtml", "wait \"Gone on\"\n", ""},
        {"/timer.wml", "wait \"Gone on\"\n", ""},
        {"/forward.wml", "wait \"Gone on\"\n", ""},
        {"/call.xhtml", "tap \"Call us\"\nwait \"Позвонить по номеру 5551234?\"\ntap \"ОК\"\nidle\n",
         R"("\\Windows\\cprog.exe" "-n" "-url" "tel:5551234")"
         "\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.page);
        const TempDir device;

        EXPECT_EQ(
            RunProgram(device, test.script, device.File("shot.png"), "ext:go:local:" + origin.Url(test.page)),
            0);

        EXPECT_EQ(HandOffs(device), test.handedOff);
    }
}

} // namespace
