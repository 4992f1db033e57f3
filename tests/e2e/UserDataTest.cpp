// The user's own data as the whole program keeps it across runs: favourites added from a page, by the menu
// and by the context menu, shown on the favourites page of the next run; a login sent by a GET form whose
// answer is a page, whose password stays out of every file of the device folder; and the key that seals the
// saved login, kept outside that folder.

#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

const char* const kPassword = "s3cretWord";

// The probe's standard output for the arguments; status gets its exit code.
std::string Probe(const std::string& arguments, int& status)
{
    int exitCode = -1;
    const std::string out = tovix::test::RunCommand(std::string(TOVIX_PROBE) + " " + arguments, exitCode);
    status = WIFEXITED(exitCode) ? WEXITSTATUS(exitCode) : -1;
    return out;
}

// The personal data record under the key, as the probe shows it; empty when none is stored.
std::string Stored(const TempDir& device, const std::string& key)
{
    int status = 0;
    const std::string lines =
        Probe("userdata '" + device.File("phone") + "' show " + key + " 2>/dev/null", status);
    return status == 0 ? lines : std::string();
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The text as UTF-16LE bytes (ASCII only).
std::string Utf16(const std::string& ascii)
{
    std::string wide;
    for (char ch : ascii)
        wide += std::string(1, ch) + '\0';
    return wide;
}

// The files under the folder that hold the bytes.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& bytes)
{
    std::vector<std::string> holding;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && FileBytes(entry.path()).find(bytes) != std::string::npos)
            holding.push_back(entry.path().string());
    return holding;
}

TEST(UserData, FavouritesAddedFromPagesByTheMenuAndTheContextMenuAreOnTheFavouritesPageOfTheNextRun)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(
        Answers({Route("/news.xhtml",
                       MobilePage("Daily news", R"(<p><a href="weather.xhtml">Weather today</a></p>)")),
                 Route("/weather.xhtml", MobilePage("Weather", "<p>Sunny all week</p>"))})));
    const TempDir device;
    // The favourite edit page opens over the page; its left soft key saves.
    const std::string added = std::string("wait \"Weather today\"\n") + kTapMenu +
                              "tap \"Действие\"\n"
                              "tap \"Добавить закладку\"\n"
                              "wait \"Редактировать Закладку\"\n"
                              "tap 40 307\n"
                              "wait 300\n"
                              "wait \"Weather today\"\n"
                              "tap \"Weather today\"\n"
                              "wait \"Sunny all week\"\n"
                              "hold 120 200\n"
                              "tap \"В Избранное\"\n"
                              "wait 300\n"
                              "wait \"Редактировать Закладку\"\n"
                              "tap 40 307\n"
                              "wait 300\n"
                              "wait \"Sunny all week\"\n";
    ASSERT_EQ(
        RunProgram(device, added, device.File("added.png"), "ext:go:local:" + origin.Url("/news.xhtml")), 0);
    EXPECT_EQ(Stored(device, "FAVX"), "Daily news||" + origin.Url("/news.xhtml") + "|1|0\nWeather||" +
                                          origin.Url("/weather.xhtml") + "|1|0\n");

    const std::string shown = "wait \"Weather\"\nwait \"Daily news\"\n";
    EXPECT_EQ(RunProgram(device, shown, device.File("favourites.png"), "ext:page:fav2"), 0);
}

TEST(UserData, ALoginSentByAGetFormLeavesItsPasswordInNoFileAndItsKeyOutsideTheDeviceFolder)
{
    OriginPeer origin;
    const std::string login = MobilePage(
        "Login", R"(<form action="/login" method="get"><p><input type="text" name="user" value="" /></p>)"
                 R"(<p><input type="password" name="pass" value="" /></p>)"
                 R"(<p><input type="submit" value="Enter" /></p></form>)");
    ASSERT_TRUE(origin.Start(Answers({Route("/login.xhtml", login),
                                      Route("/login", MobilePage("Welcome", "<p>Signed in as alice</p>"))})));
    const TempDir device;
    // While the edit box is open over a field the input bar pushes the page 26 pixels down: a tap below the
    // box closes it and focuses what it hits, the next tap (on the page moved back) opens or presses that.
    const std::string script = std::string("wait 300\n"
                                           "tap 100 36\n"
                                           "text alice\n"
                                           "wait 100\n"
                                           "tap 100 84\n"
                                           "wait 200\n"
                                           "tap 100 58\n"
                                           "text ") +
                               kPassword +
                               "\nwait 100\n"
                               "tap 25 104\n"
                               "wait 200\n"
                               "tap 25 78\n"
                               "wait \"Созранить данные входа?\"\n"
                               "tap \"Да\"\n"
                               "wait \"Signed in as alice\"\n"
                               "wait 300\n";

    ASSERT_EQ(RunProgram(device, script, device.File("signed-in.png"),
                         "ext:go:local:" + origin.Url("/login.xhtml")),
              0);

    EXPECT_EQ(
        RequestLines(origin),
        (std::vector<std::string>{"GET /login.xhtml HTTP/1.1",
                                  "GET /login?user=alice&pass=" + std::string(kPassword) + " HTTP/1.1"}));
    EXPECT_EQ(Stored(device, "his2"),
              "Welcome\t" + origin.Url("/login") + "\t1\nLogin\t" + origin.Url("/login.xhtml") + "\t1\n");
    EXPECT_EQ(FilesHolding(device.File("phone"), kPassword), std::vector<std::string>());
    EXPECT_EQ(FilesHolding(device.File("phone"), Utf16(kPassword)), std::vector<std::string>());
    // The saved login's key: in the keys folder of the test program, and nowhere in the device folder.
    const std::string keys = std::getenv("TOVIX_KEYS");
    const std::string id = FileBytes(device.File("phone/keys/device.id"));
    ASSERT_EQ(id.size(), 32u);
    const std::string key = FileBytes(keys + "/" + id + ".key");
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(FilesHolding(device.File("phone"), key), std::vector<std::string>());
    EXPECT_FALSE(std::filesystem::exists(device.File("phone/keys/data.key")));
}

} // namespace
