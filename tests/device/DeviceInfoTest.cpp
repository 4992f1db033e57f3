/*
 * Checks the answers about the device: platform kind, serial number, free space, storage cards,
 * program folder and maker text. Each test writes the device profile that the platform layer
 * reads, then calls the function and compares. The platform kind is kept after the first
 * successful query, so its tests run in child processes, while the other answers follow each
 * change of the profile within one process.
 */
#include "device/DeviceInfo.h"

#include "base/text/TextConversion.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

class DeviceInfoTest : public tovix::test::DeviceFolderTest
{
};

// The platform answers are cached for the run, so each profile is asked in a fresh child process.
TEST_F(DeviceInfoTest, PlatformKindFromProfile)
{
    struct Row
    {
        const char* platform;
        const char* major;
        int versionCode;
        int kind;
    };
    // Versions 4, 5 and 6 give the codes 2003, 2005 and 2006. The kind is 1 or 2 for a Pocket PC
    // and 3 or 4 otherwise, the higher number from version 5 on. The platform name ignores case,
    // and an empty one counts as a Smartphone.
    const Row rows[] = {
        {"PocketPC", "5", 2005, 2},   {"PocketPC", "4", 2003, 1},   {"pocketpc", "6", 2006, 2},
        {"Smartphone", "5", 2005, 4}, {"Smartphone", "4", 2003, 3}, {"", "5", 2005, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.platform) + " " + row.major);
        ASSERT_TRUE(tovix::profile::SetString("device", "platform", row.platform));
        ASSERT_TRUE(tovix::profile::SetString("device", "os_major", row.major));
        EXPECT_EQ(GetOsVersionCode(), row.versionCode);
        // The exit code carries both answers out of the child: kind 2 on a Pocket PC gives 21,
        // kind 4 on a Smartphone gives 40.
        EXPECT_EXIT(std::exit(GetPlatformKind() * 10 + (IsPocketPC() ? 1 : 0)),
                    testing::ExitedWithCode(row.kind * 10 + (row.kind <= 2 ? 1 : 0)), "");
    }
}

TEST_F(DeviceInfoTest, FailedPlatformQueryIsAskedAgainAndSuccessIsKept)
{
    EXPECT_EXIT(
        {
            // Too long for the 64-character buffer: the query fails.
            tovix::profile::SetString("device", "platform", std::string(64, 'P'));
            const bool failed = !IsPocketPC();
            tovix::profile::SetString("device", "platform", "PocketPC");
            const bool retried = IsPocketPC();
            tovix::profile::SetString("device", "platform", "Smartphone");
            const bool kept = IsPocketPC();
            std::exit((failed ? 0 : 1) + (retried ? 0 : 2) + (kept ? 0 : 4));
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(DeviceInfoTest, ImeiIsTheSerialNumbersDigits)
{
    CString imei = u"stale";
    // The old text must be replaced, not appended to.
    GetImei(imei);
    EXPECT_EQ(imei, u"352099001761481");

    ASSERT_TRUE(tovix::profile::SetString("device", "imei", "IMEI: 49-015420-323751-8 / 01"));
    GetImei(imei);
    // Every digit is kept and everything else dropped, so the result has 17 digits here and is not
    // cut to 15.
    EXPECT_EQ(imei, u"49015420323751801");

    ASSERT_TRUE(tovix::profile::SetString("tapi", "lines", "Modem, Cellular Line"));
    GetImei(imei);
    EXPECT_EQ(imei, u"49015420323751801"); // the cellular line need not be the first device

    ASSERT_TRUE(tovix::profile::SetString("tapi", "lines", "Modem"));
    GetImei(imei);
    // Without a cellular line the result is emptied; the number from the previous call must not
    // remain.
    EXPECT_EQ(imei, u"");

    ASSERT_TRUE(tovix::profile::SetString("tapi", "lines", ""));
    GetImei(imei);
    EXPECT_EQ(imei, u"");
}

TEST_F(DeviceInfoTest, FreeSpaceIsCapped)
{
    struct Row
    {
        const char* freeBytes;
        DWORD expected;
    };
    // The cap is 805306367, or 0x2FFFFFFF, one byte below 768 MB. One gigabyte is cut to it, the
    // cap itself and smaller sizes pass unchanged.
    const Row rows[] = {{"1073741824", 805306367}, {"100000", 100000}, {"805306367", 805306367}, {"0", 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.freeBytes);
        ASSERT_TRUE(tovix::profile::SetString("storage", "free_bytes", row.freeBytes));
        EXPECT_EQ(GetFreeDiskSpace(u"\\My Documents"), row.expected);
    }
    // A failure gives the same number as plenty of space, so a caller cannot tell the two apart.
    EXPECT_EQ(GetFreeDiskSpace(u"\\..\\.."), 0x2FFFFFFFu); // a failed query
}

TEST_F(DeviceInfoTest, StorageFoldersListEachCardOnce)
{
    // Windows is named as a card here and exists as a folder, yet it must not be listed.
    ASSERT_TRUE(tovix::profile::SetString("storage", "cards", "Storage Card, Windows, SD2"));
    for (const char* file :
         {"Storage Card/Music/a.mp3", "Storage Card/b.txt", "Windows/x.txt", "SD2/Docs/c.doc"})
    {
        const std::filesystem::path path = m_device.Path() + "/root/" + file;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(tovix::test::WriteFileBytes(path.string(), "x"));
    }
    std::vector<CString> folders = {u"SD2"}; // already listed: not added again
    ListStorageFolders(folders);
    // Sorting keeps the order in which the folders are found out of the comparison.
    std::sort(folders.begin(), folders.end());
    const std::vector<CString> expected = {u"SD2", u"Storage Card"};
    EXPECT_EQ(folders, expected);

    ASSERT_TRUE(tovix::profile::SetString("storage", "cards", ""));
    std::vector<CString> none;
    ListStorageFolders(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(DeviceInfoTest, ProgramFolderAndTexts)
{
    EXPECT_EQ(GetProgramDir(), u"\\Program Files\\TOVIX");

    ASSERT_TRUE(tovix::profile::SetString("device", "oem", "HTC Touch"));
    CString oem;
    GetOemInfo(oem);
    EXPECT_EQ(oem, u"HTC Touch");
    // A text longer than the 50 characters asked for is cut to 49 and its zero.
    ASSERT_TRUE(tovix::profile::SetString("device", "oem", std::string(30, 'a') + std::string(30, 'b')));
    GetOemInfo(oem);
    // 30 letters a and 19 letters b make the 49 characters that fit.
    EXPECT_EQ(oem, CString(std::u16string(30, u'a') + std::u16string(19, u'b')));

    CString text = u"IMEI ";
    AppendText(text, "123");
    AppendText(text, "\xC4\xE3\xBA\xC3"); // GBK, the phone's code page
    // Null adds nothing and leaves the text as it is.
    AppendText(text, nullptr);
    EXPECT_EQ(text, u"IMEI 123你好");
}

} // namespace
