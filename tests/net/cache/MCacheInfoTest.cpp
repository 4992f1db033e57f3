/*
 * Checks how a cache entry gets its key, file name, expiry and size, and when it counts as valid,
 * expired, lost or busy. Most tests build an entry, take it through the order the class needs (URL
 * or key, then file name, then file contents) and compare what it reports. Time is moved by the
 * fixture, so expiry is tested to the second without waiting. The files are real ones in the cache
 * folder, and some tests change them behind the entry's back to see whether it notices.
 */
#include "net/cache/MCacheInfo.h"

#include "base/text/CoarseTime.h"
#include "base/text/Int64Helpers.h"
#include "net/cache/CacheKey.h"
#include "tests/net/cache/CacheTest.h"
#include "tests/support/NarrowText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// The rules' own numbers, written out so that a changed constant fails.
constexpr int kEightHours = 28800;   // the lifetime of an entry without max-age
constexpr int kThirtyDays = 2592000; // the longest max-age kept, and the latest plausible expiry

class MCacheInfoTest : public CacheTest
{
protected:
    static int Now() { return static_cast<int>(ApproxSecondsNow()); }
};

// Keys computed apart from the program: FNV-1a from 0xFFFFFFFF over the UTF-16LE bytes of the URL as it is
// requested.
TEST(CacheKeyOfUrl, HashesTheUrlAsItIsRequested)
{
    struct Row
    {
        const char16_t* url;
        long long key;
    };
    const Row rows[] = {
        {u"http://www.example.com/a.css", 0xECD0CB48},
        {u"http://host/a b?q=ü&r=x", 0x5D55147D}, // as http://host/a%20b?q=%c3%bc&r=x
        {u"http://host/п?ü=1#ф", 0xF29B7446},     // as http://host/%D0%BF?ü=1#ф
        {u"", 0xFFFFFFFF},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.url));
        EXPECT_EQ(CacheKeyOfUrl(row.url), row.key);
    }
}

TEST_F(MCacheInfoTest, FileNamesAreTheKeyReversedAndARollingNumber)
{
    // A path is the cache folder, then 16 hex digits of the key, then the rolling number, so the
    // number starts at the folder's length plus 16. std::stoi stops at the first character that is
    // no digit and so ignores what follows.
    const int folderLength = GetCacheDir().GetLength();
    auto number = [folderLength](const CString& path)
    { return std::stoi(Narrow(path.Mid(folderLength + 16))); };
    auto assign = [](MCacheInfo& entry, const char16_t* url)
    {
        entry.SetUrl(url);
        entry.AssignFileName();
        return entry.GetFilePath();
    };
    // 101 names give 100 steps, enough to cross from 99 to 0 once wherever the count starts. No
    // file is written, so no number is passed over.
    std::vector<int> numbers;
    for (int i = 0; i < 101; ++i)
    {
        MCacheInfo entry(1);
        const CString path = assign(entry, u"http://www.example.com/..\\..\\a.css");
        ASSERT_EQ(path.Left(folderLength), GetCacheDir());
        CString digits;
        Int64ToHexReversed(static_cast<std::uint64_t>(CacheKeyOfUrl(entry.GetUrl())), digits);
        ASSERT_EQ(path.Mid(folderLength, 16), digits); // nothing of the URL but its key
        numbers.push_back(number(path));
        entry.AssignFileName(); // a name once given stays
        EXPECT_EQ(entry.GetFilePath(), path);
    }
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], (numbers[i - 1] + 1) % 100);

    // Once round, a number whose file another entry of the key has is passed over.
    MCacheInfo first(1);
    const CString taken = assign(first, u"http://www.example.com/a.css");
    ASSERT_TRUE(first.WriteFile("1", 1));
    // With the first entry at 40, say, these 99 take 41 to 99 and 0 to 39 without writing files.
    // The next number would be 40 again, but that file exists, so the second entry gets 41.
    for (int i = 0; i < 99; ++i)
    {
        MCacheInfo other(1);
        assign(other, u"http://www.example.com/a.css");
    }
    MCacheInfo second(1);
    EXPECT_EQ(number(assign(second, u"http://www.example.com/a.css")), (number(taken) + 1) % 100);
    first.DeleteFile();

    MCacheInfo keyed(1);
    keyed.SetKey(0x1F); // a key given (a server page's image) is not replaced by the URL's
    keyed.AssignFileName();
    EXPECT_EQ(keyed.GetKey(), 0x1F);
    // The digits stand lowest first: 0x1F is 000000000000001F, which reversed gives
    // F100000000000000.
    EXPECT_EQ(Narrow(keyed.GetFilePath().Mid(GetCacheDir().GetLength(), 16)), "F100000000000000");
}

TEST_F(MCacheInfoTest, ExpiryFollowsMaxAgeAndReadAheadEntriesWaitForTheirFirstUse)
{
    MCacheInfo plain(1);
    EXPECT_EQ(plain.GetExpiry(), Now() + kEightHours);
    EXPECT_EQ(plain.GetLastAccess(), Now());
    AdvanceSeconds(kEightHours);
    EXPECT_FALSE(plain.IsExpired()); // at its expiry, not later
    AdvanceSeconds(1);
    EXPECT_TRUE(plain.IsExpired());
    EXPECT_FALSE(plain.IsExpired(Now() - 1));

    plain.SetMaxAge(600);
    EXPECT_EQ(plain.GetExpiry(), Now() + 600);
    // A max-age of 0 puts the expiry at the present second, which is still good; the entry expires
    // with the next one.
    plain.SetMaxAge(0);
    EXPECT_FALSE(plain.IsExpired());
    EXPECT_TRUE(plain.IsExpired(Now() + 1));
    plain.SetMaxAge(kThirtyDays + 1);
    EXPECT_EQ(plain.GetExpiry(), Now() + kThirtyDays);
    plain.SetMaxAge(1000000000);
    EXPECT_EQ(plain.GetExpiry(), Now() + kThirtyDays);

    // Ten lifetimes are 288000 s, far past the expiry at 28800 s, yet an entry with no hits does
    // not expire. Touch raises the count to 1 and moves the last access but not the expiry, so the
    // entry is expired from then on.
    MCacheInfo readAhead(0);
    AdvanceSeconds(10 * kEightHours);
    EXPECT_FALSE(readAhead.IsExpired());
    readAhead.Touch();
    EXPECT_EQ(readAhead.GetHitCounter(), 1);
    EXPECT_EQ(readAhead.GetLastAccess(), Now());
    EXPECT_TRUE(readAhead.IsExpired());
}

TEST_F(MCacheInfoTest, AnEntryIsValidWhenItsFileMatchesItsSizeAndItsExpiryIsPlausible)
{
    struct Row
    {
        const char* what;
        const char* bytes; // nullptr: no file name
        int size;
        int timeOffset; // of the time asked, from now
        bool valid;
    };
    // The entry expires 28800 s from now, so asking at now + 28800 - 2592000 puts the expiry
    // exactly 2592000 s ahead, the last value accepted; one second earlier makes it 2592001 and
    // the entry invalid. Size -1 passes without a file name but not with one.
    const Row rows[] = {
        {"no file name", nullptr, -1, 0, true},
        {"size unknown", "abcde", -1, 0, false},
        {"size matches", "abcde", 5, 0, true},
        {"file shorter", "abcd", 5, 0, false},
        {"file longer", "abcdef", 5, 0, false},
        {"expiry 2592000 s ahead", "abcde", 5, kEightHours - kThirtyDays, true},
        {"expiry 2592001 s ahead", "abcde", 5, kEightHours - kThirtyDays - 1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        MCacheInfo entry(1);
        entry.SetUrl(u"http://www.example.com/v");
        if (row.bytes)
        {
            entry.AssignFileName();
            ASSERT_TRUE(
                WriteFileData(entry.GetFilePath(), row.bytes, static_cast<int>(std::strlen(row.bytes))));
        }
        // The file was written past the entry, so the size is set by hand, which lets the two
        // disagree.
        entry.SetSize(row.size);
        EXPECT_EQ(entry.IsValid(Now() + row.timeOffset), row.valid);
        entry.DeleteFile();
    }
}

TEST_F(MCacheInfoTest, SiteDomainsAreAddedOnceByAPlainSubstringTest)
{
    struct Row
    {
        const char16_t* url;
        const char16_t* list;
    };
    const Row rows[] = {
        {u"http://www.example.com/a", u";.example.com"},
        {u"https://img.example.com:8080/b", u";.example.com"},
        {u"http://localhost/x", u";.example.com"}, // no "." in the host
        {u"", u";.example.com"},
        {u"http://a.b.example.org/", u";.example.com;.b.example.org"},
        {u"http://example.com/", u";.example.com;.b.example.org"}, // ".com" is in the list already
    };
    // One entry serves all rows, so the list grows and the order of the rows matters. What is
    // added runs from the host's first dot and leaves out the port: a.b.example.org gives
    // .b.example.org.
    MCacheInfo entry(1);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.url));
        entry.AddSiteDomain(row.url);
        EXPECT_EQ(entry.GetDomainList(), row.list);
    }
    // Found inside .b.example.org, though it was never added by itself.
    EXPECT_TRUE(entry.HasDomain(u".example.org"));
    EXPECT_FALSE(entry.HasDomain(u".example.net"));
}

TEST_F(MCacheInfoTest, TheFileIsWrittenReadAndDeletedInTheCacheFolder)
{
    MCacheInfo entry(1);
    entry.SetUrl(u"http://www.example.com/f");
    int length = -1;
    EXPECT_FALSE(entry.WriteFile("abc", 3)); // no name yet
    EXPECT_EQ(entry.GetSize(), -1);
    EXPECT_FALSE(entry.ReadFile(length));
    EXPECT_FALSE(entry.FileExists());

    entry.AssignFileName();
    EXPECT_FALSE(entry.FileExists());
    ASSERT_TRUE(entry.WriteFile("abc", 3));
    EXPECT_EQ(entry.GetSize(), 3);
    // Taken while the entry still has its path, since DeleteFile empties it.
    const std::string host = CacheHost(Narrow(FileNamePartOf(entry.GetFilePath())));
    EXPECT_EQ(ReadFileBytes(host), "abc");
    const auto bytes = entry.ReadFile(length);
    ASSERT_TRUE(bytes);
    // The fourth byte is a zero that ReadFile puts after the three bytes of the file.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), 4), std::string("abc\0", 4));
    EXPECT_TRUE(entry.FileExists());

    entry.DeleteFile();
    EXPECT_TRUE(entry.GetFilePath().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(host));
    entry.DeleteFile(); // nothing left to delete

    // A write that fails leaves the entry without a size.
    entry.AssignFileName();
    std::filesystem::remove_all(CacheHost(""));
    EXPECT_FALSE(entry.WriteFile("abc", 3));
    EXPECT_EQ(entry.GetSize(), -1);
}

TEST_F(MCacheInfoTest, AFileGoneOrShorterThanRecordedIsLostUnlessTheEntryIsBeingFetched)
{
    struct Row
    {
        const char* what;
        const char* bytes; // nullptr: the file deleted
        int status;
        bool lost;
    };
    // A file that is missing or shorter than the recorded 5 bytes is lost; a longer one is not,
    // though IsValid would refuse it. Under kStatusFetching even a missing file is no loss.
    const Row rows[] = {
        {"as written", "12345", MCacheInfo::kStatusComplete, false},
        {"longer", "123456", MCacheInfo::kStatusComplete, false},
        {"shorter", "1234", MCacheInfo::kStatusComplete, true},
        {"empty", "", MCacheInfo::kStatusNew, true},
        {"gone", nullptr, MCacheInfo::kStatusComplete, true},
        {"gone while fetched", nullptr, MCacheInfo::kStatusFetching, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        MCacheInfo entry(1);
        entry.SetUrl(u"http://www.example.com/lost");
        entry.AssignFileName();
        ASSERT_TRUE(entry.WriteFile("12345", 5));
        const std::string host = CacheHost(Narrow(FileNamePartOf(entry.GetFilePath())));
        if (row.bytes)
            ASSERT_TRUE(WriteFileBytes(host, row.bytes));
        else
            std::filesystem::remove(host);
        entry.SetStatus(row.status);
        EXPECT_EQ(entry.HasLostFile(), row.lost);
        entry.DeleteFile();
    }
    MCacheInfo unwritten(1); // nothing recorded, nothing lost
    unwritten.AssignFileName();
    EXPECT_FALSE(unwritten.HasLostFile());
}

TEST_F(MCacheInfoTest, AnEntryIsBusyWhileUsedOrFetched)
{
    // Two things make an entry busy, and each is tried without the other: a use not yet released,
    // and the status kStatusFetching. Setting another status, here 404, ends the second.
    MCacheInfo entry(1);
    EXPECT_FALSE(entry.IsBusy());
    entry.AddUse();
    EXPECT_TRUE(entry.IsBusy());
    entry.ReleaseUse();
    entry.SetStatus(MCacheInfo::kStatusFetching);
    EXPECT_TRUE(entry.IsBusy());
    entry.SetStatus(404);
    EXPECT_FALSE(entry.IsBusy());
}

} // namespace
} // namespace tovix::test
