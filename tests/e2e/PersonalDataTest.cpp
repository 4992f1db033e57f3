// What the program keeps for the user across runs: the logins it saved from a page's form and the settings
// saved on the settings page; each a run of the whole program on a script, then a second on the same device.

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;

const char* const kPassword = "s3cretWord";

std::string LoginPage()
{
    return MobilePage(
        "Login", R"(<form action="/login" method="get"><p><input type="text" name="user" value="" /></p>)"
                 R"(<p><input type="password" name="pass" value="" /></p>)"
                 R"(<p><input type="submit" value="Enter" /></p></form>)");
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
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (content.find(bytes) != std::string::npos)
            holding.push_back(entry.path().string());
    }
    return holding;
}

TEST(PersonalData, ALoginSavedOnAFormIsFilledInWhenThePageIsShownAgainAndKeptProtected)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route("/login.xhtml", LoginPage())})));
    const TempDir device;
    const std::string line = "ext:go:local:" + origin.Url("/login.xhtml");
    // While the edit box is open over a field the input bar pushes the page 26 pixels down: a tap below the
    // box closes it and focuses what it hits, the next tap (on the page moved back) opens or presses that.
    const std::string typed = std::string("wait 300\n"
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
                              "wait 300\n";
    const std::string filled = "wait 300\ntap 25 78\nwait 200\ntap 25 78\nwait 300\n";

    ASSERT_EQ(RunProgram(device, typed, device.File("typed.png"), line), 0);
    ASSERT_EQ(RunProgram(device, filled, device.File("filled.png"), line), 0);

    const std::string login = "GET /login?user=alice&pass=" + std::string(kPassword) + " HTTP/1.1";
    EXPECT_EQ(RequestLines(origin), (std::vector<std::string>{"GET /login.xhtml HTTP/1.1", login,
                                                              "GET /login.xhtml HTTP/1.1", login}));
    EXPECT_EQ(FilesHolding(device.File("phone"), kPassword), std::vector<std::string>());
    EXPECT_EQ(FilesHolding(device.File("phone"), Utf16(kPassword)), std::vector<std::string>());
}

TEST(PersonalData, ASettingSavedOnTheSettingsPageIsLoadedByTheNextRun)
{
    constexpr std::size_t kGifOffByte = 0x24;
    const TempDir device;
    ASSERT_GT(StoredSettings(device).size(), kGifOffByte);
    ASSERT_EQ(StoredSettings(device)[kGifOffByte], 0);
    // the first tap on the box focuses it, the second ticks it
    const std::string script = "wait \"Отключить GIF\"\n"
                               "tap 10 242\n"
                               "tap 10 242\n"
                               "tap 20 307\n"
                               "tap \"Сохранить\"\n"
                               "wait 300\n";

    ASSERT_EQ(RunProgram(device, script, device.File("shot.png"), "ext:page:sysset"), 0);

    EXPECT_EQ(StoredSettings(device)[kGifOffByte], 1);
}

} // namespace
