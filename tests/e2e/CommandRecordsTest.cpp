// Records that commands carry from one part of the program to another, end to end: the page's context menu
// asks the router for the properties of the page and its focused link, and the page that opens shows the
// addresses the router sent.

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

TEST(CommandRecords, ThePropertiesOfAHeldLinkShowThePageAddressAndTheLinkAddress)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers(
        {Route("/n.xhtml", MobilePage("Daily news", R"(<p><a href="w.xhtml">Weather today</a></p>)"))})));
    const TempDir device;
    // The link is held where it stands, on the page's first line; both addresses are short enough for one
    // line each on the properties page.
    const std::string script = "wait \"Weather today\"\n"
                               "hold 40 32\n"
                               "tap \"Свойства страници\"\n"
                               "wait \"URL ссылки:\"\n"
                               "wait \"" +
                               origin.Url("/w.xhtml") +
                               "\"\n"
                               "wait \"" +
                               origin.Url("/n.xhtml") + "\"\n";
    EXPECT_EQ(
        RunProgram(device, script, device.File("properties.png"), "ext:go:local:" + origin.Url("/n.xhtml")),
        0);
}

} // namespace
