// The page probe end to end: the program's own page of a text opened in a browser window, the further texts
// run on it with their questions answered as told, the page's region dump after each and the screen at the
// end; a first text that is no page of the program is refused.

#include "platform/imaging/PngReader.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TempDir.h"
#include "userdata/MFavoriteList.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <vector>

namespace tovix::test
{
namespace
{

struct ProbeRun
{
    int status = -1;
    std::vector<std::string> dumps;
};

// The probe's page command with the arguments; each dump begins with the page's own line.
ProbeRun RunPageProbe(const std::string& arguments)
{
    int exitCode = -1;
    const std::string out =
        RunCommand(std::string(TOVIX_PROBE) + " page " + arguments + " 2>/dev/null", exitCode);
    ProbeRun run;
    run.status = WIFEXITED(exitCode) ? WEXITSTATUS(exitCode) : -1;
    for (size_t start = out.find("MQZPage "); start != std::string::npos;)
    {
        const size_t next = out.find("\nMQZPage ", start);
        run.dumps.push_back(
            out.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start));
        start = next == std::string::npos ? next : next + 1;
    }
    return run;
}

bool Lists(const std::string& dump, const std::string& title)
{
    return dump.find("button \"" + title + "\"") != std::string::npos;
}

TEST(OwnPageProbe, RunsTheTextsOnTheOpenedPageAnsweringItsQuestionsInTurnAndDumpsItAfterEach)
{
    const TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    ReopenStore();
    MFavoriteList stored;
    stored.AppendCopy({u"News", u"http://127.0.0.1/news", u"", 0});
    stored.AppendCopy({u"Mail", u"http://127.0.0.1/mail", u"", 0});
    ASSERT_TRUE(SaveFavorites(stored));
    const std::string on = "--device '" + device.Path() + "' ";

    const ProbeRun kept = RunPageProbe(on + "--answer no ext:page:fav2 ext:script:delall");
    EXPECT_EQ(kept.status, 0);
    ASSERT_EQ(kept.dumps.size(), 2u);
    for (const std::string& dump : kept.dumps)
        EXPECT_TRUE(Lists(dump, "News") && Lists(dump, "Mail")) << dump;

    const std::string shot = device.File("favourites.png");
    const ProbeRun emptied =
        RunPageProbe(on + "--answer yes --shot '" + shot + "' ext:page:fav2 ext:script:delall");
    EXPECT_EQ(emptied.status, 0);
    ASSERT_EQ(emptied.dumps.size(), 2u);
    EXPECT_TRUE(Lists(emptied.dumps[0], "News"));
    EXPECT_FALSE(Lists(emptied.dumps[1], "News") || Lists(emptied.dumps[1], "Mail")) << emptied.dumps[1];
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    EXPECT_EQ(picture.width, 240);
    EXPECT_EQ(picture.height, 320);
}

TEST(OwnPageProbe, AFirstTextThatIsNoPageOfTheProgramIsRefused)
{
    const TempDir device;
    const std::string on = "--device '" + device.Path() + "' ";
    for (const std::string& arguments : {std::string(), on + "ext:script:reload", on + "ext:page:nosuchpage",
                                         on + "--answer maybe ext:page:fav2"})
    {
        SCOPED_TRACE(arguments);
        const ProbeRun run = RunPageProbe(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.dumps.empty());
    }
}

} // namespace
} // namespace tovix::test
