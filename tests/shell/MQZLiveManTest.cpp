// The media player hand-off on the program's device: the player found through the registry, its program
// looked for in the phone's storage, and what it is handed: one argument, and only a web address or a file
// of the hand-off folder.

#include "shell/MQZLiveMan.h"

#include "base/store/MRegEditer.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/Registry.h"
#include "platform/shell/detail/HandOff.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// The same folder twice: kHome is the phone path that goes into the registry, kHostHome is where
// the test device keeps it on the host, with "root" in place of the leading backslash. Change both
// together.
const CString kHome = u"\\Program Files\\QZLive";
const std::string kHostHome = "root/Program Files/QZLive";

class MQZLiveManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenProgramDevice());
        // The registry key and the folder can outlast a test, and either one left over would
        // change what the next test finds.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, MQZLiveMan::kRegistryKey);
        std::filesystem::remove_all(ProgramDevice().File(kHostHome));
        tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Record);
        // Taking the hand-offs also empties the record, so each test starts counting from none.
        tovix::shell::TakeRecordedHandOffs();
    }
    void TearDown() override
    {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, MQZLiveMan::kRegistryKey);
        std::filesystem::remove_all(ProgramDevice().File(kHostHome));
    }

    // Writes the registry value alone and creates no folder. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    static void SetHome(const CString& home)
    {
        MRegEditer key;
        ASSERT_TRUE(key.Open(MQZLiveMan::kRegistryKey, HKEY_LOCAL_MACHINE));
        ASSERT_TRUE(key.SetString(MQZLiveMan::kHomePathValue, home));
    }
    static void InstallPlayer()
    {
        SetHome(kHome);
        std::filesystem::create_directories(ProgramDevice().File(kHostHome));
        // Two bytes are enough for the file, since hand-offs are recorded and the program is not
        // run.
        ASSERT_TRUE(WriteFileBytes(ProgramDevice().File(kHostHome + "/QZPLAYER.exe"), "MZ"));
    }
    // A file of the hand-off folder, by its phone path.
    static CString PutHandOffFile(const std::string& name)
    {
        const CString folder = MQZLiveMan::GetHandOffFolder();
        EXPECT_TRUE(WriteFileBytes(ProgramDevice().File("root/Program Files/TOVIX/temp/" + name), "qzs"));
        // The name is widened character by character, so it has to be ASCII. The folder text must
        // end in a backslash, as the name is appended directly.
        return folder + CString(std::u16string(name.begin(), name.end()).c_str());
    }
};

TEST_F(MQZLiveManTest, WithoutTheValueThePlayerIsMissingAndTheKeyIsMade)
{
    CString home;
    EXPECT_FALSE(MQZLiveMan::GetPlayerHome(home));
    EXPECT_FALSE(MQZLiveMan::IsPlayerInstalled());
    EXPECT_FALSE(MQZLiveMan::LaunchPlayer(u"http://m.example/v.qzs"));
    HKEY key = nullptr;
    // SetUp deleted the key, so if it opens here the lookups above created it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, MQZLiveMan::kRegistryKey, 0, 0, &key), ERROR_SUCCESS);
    // Starts at 1 so that the 0 expected below can only come from the query.
    DWORD values = 1;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 0u);
    RegCloseKey(key);

    // A folder too long for the value's buffer counts as none.
    SetHome(CString(u'a', MQZLiveMan::kMaxHomeBytes / 2));
    // At two bytes a character, kMaxHomeBytes / 2 characters fill the buffer exactly and leave no
    // room for the terminating null.
    EXPECT_FALSE(MQZLiveMan::GetPlayerHome(home));
}

TEST_F(MQZLiveManTest, AFolderWithoutTheProgramIsNoPlayerAndCannotStartIt)
{
    SetHome(kHome);
    CString home;
    // The home is read from the registry alone: it is reported although SetUp removed the folder
    // itself.
    EXPECT_TRUE(MQZLiveMan::GetPlayerHome(home));
    EXPECT_EQ(Utf8(home), Utf8(kHome));
    EXPECT_FALSE(MQZLiveMan::IsPlayerInstalled());
    EXPECT_FALSE(MQZLiveMan::LaunchPlayer(u"http://m.example/v.qzs"));
    // A folder in the program's place is no program either.
    std::filesystem::create_directories(ProgramDevice().File(kHostHome + "/QZPLAYER.exe"));
    // The name exists now, but as a directory, so a bare existence check would wrongly pass.
    EXPECT_FALSE(MQZLiveMan::IsPlayerInstalled());
    EXPECT_FALSE(MQZLiveMan::LaunchPlayer(u"http://m.example/v.qzs"));
    EXPECT_TRUE(tovix::shell::TakeRecordedHandOffs().empty());
}

TEST_F(MQZLiveManTest, ThePlayerGetsOneArgumentAndOnlyAWebAddressOrAHandOffFile)
{
    InstallPlayer();
    ASSERT_TRUE(MQZLiveMan::IsPlayerInstalled());
    // The spaces, brackets and "-x" in the name would become extra arguments if the path were
    // handed over unquoted.
    const CString spaced = PutHandOffFile("my clip (1) -x.qzs");
    const CString plain = PutHandOffFile("v.qzs");
    // Accepted addresses include an upper-case scheme, inner quotes and a trailing backslash.
    // Among the refused, "..\..\QZLive\QZPLAYER.exe" climbs from \Program Files\TOVIX\temp to the
    // player installed above, a file that exists, so it is refused for leaving the folder and not
    // for being absent. The folder itself is no file, and a line break spoils even an http
    // address.
    const struct
    {
        CString argument;
        bool handed;
    } rows[] = {
        {u"http://m.example/v.qzs?a=1 -x \"b\"", true},
        {u"HTTPS://m.example/live\\", true},
        {spaced, true},
        {plain, true},
        {u"ftp://m.example/v.qzs", false},
        {u"file:///etc/passwd", false},
        {u"\\Windows\\cprog.exe", false},
        {MQZLiveMan::GetHandOffFolder() + u"missing.qzs", false},
        {MQZLiveMan::GetHandOffFolder() + u"..\\..\\QZLive\\QZPLAYER.exe", false},
        {MQZLiveMan::GetHandOffFolder(), false},
        {u"http://m.example/a\r\nb", false},
        {u"", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.argument));
        EXPECT_EQ(MQZLiveMan::LaunchPlayer(row.argument), row.handed);
        // Taken on every pass, so a row sees only its own hand-off.
        const std::vector<tovix::shell::HandOff> handOffs = tovix::shell::TakeRecordedHandOffs();
        if (!row.handed)
        {
            EXPECT_TRUE(handOffs.empty());
            continue;
        }
        ASSERT_EQ(handOffs.size(), 1u);
        // kHome has no trailing backslash, so kProgramName has to bring the separator.
        EXPECT_EQ(Utf8(CString(handOffs[0].program.c_str())), Utf8(kHome + MQZLiveMan::kProgramName));
        EXPECT_EQ(handOffs[0].arguments, std::vector<std::u16string>{row.argument.Str()});
    }
}

TEST(MQZLiveManQuote, ThePhoneSplitsTheQuotedArgumentBackIntoItAlone)
{
    // The hard cases are backslashes before a quote: in "\\server\share\" the last one would
    // escape the closing quote unless it is doubled. The empty text must come back as one empty
    // argument, not as no arguments.
    for (const char16_t* argument :
         {u"", u"a b", u"\"", u"a\\\"b", u"\\\\server\\share\\", u"x\\\\\"\\", u"\t\"\"\\"})
    {
        SCOPED_TRACE(Utf8(CString(argument)));
        EXPECT_EQ(tovix::shell::SplitCommandLine(MQZLiveMan::QuoteArgument(argument).Str()),
                  std::vector<std::u16string>{argument});
    }
}

} // namespace
} // namespace tovix::test
