// tovix-probe userdata: another process reads what this one stored, and never shows a saved value.
#include "userdata/MAutoFormManUnit.h"
#include "userdata/MFavoriteList.h"
#include "userdata/MHistoryInfoListUnit.h"
#include "userdata/MQZRuntimeUnit.h"
#include "userdata/MShortKeyMap.h"

#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/Utf8Text.h"
#include "tests/userdata/StoreTest.h"

#include <sys/wait.h>

#include <memory>
#include <string>

namespace
{

using tovix::test::StoreTest;

// Runs the probe program on the device folder that the tests write to, so a value counts as stored
// only if a separate process can read it.
class UserdataProbeTest : public StoreTest
{
protected:
    // The probe's standard output and error; status gets its exit code.
    static std::string Show(const std::string& key, int& status)
    {
        int exitCode = -1;
        const std::string out =
            tovix::test::RunCommand(std::string(TOVIX_PROBE) + " userdata '" +
                                        tovix::test::ProgramDevice().Path() + "' show " + key + " 2>&1",
                                    exitCode);
        // RunCommand hands back a wait status, not a plain exit code. A probe ended by a signal
        // gives -1, which no test expects.
        status = WIFEXITED(exitCode) ? WEXITSTATUS(exitCode) : -1;
        return out;
    }
};

TEST_F(UserdataProbeTest, AnotherProcessReadsEveryStore)
{
    MQZRuntimeUnit::AddTypedUrl(u"http://a/");
    MQZRuntimeUnit::AddTypedUrl(u"Новости");
    MHistoryInfoListUnit history;
    history.Add({u"T", u"http://h/", true});
    MFavoriteList favorites;
    MFavoriteItem item;
    item.title = u"t";
    item.url = u"u";
    item.id = 3;
    favorites.AppendCopy(item);
    ASSERT_TRUE(SaveFavorites(favorites));

    // The first three keys were filled above. Nothing writes PFH after the fixture removed it, so
    // it stands for a key without a value: a message and exit code 1.
    const struct
    {
        const char* key;
        const char* out;
        int status;
    } rows[] = {
        {"IUL", "http://a/\nНовости\n", 0},
        {"his2", "T\thttp://h/\t1\n", 0},
        {"FAVX", "t||u|0|3\n", 0},
        {"PFH", "tovix-probe: no value PFH\n", 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.key);
        int status = -1;
        EXPECT_EQ(Show(row.key, status), row.out);
        EXPECT_EQ(status, row.status);
    }
}

TEST_F(UserdataProbeTest, ShortKeysShowEveryWord)
{
    MShortKeyMap* map = MShortKeyMap::GetInstance();
    map->SetDefaults();
    // Differs from the default 1, so the output must come from the saved record.
    map->single[0] = 33;
    ASSERT_TRUE(map->Save());
    int status = -1;
    const std::string out = Show("SCK", status);
    EXPECT_EQ(status, 0);
    // The 34 characters are the two full lines, 12 and 10 with their line ends, and the 12 of
    // "combination ".
    EXPECT_EQ(out.substr(0, 34), "window 1500\nhotkey 11\ncombination ");
    EXPECT_NE(out.find("\nsingle 0 33\nsingle 1 2\n"), std::string::npos);
    EXPECT_NE(out.find("\nsingle 14 0\n"), std::string::npos);
    // Four bytes, the window word alone. MShortKeyMap would load its defaults here, while the
    // probe has to report the record as bad.
    PutHex(u"SCK", "dc050000");
    Show("SCK", status);
    EXPECT_EQ(status, 1);
}

TEST_F(UserdataProbeTest, SavedLoginsShowWhetherSealedNeverTheValue)
{
    // The fixture puts the settings back to their defaults before each test, so this does not
    // reach the next one.
    UserSettings::GetInstance()->passwordMode = 1;
    MAutoFormManUnit forms;
    MHtmlForm form(u"/in", true, u"", u"", false, false);
    MHtmlControl user(u"user", u"alice", u"", false);
    MHtmlControl pass(u"pass", u"s3cret", u"", false);
    pass.SetType(MHtmlControl::kPassword);
    form.AddField(&user);
    form.AddField(&pass);
    forms.CaptureForm(&form, u"http://127.0.0.1/");
    int status = -1;
    const std::string out = Show("AUF", status);
    EXPECT_EQ(status, 0);
    // "alice" is 10 bytes, sealed 38, 52 in Base64, after the 6-character mark; "s3cret" 12, 40, 56.
    EXPECT_NE(out.find("\n  user protected 58\n  pass protected 62\n"), std::string::npos) << out;
    EXPECT_EQ(out.rfind("item ", 0), 0u);
    // The output includes standard error, so the values may not turn up in a message either.
    EXPECT_EQ(out.find("alice"), std::string::npos);
    EXPECT_EQ(out.find("s3cret"), std::string::npos);

    // After the field "ab" comes a word that reads as 1024, with nothing stored behind it.
    PutHex(u"AUF", "04000000 6100 6200  00040000");
    Show("AUF", status);
    EXPECT_EQ(status, 1);
}

// As a list of texts, the bytes are one whole field and half a count. LoadTypedUrls would keep the
// whole entry; the probe must fail instead.
TEST_F(UserdataProbeTest, DamagedRecordsAnswerOne)
{
    for (const WCHAR* key : {u"IUL", u"his2", u"FAVX"})
    {
        PutHex(key, "04000000 05000000 0200");
        int status = -1;
        Show(tovix::test::Utf8(key), status);
        EXPECT_EQ(status, 1);
    }
}

} // namespace
