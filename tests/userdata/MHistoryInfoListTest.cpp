/*
 * Tests the browsing history, a list kept newest first and stored under "his2" as it changes.
 * Pages enter through Add, or through AddFromRequest, which first decides whether a request
 * belongs in the history and under which URL. A new list fills itself from the store unless the
 * history is switched off, so several tests simply make a second list to see what was saved. The
 * tests also cover the limits per host and in total, damaged records, an interrupted save and use
 * from several threads.
 */
#include "userdata/MHistoryInfoListUnit.h"

#include "contracts/MPageRequest.h"
#include "tests/support/Utf8Text.h"
#include "tests/userdata/StoreTest.h"

#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::StoreTest;
using tovix::test::Utf8;

// The URL is widened character by character, which is right for ASCII only. The direct flag is
// always false here.
MHistoryInfo Entry(const std::string& url, const std::u16string& title = u"t")
{
    return {CString(title), CString(std::u16string(url.begin(), url.end())), false};
}

// The URLs, newest first.
std::string Urls(MHistoryInfoListUnit& list)
{
    // The count and the entries are fetched in separate calls, so the result is one consistent
    // state only while no other thread changes the list.
    std::string urls;
    for (int i = 0; i < list.GetCount(); i++)
        urls += (i ? "," : "") + Utf8(list.GetAt(i).url);
    return urls;
}

using MHistoryInfoListTest = StoreTest;

TEST_F(MHistoryInfoListTest, TheRecordIsACountThenTitleUrlAndDirectNewestFirst)
{
    MHistoryInfoListUnit list;
    EXPECT_EQ(ServiceSlot<MHistoryInfoList>::Get(), &list);
    list.Add({u"T", u"a", false});
    list.Add({u"", u"b", true});
    // "b" was added last and is stored first. Each value has a four-byte length before it, and the
    // empty title is just a zero length.
    EXPECT_EQ(StoredHex(u"his2"), Hex("04000000 02000000"
                                      "00000000  02000000 6200  01000000 01"
                                      "02000000 5400  02000000 6100  01000000 00"));
    MHistoryInfoListUnit again;
    EXPECT_EQ(again.Load(), 1);
    EXPECT_EQ(Urls(again), "b,a");
    EXPECT_TRUE(again.GetAt(0).direct);
    EXPECT_EQ(again.Clear(), 1);
    // Clearing stores a record with a count of zero; the key is not removed.
    EXPECT_EQ(StoredHex(u"his2"), Hex("04000000 00000000"));
}

TEST_F(MHistoryInfoListTest, ADamagedRecordKeepsTheEntriesBeforeTheDamage)
{
    // The answer is 1 only if as many entries as the count promises could be read; whole entries
    // before the damage are kept either way. feffffff is -2 as a signed little-endian number and
    // is taken as no entries.
    const struct
    {
        const char* stored;
        int answer;
        const char* urls;
    } rows[] = {
        // A count of 5 and two whole entries.
        {"04000000 05000000  00000000 02000000 6100 01000000 00  00000000 02000000 6200 01000000 00", 0,
         "a,b"},
        // The second entry lacks its direct byte.
        {"04000000 02000000  00000000 02000000 6100 01000000 00  00000000 02000000 6200", 0, "a"},
        // Data after the count's entries is ignored.
        {"04000000 01000000  00000000 02000000 6100 01000000 00  ffff", 1, "a"},
        {"04000000 00000000", 1, ""},
        {"04000000 feffffff", 1, ""},
        {"0400", 0, ""},
        {"", 0, ""},
    };
    // Shared by all the rows, so each Load must also replace what the row before it left.
    MHistoryInfoListUnit list;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.stored);
        PutHex(u"his2", row.stored);
        EXPECT_EQ(list.Load(), row.answer);
        EXPECT_EQ(Urls(list), row.urls);
    }
    // A missing key gives the same answer as an empty record.
    MDataBase::GetInstance()->Delete(u"his2");
    EXPECT_EQ(list.Load(), 0);
}

TEST_F(MHistoryInfoListTest, TheSameUrlMovesToTheFrontWithItsWholeNewTitle)
{
    MHistoryInfoListUnit list;
    list.Add(Entry("http://h/1"));
    list.Add(Entry("http://g/2"));
    const std::u16string longTitle(60, u'x');
    // A known URL takes over the new title at its full 60 characters, while a new URL below has
    // its title cut to 50.
    list.Add(Entry("http://h/1", longTitle));
    EXPECT_EQ(Urls(list), "http://h/1,http://g/2");
    EXPECT_EQ(list.GetAt(0).title.GetLength(), 60);
    list.Add(Entry("http://h/3", longTitle)); // a new URL: the title is cut
    EXPECT_EQ(list.GetAt(0).title.GetLength(), 50);
}

TEST_F(MHistoryInfoListTest, TheThirdOfAHostFromTheOldestEndGoes)
{
    MHistoryInfoListUnit list;
    // Entries of host h at 9, 4 and 0 (newest) among others.
    for (const char* url : {"http://h/9", "http://o/8", "http://o2/7", "http://o3/6", "http://o4/5",
                            "http://h:80/4", "http://o5/3", "http://o6/2", "http://o7/1", "https://h/0"})
        list.Add(Entry(url));
    ASSERT_EQ(list.GetCount(), 10);
    list.Add(Entry("http://h/new"));
    EXPECT_EQ(list.GetCount(), 10);
    EXPECT_EQ(Utf8(list.GetAt(0).url), "http://h/new");
    EXPECT_EQ(Utf8(list.GetAt(1).url), "http://o7/1"); // the former index 0 went
    EXPECT_EQ(Utf8(list.GetAt(4).url), "http://h:80/4");
    EXPECT_EQ(Utf8(list.GetAt(9).url), "http://h/9");
}

TEST_F(MHistoryInfoListTest, MoreThanThreeOfAHostLoseTheThirdFromTheOldestEnd)
{
    // Four of h (equal-URL moves can leave them so).
    MHistoryInfoListUnit list;
    list.Clear();
    // InsertFirst places entries without the host limit, which Add would apply. The list is then
    // h/1, x, h/2, h/3, h/4, and the third h from the end is h/2.
    for (const char* url : {"http://h/4", "http://h/3", "http://h/2", "http://x/", "http://h/1"})
        list.InsertFirst(Entry(url));
    list.Add(Entry("http://h/new"));
    // Only one entry is removed for each addition, so host h still has four.
    EXPECT_EQ(Urls(list), "http://h/new,http://h/1,http://x/,http://h/3,http://h/4");
}

TEST_F(MHistoryInfoListTest, AHundredEntriesAtMost)
{
    MHistoryInfoListUnit list;
    // Each entry has its own host, so only the total limit is at work. 101 additions push out the
    // first, h0, and leave h1 last.
    for (int i = 0; i <= 100; i++)
        list.Add(Entry("http://h" + std::to_string(i) + "/"));
    ASSERT_EQ(list.GetCount(), 100);
    EXPECT_EQ(Utf8(list.GetAt(99).url), "http://h1/");
    // No Load call is needed, as the constructor reads the store.
    MHistoryInfoListUnit loaded;
    EXPECT_EQ(loaded.GetCount(), 100);
}

TEST_F(MHistoryInfoListTest, OnlyRecordedPagesOfTheWebEnter)
{
    // A source URL, when present, is recorded in place of the page's own and must itself be a web
    // address: "ext:page:home" keeps the request out although its url is http. With secretQuery
    // set, everything from the "?" on is cut, the fragment too, and this applies to a source URL
    // as well.
    const struct
    {
        const char* url;
        const char* source;
        int flagOff; // a flag index set (-1 none), the record flag cleared with -2, the query's password -3
        const char* expected;
    } rows[] = {
        {"http://a/", "", -1, "http://a/"},
        {"http://a/find?q=1", "", -1, "http://a/find?q=1"},
        {"http://a/login?user=u&pass=p#top", "", -3, "http://a/login"},
        {"http://a/", "http://src/login?pass=p", -3, "http://src/login"},
        {"http://a/", "http://src/", -1, "http://src/"},
        {"javascript:x()", "", -1, ""},
        {"http://a/", "ext:page:home", -1, ""},
        {"", "", -1, ""},
        {"http://a/", "", -2, ""},
        {"http://a/", "", MPageRequest::kFlagInternalRequest, ""},
        {"http://a/", "", MPageRequest::kFlagServerCommand, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.url) + " " + row.source + " " + std::to_string(row.flagOff));
        MHistoryInfoListUnit list;
        // The new list has loaded what the row before it stored, so it must be emptied first.
        list.Clear();
        // A new request has its record flag on; otherwise the rows that change no flag would
        // record nothing.
        MPageRequest request;
        request.url = CString(std::u16string(row.url, row.url + std::char_traits<char>::length(row.url)));
        request.sourceUrl =
            CString(std::u16string(row.source, row.source + std::char_traits<char>::length(row.source)));
        request.title = u"T";
        // This mode is what makes the recorded entry direct, as checked below.
        request.mode = MPageRequest::kModeDirect;
        if (row.flagOff == -2)
            request.flags[MPageRequest::kFlagRecordInHistory] = 0;
        else if (row.flagOff == -3)
            request.secretQuery = 1;
        else if (row.flagOff >= 0)
            request.flags[row.flagOff] = 1;
        // Called through the slot, which holds the list made in this round of the loop.
        ServiceSlot<MHistoryInfoList>::Get()->AddFromRequest(request);
        EXPECT_EQ(Urls(list), row.expected);
        MHistoryInfo entry;
        // When nothing was recorded, GetEntry fails and entry.direct is not looked at, so the left
        // side is false, matching an empty expected text.
        EXPECT_EQ(list.GetEntry(0, entry) && entry.direct, *row.expected != 0);
        // An index past the end or below zero is refused with false.
        EXPECT_FALSE(list.GetEntry(1, entry));
        EXPECT_FALSE(list.GetEntry(-1, entry));
    }
}

TEST_F(MHistoryInfoListTest, WhileTheHistoryIsOffNothingIsReadOrAdded)
{
    {
        // This list lives only in the inner block, so its entry remains just in the store when the
        // setting changes.
        MHistoryInfoListUnit list;
        list.Add(Entry("http://kept/"));
    }
    UserSettings::GetInstance()->historyOff = 1;
    MHistoryInfoListUnit list;
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(Entry("http://new/"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Load(), 1); // Load does not look at the setting
    // Only the earlier page comes back, so the refused Add did not overwrite the store either.
    EXPECT_EQ(Urls(list), "http://kept/");
    // Clearing works while the history is off and empties the stored record.
    list.Clear();
    EXPECT_EQ(StoredHex(u"his2"), Hex("04000000 00000000"));
    // The settings object is shared, so the switch is put back for code that runs later in the
    // same process.
    UserSettings::GetInstance()->historyOff = 0;
}

TEST_F(MHistoryInfoListTest, AWriterKilledMidSaveLeavesTheOldOrTheNewHistory)
{
    MHistoryInfoListUnit list;
    list.Add(Entry("http://old/"));
    const std::string old = StoredHex(u"his2");
    auto change = [&] { list.Add(Entry("http://new/")); };
    EXPECT_EQ(AfterKill(u"his2", change, false), old);
    AfterKill(u"his2", change, true);
    // The list is read again from the store, because the question is what the save left there and
    // not what this object holds.
    EXPECT_EQ(list.Load(), 1);
    EXPECT_EQ(Urls(list), "http://new/,http://old/");
}

// Loading threads add while a reader copies: every addition is kept, in the order it was made, and the store
// holds the last state.
using MHistoryInfoListThreads = StoreTest;

TEST_F(MHistoryInfoListThreads, LoadingThreadsAddInTheirOrder)
{
    MHistoryInfoListUnit list;
    std::vector<std::thread> loaders;
    // Three threads with 20 pages each make 60 entries, below the limit of 100, and the hosts all
    // differ, so neither limit may drop one. The thread number is captured by value because the
    // loop goes on changing it.
    for (int thread = 0; thread < 3; thread++)
        loaders.emplace_back(
            [&list, thread]
            {
                for (int page = 0; page < 20; page++)
                    list.Add(Entry("http://t" + std::to_string(thread) + "p" + std::to_string(page) + "/"));
            });
    std::thread reader(
        [&list]
        {
            MHistoryInfo entry;
            // Indices run from 0 to 49 and can lie beyond the current end. GetEntry then answers
            // false, which is ignored here: this thread is only meant to read while others write.
            for (int i = 0; i < 200; i++)
                list.GetEntry(i % 50, entry);
        });
    for (std::thread& loader : loaders)
        loader.join();
    // All threads must have ended before the checks, which walk the list by index and need it to
    // stand still.
    reader.join();
    ASSERT_EQ(list.GetCount(), 60);
    for (int thread = 0; thread < 3; thread++)
    {
        // Starts above the highest page, 19, so the first entry found passes the comparison.
        int previous = 100;
        for (int i = 0; i < 60; i++)
        {
            const std::string url = Utf8(list.GetAt(i).url);
            const std::string prefix = "http://t" + std::to_string(thread) + "p";
            if (url.rfind(prefix, 0) != 0)
                continue;
            const int page = std::stoi(url.substr(prefix.size()));
            EXPECT_LT(page, previous); // newest first
            previous = page;
        }
    }
    // Filled from the store on construction, so equal URLs show that the last save held the final
    // state and not an earlier one.
    MHistoryInfoListUnit stored;
    EXPECT_EQ(Urls(stored), Urls(list));
}

} // namespace
