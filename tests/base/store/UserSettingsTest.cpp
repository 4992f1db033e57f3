/*
 * Checks the user settings record at three levels: the exact bytes of its defaults, the readers
 * that replace out-of-range indexes, and its way into the store and back. Most checks compare the
 * 152 raw bytes, printed as hex lines so that a failure shows the offset. The layout is therefore
 * fixed: moving a field breaks these tests, and records already stored would be misread. The store
 * tests write hand-made records under the same name that Load and Save use, and the last one
 * passes a record through a second process.
 */
#include "base/store/UserSettings.h"

#include "base/store/MRegDB.h"
#include "base/text/CoarseTime.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/detail/RegistryTestHook.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// Takes the record through CopyRecord, so two settings objects can be compared byte by byte
// without naming their fields.
Bytes RecordBytes(UserSettings& settings)
{
    unsigned char bytes[UserSettings::kRecordSize];
    settings.CopyRecord(bytes);
    return Bytes(bytes, bytes + sizeof(bytes));
}

// 16 bytes a line, as the settings probe prints them.
std::vector<std::string> HexLines(const Bytes& bytes)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < bytes.size(); i++)
    {
        // Every sixteenth byte starts a line, so the 152 bytes give nine full lines and one of
        // eight, and line n starts at offset n * 16.
        if (i % 16 == 0)
            lines.emplace_back();
        // Room for a space, two digits and the terminating zero.
        char digits[4];
        std::snprintf(digits, sizeof(digits), i % 16 ? " %02x" : "%02x", bytes[i]);
        lines.back() += digits;
    }
    return lines;
}

// Gives the lowest byte first, as the record holds its numbers: 0x12345678 becomes "78 56 34 12".
std::string LittleEndianHex(std::uint32_t value)
{
    char text[12];
    std::snprintf(text, sizeof(text), "%02x %02x %02x %02x", value & 0xFF, (value >> 8) & 0xFF,
                  (value >> 16) & 0xFF, value >> 24);
    return text;
}

Bytes Defaults()
{
    UserSettings settings;
    settings.SetDefaults();
    return RecordBytes(settings);
}

TEST(UserSettings, DefaultsHaveTheirGoldenBytes)
{
    // The expected lines ask for the day and the seconds again after SetDefaults has stored them.
    // The test clock is put in place before both, so that the two readings can agree.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    UserSettings settings;
    settings.keptByLoad = 9;
    settings.SetDefaults();
    const std::vector<std::string> expected = {
        "00 00 01 01 03 00 00 00 01 00 00 00 00 00 00 00",
        "00 00 01 00 00 00 00 00 03 00 02 00 04 00 00 00",
        "00 00 01 00 00 00 00 00 01 01 00 00 01 01 01 00",
        "00 00 00 00 01 00 00 00 06 00 01 00 00 00 00 01",
        "00 00 00 00 03 00 00 00 78 00 fe ff 02 00 01 00",
        "00 00 00 00 00 b0 04 00 32 00 00 00 08 00 00 00",
        "01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "00 00 00 00 04 00 00 00 01 00 00 00 00 00 00 00",
        "00 00 00 00 01 00 01 00 " + LittleEndianHex(static_cast<std::uint32_t>(ApproxDayNumber())) +
            " 1e 00 00 00",
        LittleEndianHex(ApproxSecondsNow()) + " 00 00 00 00",
    };
    EXPECT_EQ(HexLines(RecordBytes(settings)), expected);
}

// Each reset must write its own ranges and nothing else. The gaps between the ranges, such as 0x1e
// to 0x1f or 0x41, have to keep the fill byte too.
TEST(UserSettings, EachResetRestoresOnlyItsBlock)
{
    struct Range
    {
        int first;
        int last;
    };
    struct Row
    {
        const char* block;
        std::function<void(UserSettings&)> reset;
        std::vector<Range> fields;
    };
    const Row rows[] = {
        {"first", &UserSettings::ResetFirstBlock, {{0x00, 0x0f}}},
        {"second", &UserSettings::ResetSecondBlock, {{0x10, 0x1d}, {0x20, 0x2f}, {0x32, 0x35}}},
        {"download",
         &UserSettings::ResetDownloadBlock,
         {{0x38, 0x40}, {0x42, 0x51}, {0x54, 0x61}, {0x64, 0x65}}},
    };
    // No test clock is needed here: the ranges end at 0x65, while the day and the seconds lie at
    // 0x88 and 0x90.
    const Bytes defaults = Defaults();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.block);
        UserSettings settings;
        // No default byte in the tested ranges is 0xAA, so a byte that was restored can be told
        // from one that was not touched. The cast confines the fill to the record part of the
        // object.
        std::memset(static_cast<UserSettingsRecord*>(&settings), 0xAA, UserSettings::kRecordSize);
        row.reset(settings);
        // The expectation starts as all fill, and the default bytes are then laid over the listed
        // ranges, both ends included.
        Bytes expected(UserSettings::kRecordSize, 0xAA);
        for (const Range& range : row.fields)
            for (int offset = range.first; offset <= range.last; offset++)
                expected[static_cast<size_t>(offset)] = defaults[static_cast<size_t>(offset)];
        EXPECT_EQ(HexLines(RecordBytes(settings)), HexLines(expected));
    }
}

TEST(UserSettings, ReadersAnswerDefaultsForIndexesOutOfRange)
{
    struct Row
    {
        const char* what;
        std::function<void(UserSettings&)> store;
        std::function<int(UserSettings&)> read;
        int expected;
    };
    // The rows sit on both sides of most limits: user agent 6 is kept and 7 gives 1. The
    // replacement can depend on the side that was passed: 0 threads give 2, but 9 threads give 4.
    // For the skin and the search engine the limit is the count passed in, so index 3 is valid of
    // 4 and invalid of 3.
    const Row rows[] = {
        {"user agent 6", [](UserSettings& s) { s.userAgentIndex = 6; }, &UserSettings::GetUserAgentIndex, 6},
        {"user agent 7", [](UserSettings& s) { s.userAgentIndex = 7; }, &UserSettings::GetUserAgentIndex, 1},
        {"quality 5", [](UserSettings& s) { s.pictureQuality = 5; }, &UserSettings::GetPictureQuality, 3},
        {"text limit 5", [](UserSettings& s) { s.textLimitIndex = 5; }, &UserSettings::GetTextLimitIndex, 5},
        {"text limit 6", [](UserSettings& s) { s.textLimitIndex = 6; }, &UserSettings::GetTextLimitIndex, 4},
        {"line spacing 6", [](UserSettings& s) { s.lineSpacing = 6; }, &UserSettings::GetLineSpacing, 6},
        {"line spacing 7", [](UserSettings& s) { s.lineSpacing = 7; }, &UserSettings::GetLineSpacing, 2},
        {"line spacing 9", [](UserSettings& s) { s.lineSpacing = 9; }, &UserSettings::GetLineSpacing, 2},
        {"downloads 0", [](UserSettings& s) { s.concurrentDownloads = 0; },
         &UserSettings::GetConcurrentDownloads, 1},
        {"threads 0", [](UserSettings& s) { s.threadsPerDownload = 0; }, &UserSettings::GetThreadsPerDownload,
         2},
        {"threads 8", [](UserSettings& s) { s.threadsPerDownload = 8; }, &UserSettings::GetThreadsPerDownload,
         8},
        {"threads 9", [](UserSettings& s) { s.threadsPerDownload = 9; }, &UserSettings::GetThreadsPerDownload,
         4},
        {"drag 0", [](UserSettings& s) { s.dragMultiplier = 0; }, &UserSettings::GetDragMultiplier, 1},
        {"drag 5", [](UserSettings& s) { s.dragMultiplier = 5; }, &UserSettings::GetDragMultiplier, 5},
        {"drag 6", [](UserSettings& s) { s.dragMultiplier = 6; }, &UserSettings::GetDragMultiplier, 1},
        {"skin 2 of 3", [](UserSettings& s) { s.skinIndex = 2; },
         [](UserSettings& s) { return s.GetSkinIndex(3); }, 2},
        {"skin 3 of 3", [](UserSettings& s) { s.skinIndex = 3; },
         [](UserSettings& s) { return s.GetSkinIndex(3); }, 0},
        {"engine -1", [](UserSettings& s) { s.searchEngine = -1; },
         [](UserSettings& s) { return s.GetSearchEngine(4); }, 0},
        {"engine 3 of 4", [](UserSettings& s) { s.searchEngine = 3; },
         [](UserSettings& s) { return s.GetSearchEngine(4); }, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        UserSettings settings;
        // Defaults come first so that a row changes a single field of an otherwise valid record.
        settings.SetDefaults();
        row.store(settings);
        EXPECT_EQ(row.read(settings), row.expected);
    }
}

class UserSettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device folder must be open before the store, since the registry's database file lies
        // in it.
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        ASSERT_TRUE(m_store.Open(u"Software\\TOVIX6\\DB"));
    }

    Bytes Stored()
    {
        Bytes bytes(UserSettings::kRecordSize);
        // Anything but a full-length read gives an empty vector, so a check of the size also
        // catches a missing record.
        if (m_store.Read(u"USET", bytes.data(), UserSettings::kRecordSize) != UserSettings::kRecordSize)
            return {};
        return bytes;
    }

    // Declared before the store, so that the store is destroyed first and the folder under it
    // last.
    tovix::test::TempDir m_device;
    MRegDB m_store;
};

TEST_F(UserSettingsStoreTest, LoadTakesOnlyAWholeRecordOfVersion4)
{
    // The changed font size differs from the default 0, which lets the test tell a loaded record
    // from the defaults.
    Bytes good = Defaults();
    good[0x16] = 5; // font size
    good[0x94] = 0x33;
    Bytes version3 = good;
    // The version is the byte at 0x74; the defaults hold 4 there.
    version3[0x74] = 3;
    Bytes longer = good;
    longer.push_back(0);
    struct Row
    {
        const char* what;
        Bytes stored;
        bool present;
        bool taken;
    };
    // Lengths of 151 and 153 lie one byte to either side of the valid 152, and both must be
    // refused although their version is right.
    const Row rows[] = {
        {"absent", {}, false, false},
        {"version 3", version3, true, false},
        {"151 bytes", Bytes(good.begin(), good.end() - 1), true, false},
        {"153 bytes", longer, true, false},
        {"version 4", good, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Removes the record of the row before, so that each row starts from an empty entry.
        m_store.Delete(u"USET");
        if (row.present)
        {
            ASSERT_TRUE(m_store.Write(u"USET", row.stored.data(), static_cast<int>(row.stored.size())));
        }
        UserSettings settings;
        settings.keptByLoad = 7;
        // Neither the default 0 nor the stored 5, so a refused load that left the old value
        // standing would show.
        settings.fontSize = 9;
        EXPECT_EQ(settings.Load(m_store), row.taken);
        EXPECT_EQ(settings.keptByLoad, 7);
        EXPECT_EQ(settings.version, 4);
        EXPECT_EQ(settings.fontSize, row.taken ? 5 : 0);
    }
}

TEST_F(UserSettingsStoreTest, SaveStoresTheRecordForTheNextProcess)
{
    UserSettings settings;
    // Nothing is stored yet, so this leaves the defaults in place.
    settings.Load(m_store);
    settings.fontSize = 4;
    settings.flag25 = 1;
    settings.flag26 = 0;
    ASSERT_TRUE(settings.Save(m_store));
    // Save clears flag25 when flag26 is 0, in the object as well as in the stored record; with
    // flag26 set, further down, the 1 is stored.
    EXPECT_EQ(settings.flag25, 0);
    Bytes saved = Stored();
    ASSERT_EQ(saved.size(), 152u);
    EXPECT_EQ(saved[0x25], 0);
    EXPECT_EQ(saved, RecordBytes(settings));

    settings.flag25 = 1;
    settings.flag26 = 1;
    ASSERT_TRUE(settings.Save(m_store));
    EXPECT_EQ(Stored()[0x25], 1);

    // A fresh process changes one field and saves; this one loads it back.
    tovix::registry::CloseDatabase();
    // The child opens the store for itself. Its exit code tells the failures apart: 1 for opening
    // or loading, 2 for saving.
    int status = tovix::test::RunInChild(
        []
        {
            MRegDB store;
            UserSettings child;
            if (!store.Open(u"Software\\TOVIX6\\DB") || !child.Load(store))
                return 1;
            child.SetLastContentQuery(123456);
            return child.Save(store) ? 0 : 2;
        });
    ASSERT_EQ(status, 0);
    UserSettings reloaded;
    EXPECT_TRUE(reloaded.Load(m_store));
    // The font size came from this process and the query time from the child, so the child's save
    // must have kept the fields it did not change.
    EXPECT_EQ(reloaded.fontSize, 4);
    EXPECT_EQ(reloaded.lastContentQuery, 123456);
}

} // namespace
