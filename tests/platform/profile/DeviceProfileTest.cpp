/*
 * Opens device folders and reads and writes the profile.ini inside them. The open device is state
 * of the whole process: OpenDevice selects a folder, and the getters and SetString then work on it
 * without naming it, so a test must open its own temporary folder first. The tests go from a
 * folder created with defaults, through parsing and rewriting an existing profile, to the choice
 * of the default folder. The rest cover what is refused or skipped: symbolic links, card names
 * that cannot become folders, and profiles that are too large or are not regular files.
 */
#include "platform/profile/detail/DeviceProfile.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace stdfs = std::filesystem;
using namespace tovix::profile;
using tovix::test::ReadFileBytes;
using tovix::test::TempDir;
using tovix::test::WriteFileBytes;

TEST(DeviceProfile, FirstUseCreatesTheDefaultDevice)
{
    TempDir temp;
    const std::string folder = temp.File("phone");
    // The trailing slash has to be dropped, or the paths built from the folder would hold a double
    // separator.
    ASSERT_TRUE(OpenDevice(folder + "/"));
    EXPECT_EQ(DeviceFolder(), folder);
    EXPECT_EQ(RootFolder(), folder + "/root");
    for (const char* sub : {"root/Program Files/TOVIX", "root/My Documents", "root/Windows/Favorites"})
        EXPECT_TRUE(stdfs::is_directory(folder + "/" + sub)) << sub;
    // The mask keeps the nine permission bits alone, so a set-group-ID bit inherited from the
    // parent directory cannot fail the comparison with 0700.
    EXPECT_EQ(stdfs::status(folder + "/keys").permissions() & stdfs::perms::all, stdfs::perms::owner_all);
    EXPECT_EQ(stdfs::status(folder).permissions() & stdfs::perms::all, stdfs::perms::owner_all);

    EXPECT_EQ(GetString("device", "platform"), "PocketPC");
    EXPECT_EQ(GetString("DEVICE", "Platform"), "PocketPC");
    EXPECT_EQ(GetInt("device", "os_major", 0), 5);
    EXPECT_EQ(GetInt("screen", "width", 0), 240);
    EXPECT_EQ(GetInt("screen", "height", 0), 320);
    EXPECT_EQ(GetInt("screen", "dpi", 0), 96);
    EXPECT_EQ(GetString("folders", "favorites"), "\\Windows\\Favorites");
    EXPECT_TRUE(GetList("storage", "cards").empty());
    HostPort proxy;
    ASSERT_TRUE(GetHostPort("servers", "proxy", proxy));
    EXPECT_EQ(proxy.host, "127.0.0.1");
    EXPECT_GT(proxy.port, 0);
    // The fallback is returned both for an unknown key in a known section and for an unknown
    // section.
    EXPECT_EQ(GetString("device", "missing", "dflt"), "dflt");
    EXPECT_EQ(GetString("nosection", "platform", "dflt"), "dflt");
}

TEST(DeviceProfile, ExistingProfileIsReadAsItStands)
{
    TempDir temp;
    // The text mixes CRLF line ends, an upper-case section name and blanks around keys and values,
    // which the parser has to strip.
    ASSERT_TRUE(
        WriteFileBytes(temp.File("profile.ini"),
                       "; mine\r\n[Device]\r\n  platform = Smartphone \r\nos_major=x5\r\n"
                       "[storage]\r\ncards= Storage Card , ,SD2\r\n"
                       "[servers]\r\nproxy=example.test:8080\r\nbad1=host:0\r\nbad2=:80\r\nbad3=host:\r\n"
                       "bad4=host:70000\r\nbad5=host\r\nv6=[::1]:9\r\n"));
    ASSERT_TRUE(OpenDevice(temp.Path()));
    EXPECT_EQ(GetString("device", "platform"), "Smartphone");
    // "x5" is no number, so the caller's default of -1 comes back, not 0 or a partly read 5.
    EXPECT_EQ(GetInt("device", "os_major", -1), -1);
    // " Storage Card , ,SD2" splits into three parts. The blank middle one is dropped, the others
    // lose their outer blanks, and the blank inside "Storage Card" stays.
    EXPECT_EQ(GetList("storage", "cards"), (std::vector<std::string>{"Storage Card", "SD2"}));
    EXPECT_TRUE(stdfs::is_directory(temp.File("root/Storage Card")));
    EXPECT_TRUE(stdfs::is_directory(temp.File("root/SD2")));

    HostPort server;
    ASSERT_TRUE(GetHostPort("servers", "proxy", server));
    EXPECT_EQ(server.host, "example.test");
    EXPECT_EQ(server.port, 8080);
    ASSERT_TRUE(GetHostPort("servers", "v6", server));
    // The brackets stay part of the host; the port is what follows the colon after them.
    EXPECT_EQ(server.host, "[::1]");
    // In turn: port 0, an empty host, an empty port, a port above 65535, no colon at all, and a
    // key that does not exist.
    for (const char* key : {"bad1", "bad2", "bad3", "bad4", "bad5", "missing"})
        EXPECT_FALSE(GetHostPort("servers", key, server)) << key;
}

TEST(DeviceProfile, SetStringRewritesTheFileKeepingComments)
{
    TempDir temp;
    ASSERT_TRUE(OpenDevice(temp.Path()));
    ASSERT_TRUE(SetString("device", "imei", "490154203237518"));
    ASSERT_TRUE(SetString("device", "new_key", "v"));
    ASSERT_TRUE(SetString("conn", "up", "gprs"));
    ASSERT_TRUE(SetString("storage", "cards", "Card2"));
    // A line break would spread the value over two lines of the file, and the second would be read
    // as an entry of its own.
    EXPECT_FALSE(SetString("device", "oem", "two\nlines"));
    // Changing the card list makes the new card's folder at once, without opening the device
    // again.
    EXPECT_TRUE(stdfs::is_directory(temp.File("root/Card2")));

    const std::string text = ReadFileBytes(temp.File("profile.ini"));
    EXPECT_NE(text.find("; The phone: what the device reports of itself."), std::string::npos);
    EXPECT_NE(text.find("imei=490154203237518\n"), std::string::npos);
    // A new key must land inside its own section. Placed after the [screen] header, it would be
    // read back as a screen key.
    EXPECT_LT(text.find("new_key=v"), text.find("[screen]"));

    // The values survive a fresh open of the same folder.
    TempDir other;
    // Opening another folder replaces the values in memory, so the reads after the return to the
    // first folder have to come from its file.
    ASSERT_TRUE(OpenDevice(other.Path()));
    EXPECT_EQ(GetString("conn", "up"), "");
    ASSERT_TRUE(OpenDevice(temp.Path()));
    EXPECT_EQ(GetString("device", "imei"), "490154203237518");
    EXPECT_EQ(GetString("device", "new_key"), "v");
    EXPECT_EQ(GetString("conn", "up"), "gprs");
    EXPECT_EQ(GetString("device", "platform"), "PocketPC");
}

TEST(DeviceProfile, DefaultDeviceFollowsCommandLineThenEnvironment)
{
    TempDir temp;
    // Both variables are set from the start so that the order shows: the argument wins over
    // TOVIX_DEVICE, which wins over XDG_DATA_HOME.
    setenv("TOVIX_DEVICE", temp.File("env").c_str(), 1);
    setenv("XDG_DATA_HOME", temp.File("xdg").c_str(), 1);
    ASSERT_TRUE(OpenDefaultDevice(temp.File("cmd")));
    EXPECT_EQ(DeviceFolder(), temp.File("cmd"));
    ASSERT_TRUE(OpenDefaultDevice());
    EXPECT_EQ(DeviceFolder(), temp.File("env"));
    unsetenv("TOVIX_DEVICE");
    ASSERT_TRUE(OpenDefaultDevice());
    // The argument and TOVIX_DEVICE are taken as the folder itself, whereas XDG_DATA_HOME is a
    // base to which tovix/device is added.
    EXPECT_EQ(DeviceFolder(), temp.File("xdg") + "/tovix/device");
    EXPECT_TRUE(stdfs::exists(temp.File("xdg") + "/tovix/device/profile.ini"));
}

TEST(DeviceProfile, UnusableFolderIsRefused)
{
    TempDir temp;
    ASSERT_TRUE(WriteFileBytes(temp.File("plain"), "x"));
    EXPECT_FALSE(OpenDevice(temp.File("plain")));
    EXPECT_FALSE(OpenDevice(""));
    ASSERT_TRUE(stdfs::create_directory(temp.File("big")));
    // 2 << 20 is 2 MiB of semicolons, which is one long comment line, so the size is what gets the
    // file refused and not its syntax.
    ASSERT_TRUE(WriteFileBytes(temp.File("big/profile.ini"), std::string(2 << 20, ';')));
    EXPECT_FALSE(OpenDevice(temp.File("big")));
}

TEST(DeviceProfile, ALinkedDeviceFolderOrRootIsRefused)
{
    // The device is refused with a line that says why, and nothing is made where the link leads.
    struct Row
    {
        const char* what;
        const char* link; // made as a symlink to elsewhere/
        const char* message;
    };
    const Row rows[] = {
        {"device folder", "phone", "tovix: the device folder "},
        {"root folder", "phone/root", "tovix: root/ of the device folder "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        TempDir temp;
        stdfs::create_directories(temp.File("phone"));
        stdfs::create_directories(temp.File("elsewhere"));
        // Frees the name for the link. In the first row this removes the empty phone folder; in
        // the second nothing is there yet, and remove then returns false without throwing.
        stdfs::remove(temp.File(row.link));
        stdfs::create_directory_symlink(temp.File("elsewhere"), temp.File(row.link));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(OpenDevice(temp.File("phone")));
        const std::string said = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match at the start alone, so this is a starts-with check.
        EXPECT_EQ(said.rfind(row.message, 0), 0u) << said;
        EXPECT_NE(said.find("symbolic link"), std::string::npos) << said;
        EXPECT_TRUE(stdfs::is_empty(temp.File("elsewhere")));
    }
}

TEST(DeviceProfile, NoFolderIsMadeThroughALink)
{
    TempDir temp, elsewhere;
    stdfs::create_directories(temp.File("root"));
    stdfs::create_directory_symlink(elsewhere.Path(), temp.File("root/Windows"));
    stdfs::create_directory_symlink(elsewhere.Path(), temp.File("keys"));
    ASSERT_TRUE(WriteFileBytes(temp.File("profile.ini"), "[storage]\ncards=Card\n"));
    stdfs::create_directory_symlink(elsewhere.Path(), temp.File("root/Card"));
    // A known mode is set first, so that a change to owner-only made through the keys link would
    // show in the comparison below.
    ASSERT_EQ(chmod(elsewhere.Path().c_str(), 0755), 0);
    // Links below root/ and at keys do not fail the open, unlike a link at the device folder or at
    // root/ itself.
    ASSERT_TRUE(OpenDevice(temp.Path()));
    EXPECT_TRUE(stdfs::is_empty(elsewhere.Path()));
    EXPECT_EQ(stdfs::status(elsewhere.Path()).permissions() & stdfs::perms::all,
              stdfs::perms::owner_all | stdfs::perms::group_read | stdfs::perms::group_exec |
                  stdfs::perms::others_read | stdfs::perms::others_exec);
    EXPECT_TRUE(stdfs::is_directory(temp.File("root/My Documents")));
}

TEST(DeviceProfile, AStorageCardThatCannotBeMadeIsSkipped)
{
    TempDir temp;
    // Common file systems limit a name to 255 bytes, so making this folder fails. It sits between
    // two usable cards to show that the ones after it are still made.
    const std::string tooLong(300, 'c');
    ASSERT_TRUE(
        WriteFileBytes(temp.File("profile.ini"), "[storage]\ncards=Storage Card," + tooLong + ",SD2\n"));
    ASSERT_TRUE(OpenDevice(temp.Path()));
    EXPECT_TRUE(stdfs::is_directory(temp.File("root/Storage Card")));
    EXPECT_TRUE(stdfs::is_directory(temp.File("root/SD2")));
    // Storing the value succeeds even though its folder cannot be made.
    EXPECT_TRUE(SetString("storage", "cards", tooLong));
}

TEST(DeviceProfile, AProfileThatIsNoFileIsRefusedWithoutWaiting)
{
    TempDir temp;
    ASSERT_EQ(mkfifo(temp.File("profile.ini").c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears. The child's deadline
    // turns such a hang into a failed test, and 0 means that the open was refused.
    EXPECT_EQ(tovix::test::RunInChildWithin(10, [&] { return OpenDevice(temp.Path()) ? 1 : 0; }), 0);
}
