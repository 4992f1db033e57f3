/*
 * Feeds hand-built server records to the item store and checks what it keeps on disk, hands back
 * and still reports as pending. The first fixture gives each test a store over an emptied item
 * folder and reads the results through short text helpers. The second adds a test clock, a view
 * and recorded timers, so the query schedule and the timed dialog task run without real waiting.
 * There the order is fixed: work posted by other threads takes effect only when the view is
 * pumped, and a timer counts from that moment. The last test reads one item from several threads
 * while it is being replaced.
 */
#include "base/thread/MAppTimerTable.h"
#include "net/services/MCDData.h"
#include "render/gfx/MUIApp.h"

#include "base/text/CoarseTime.h"
#include "base/stream/MBinData.h"
#include "base/stream/MBufInputStream.h"
#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"
#include "net/services/CDAdList.h"
#include "net/services/CDLinkList.h"
#include "net/services/CDNameValueParse.h"
#include "net/services/MAutoTaskMan.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/net/services/ServicesTest.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/Golden.h"
#include "tests/support/NarrowText.h"
#include "render/page/MQZPage.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/support/TestView.h"
#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::ItemRecord;
using tovix::test::NameValueData;
using tovix::test::Narrow;
using tovix::test::Pairs;
using tovix::test::ServerStream;
using tovix::test::SetStream;
using tovix::test::UpdateList;
using tovix::test::Wide;

// Built from the buffer's size and not up to a zero, so binary item data compares whole.
std::string Text(const Ibuf& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetBuffer()),
                       static_cast<size_t>(buffer.GetSize()));
}

class ContentItems : public tovix::test::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Cleared before the items are pointed at the folder, so a test starts with no stored
        // item.
        std::filesystem::remove_all(Host("CDDATA"));
        m_items.SetFolder(GetProgramDir() + u"\\CDDATA\\");
    }

    // The host path of a file under the program folder.
    std::string Host(const std::string& underProgram) const
    {
        // Tests read and plant files by this host path, while the items work with the phone form
        // of the same folder.
        return m_devicePath + "/root/Program Files/TOVIX/" + underProgram;
    }

    // Hands a record to the items as the server-page reader does: its type first.
    bool Record(int type, const std::string& bytes)
    {
        // The type is passed beside the stream and is not part of bytes. That is why a nested
        // record has to lose its leading short before it can be handed in here.
        MBufInputStream stream;
        SetStream(stream, bytes);
        return m_items.OnRecord(stream, type);
    }

    // True says only that the record was read whole. It is also true for an item that was kept,
    // deleted or refused for its name, so tests look at Data and Version for the effect.
    bool Store(const std::string& name, const std::string& version, const std::string& data)
    {
        return Record(MCDData::kItemRecord, ItemRecord(name, version, data));
    }

    std::string Data(const std::string& name)
    {
        MBinData data;
        return m_items.GetItemData(Wide(name), data) ? Text(data) : "<none>";
    }

    std::string Version(const std::string& name)
    {
        CString version;
        return m_items.ReadItemVersion(Wide(name), version) ? ToUtf8String(version) : "<none>";
    }

    // The text is name:version; for each pending name, with the local version, or nothing after
    // the colon when no item is stored.
    std::string Pending()
    {
        CString text;
        m_items.BuildUpdateList(text);
        return Narrow(text);
    }

    MCDData m_items;
};

TEST_F(ContentItems, VersionsKeepReplaceAndDeleteTheItem)
{
    struct Row
    {
        const char* version;
        const char* data;
        const char* versionAfter;
        const char* dataAfter;
    };
    // The rows build on each other and must stay in this order. "ffffffff" keeps "first" while v1
    // is stored, but after "00000000" has deleted the item the same version finds nothing to keep,
    // and "fourth" is not stored either.
    const Row rows[] = {
        {"v1", "first", "v1", "first"},
        {"ffffffff", "second", "v1", "first"}, // kept
        {"FFFFFFFF", "second", "v1", "first"}, // letters without case
        {"v2", "third", "v2", "third"},        // replaced, the copy in memory too
        {"00000000", "", "<none>", "<none>"},  // deleted
        {"ffffffff", "fourth", "<none>", "<none>"},
        {"v3", "", "v3", ""}, // an empty item
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        // No row stores version "x", so the name becomes pending again in each round. The check
        // after Store then shows that keeping and deleting answer it just as replacing does.
        ASSERT_TRUE(Record(MCDData::kUpdateList, UpdateList({{"sl_side_bar", "x"}})));
        ASSERT_TRUE(m_items.HasUpdateList());
        ASSERT_TRUE(Store("sl_side_bar", row.version, row.data));
        EXPECT_EQ(Version("sl_side_bar"), row.versionAfter);
        EXPECT_EQ(Data("sl_side_bar"), row.dataAfter);
        EXPECT_FALSE(m_items.HasUpdateList()); // the record answered the pending name
    }
}

// An update list: a local file of the same version leaves nothing pending, another version or no file makes
// the name pending (reported with the local version), "00000000" deletes the file.
TEST_F(ContentItems, AnUpdateListMarksWhatMustBeFetched)
{
    ASSERT_TRUE(Store("same", "v1", "a"));
    ASSERT_TRUE(Store("older", "v1", "b"));
    ASSERT_TRUE(Store("gone", "v1", "c"));
    // The version field of an item file is 128 bytes, which is 64 UTF-16 units, and 63 characters
    // of the 70 come back from it.
    const std::string longVersion(70, 'L');
    ASSERT_TRUE(Store("longer", longVersion, "d")); // kept as its first 63 characters
    EXPECT_EQ(Version("longer"), longVersion.substr(0, 63));
    // "longer" is listed with all 70 characters while the file holds 63. It must still count as
    // the same version, or the item would be asked for again with every list.
    ASSERT_TRUE(Record(MCDData::kUpdateList, UpdateList({{"same", "v1"},
                                                         {"older", "v2"},
                                                         {"missing", "v1"},
                                                         {"gone", "00000000"},
                                                         {"longer", longVersion}})));
    // "same" and "longer" match and "gone" is deleted, which leaves two names. "missing" has no
    // local version, hence nothing between its colon and semicolon.
    EXPECT_EQ(Pending(), "older:v1;missing:;");
    EXPECT_EQ(Data("gone"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(Host("CDDATA/gone")));

    // The query is taken once per allowance; names pending make it an update instead.
    EXPECT_FALSE(m_items.TakeQueryDue()); // withheld at first
    // The allowance is given, yet "older" and "missing" are still pending, so both takes below are
    // refused.
    m_items.SetQueryPending(true);
    EXPECT_FALSE(m_items.TakeQueryDue());
    EXPECT_FALSE(m_items.TakeQueryDue());

    // Only "older" is answered here, and its file stays at v1. "missing" keeps the list pending
    // until its own record arrives.
    ASSERT_TRUE(Store("older", "ffffffff", "")); // kept, and answered
    EXPECT_EQ(Version("older"), "v1");
    ASSERT_TRUE(Store("missing", "v1", "e"));
    EXPECT_FALSE(m_items.HasUpdateList());
    // Given anew, so the take below does not depend on what the two refused takes did with the
    // earlier allowance.
    m_items.SetQueryPending(true);
    EXPECT_TRUE(m_items.TakeQueryDue());
}

// NOTE: item names of anything but letters, digits and "_" name no file: nothing is written, read or deleted
// outside the item folder, whatever the record says.
TEST_F(ContentItems, ItemNamesFromTheServerStayInTheItemFolder)
{
    // The file lies one level above the item folder, just where "..\victim" and "../victim" would
    // lead.
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("victim"), "keep me"));
    // Both kinds of separator, dots, the empty name and a blank are covered. The escaped bytes are
    // a Cyrillic letter in UTF-8, so the letters that are allowed are the ASCII ones.
    const char* names[] = {"..\\victim", "../victim", "a/b", "a\\b", "..", "", "x.y", "\xd0\x96", "a b"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Store(name, "v1", "data"));
        // Each bad name comes once with the deleting version and once with a plain one. The first
        // must not remove a file and the second must not become pending, since no later record
        // could store an item to answer it.
        ASSERT_TRUE(Record(MCDData::kUpdateList, UpdateList({{name, "00000000"}, {name, "v2"}})));
        ASSERT_TRUE(Store(name, "00000000", ""));
        EXPECT_EQ(Data(name), "<none>");
        EXPECT_EQ(Version(name), "<none>");
    }
    EXPECT_FALSE(m_items.HasUpdateList());
    EXPECT_EQ(tovix::test::ReadFileBytes(Host("victim")), "keep me");
    EXPECT_TRUE(std::filesystem::is_empty(Host("CDDATA")));
    // The other side of the rule: letters of both cases, digits and an underscore, even alone, are
    // valid.
    for (const char* name : {"abc", "A_1", "_"})
        EXPECT_TRUE(MCDData::IsValidItemName(Wide(name))) << name;
}

// The item file: '@', the version as 128 bytes of UTF-16LE, the data. A file of 129 bytes holds an empty
// item, one of 128 none.
TEST_F(ContentItems, TheItemFileLayout)
{
    // The phone path of the folder that Host names on the host. WriteItemFile takes this form,
    // while the checks below read the same file by its host path.
    const std::string path = "\\Program Files\\TOVIX\\CDDATA\\";
    ASSERT_TRUE(MCDData::WriteItemFile(Wide(path + "layout"), u"v\u04161",
                                       reinterpret_cast<const unsigned char*>("DATA"), 4));
    EXPECT_TRUE(
        tovix::test::MatchesGoldenBytes(tovix::test::ReadFileBytes(Host("CDDATA/layout")), "item-file.bin"));
    // The literal is split because a \x escape takes every hex digit that follows, and would
    // swallow the 1.
    EXPECT_EQ(Version("layout"), "v\xd0\x96"
                                 "1");

    // 129 is the mark plus the 128 version bytes, with no data after them.
    std::string empty = tovix::test::ReadFileBytes(Host("CDDATA/layout")).substr(0, 129);
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("CDDATA/empty"), empty));
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("CDDATA/short"), empty.substr(0, 128)));
    // Only the mark is wrong here: the version field is complete and one data byte follows, so the
    // refusal can come from nothing else.
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("CDDATA/other"), "#" + empty.substr(1) + "x"));
    EXPECT_EQ(Data("empty"), "");
    // An item without data still has its version, the one copied from "layout".
    EXPECT_EQ(Version("empty"), Version("layout"));
    EXPECT_EQ(Data("short"), "<none>");
    EXPECT_EQ(Version("short"), "<none>");
    EXPECT_EQ(Data("other"), "<none>");
    EXPECT_EQ(Data("absent"), "<none>");
}

// Records that end early or nest without end store nothing; every record, read whole, leaves the stream just
// after itself.
TEST_F(ContentItems, ShortAndUnknownRecords)
{
    struct Row
    {
        const char* name;
        int type;
        std::string bytes;
        bool whole;
    };
    // The innermost record is a valid item, so if "nested" were found afterwards, the depth limit
    // would not have held.
    std::string nested =
        ServerStream().Short(MCDData::kItemRecord).Bytes(ItemRecord("nested", "v1", "x")).Get();
    // Each round puts one more wrapper type in front, giving twenty levels around the item.
    for (int i = 0; i < 20; ++i)
        nested = ServerStream().Short(MCDData::kWrapper).Bytes(nested).Get();
    // The bytes start after the record's own type. That is why the deep case drops two bytes of
    // nested: they are the outermost wrapper's type, which is passed as the row's type instead. In
    // the type 7 rows the first short picks what is skipped: 999 a byte, 1000 a short, 2999 an
    // int, 3000 and 4999 a short length and that many bytes, 5000 nothing. The container 10000
    // tells its count, here two, and a typed value follows for each. The last row gives type 2000
    // two bytes, which are too few.
    const Row rows[] = {
        {"fewer data bytes than told", MCDData::kItemRecord, ItemRecord("cut", "v1", "abcdef").substr(0, 26),
         false},
        {"a negative length", MCDData::kItemRecord,
         ServerStream().Sizes(1, -1).NameVersion("neg", "v1").Get(), false},
        {"a length past the largest item", MCDData::kItemRecord,
         ServerStream().Sizes(1, MCDData::kMaxItemBytes + 1).NameVersion("big", "v1").Get(), false},
        {"no sizes", MCDData::kItemRecordAlt, ServerStream().Sizes(0).NameVersion("none", "v1").Get(), false},
        {"wrapped once", MCDData::kWrapperAlt,
         ServerStream().Short(MCDData::kItemRecordAlt).Bytes(ItemRecord("wrapped", "v1", "w")).Get(), true},
        {"wrapped past any answer's depth", MCDData::kWrapper, nested.substr(2), false},
        {"a skipped byte", 7, ServerStream().Short(999).Bytes("b").Get(), true},
        {"a skipped short", 7, ServerStream().Short(1000).Short(5).Get(), true},
        {"a skipped int", 7, ServerStream().Short(2999).Int(5).Get(), true},
        {"a skipped text", 7, ServerStream().Short(3000).Short(3).Bytes("abc").Get(), true},
        {"skipped bytes", 7, ServerStream().Short(4999).Short(2).Bytes("ab").Get(), true},
        {"a skipped container", 7,
         ServerStream().Short(10000).Sizes(2).Short(3000).Short(1).Bytes("a").Short(1000).Short(1).Get(),
         true},
        {"nothing more to skip", 7, ServerStream().Short(5000).Get(), true},
        {"a short skip", 7, ServerStream().Short(2000).Short(1).Get(), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MBufInputStream stream;
        // The marker shows where a whole record stopped reading. A broken record gets none, since
        // added bytes could fill the gap that the row is about.
        SetStream(stream, row.whole ? row.bytes + "END" : row.bytes);
        EXPECT_EQ(m_items.OnRecord(stream, row.type), row.whole);
        if (row.whole)
        {
            // The buffer is larger than the marker, so bytes of the record left unread would show
            // up as a longer read.
            unsigned char rest[8] = {};
            EXPECT_EQ(stream.Read(rest, sizeof rest), 3);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(rest), 3), "END");
        }
    }
    // The item inside a single wrapper was stored, so the refused rows are not refused merely for
    // being wrapped.
    EXPECT_EQ(Data("wrapped"), "w");
    for (const char* name : {"cut", "neg", "big", "none", "nested"})
        EXPECT_EQ(Data(name), "<none>") << name;
}

// A name counts as answered only once its record has been read whole. After the cut record the
// pending text is still "cut:;", with no local version, so the item can be asked for again, and
// the complete record then clears it.
TEST_F(ContentItems, AShortItemRecordLeavesItsNamePending)
{
    ASSERT_TRUE(Record(MCDData::kUpdateList, UpdateList({{"cut", "v2"}})));
    EXPECT_FALSE(Record(MCDData::kItemRecord, ItemRecord("cut", "v2", "abcdef").substr(0, 30)));
    EXPECT_EQ(Pending(), "cut:;");
    EXPECT_TRUE(Store("cut", "v2", "abcdef"));
    EXPECT_EQ(Pending(), "");
}

// The three data forms, read from stored items.
TEST_F(ContentItems, DataFormsOfStoredItems)
{
    // An entry of three sizes carries a text that is skipped; one of four ends the list.
    const std::string params = ServerStream()
                                   .Short(10001)
                                   .Sizes(4)
                                   .Short(10002)
                                   .Short(2)
                                   .Int(0)
                                   .Int(0)
                                   .Text("cyc_cd")
                                   .Text("3600")
                                   .Short(10002)
                                   .Short(3)
                                   .Int(0)
                                   .Int(0)
                                   .Int(0)
                                   .Text("skipped")
                                   .Text("k3")
                                   .Text("v3")
                                   .Short(10002)
                                   .Short(4)
                                   .Int(0)
                                   .Int(0)
                                   .Int(0)
                                   .Int(0)
                                   .Text("k4")
                                   .Text("v4")
                                   .Short(10002)
                                   .Short(2)
                                   .Int(0)
                                   .Int(0)
                                   .Text("k5")
                                   .Text("5")
                                   .Get();
    // The list announces four entries. The entry with three sizes has one text more before its
    // name, and the entry with four ends the reading, so cyc_cd and k3 are found and k4 and k5 are
    // not.
    ASSERT_TRUE(Store("sl_qz_param", "p1", params));
    int value = 0;
    // The value arrives as the text "3600" and is handed out as a number. GetQueryCycle gives the
    // same number, which the schedule takes as seconds.
    EXPECT_TRUE(m_items.GetParam(u"cyc_cd", value));
    EXPECT_EQ(value, 3600);
    EXPECT_EQ(m_items.GetQueryCycle(), 3600);
    // True tells that the name was found, not that its text was a number.
    EXPECT_TRUE(m_items.GetParam(u"k3", value)); // "v3" reads as 0
    EXPECT_FALSE(m_items.GetParam(u"k4", value));
    EXPECT_FALSE(m_items.GetParam(u"k5", value)); // after the end

    ASSERT_TRUE(Store("ur_url_replace", "r1", NameValueData({{"http://wap.a/", "http://a/"}})));
    NameValueList rules;
    ASSERT_TRUE(m_items.GetUrlReplaceList(rules));
    ASSERT_EQ(rules.GetCount(), 1);
    EXPECT_EQ(Narrow(rules.GetAt(0).value), "http://a/");

    // The second link has an empty second text and an empty image, and still counts as an entry.
    ASSERT_TRUE(Store("sl_side_bar", "s1",
                      tovix::test::LinkListData({{"first", "second", "IMG"}, {"\xd0\x96", "", ""}})));
    CDLinkList links;
    ASSERT_TRUE(m_items.LoadLinkList(u"sl_side_bar", links));
    ASSERT_EQ(links.GetCount(), 2);
    EXPECT_EQ(Narrow(links.GetAt(0).firstText), "first");
    EXPECT_EQ(Narrow(links.GetAt(0).secondText), "second");
    EXPECT_EQ(Text(links.GetAt(0).image), "IMG");
    EXPECT_EQ(links.GetAt(1).firstText, u"\u0416");

    // An ad is written as third, first, second and then the image. The joined check below shows
    // that the texts are put back into their own fields.
    const std::string ads = ServerStream()
                                .Short(20001)
                                .Sizes(1)
                                .Short(10003)
                                .Sizes(4)
                                .Text("third")
                                .Text("first")
                                .Text("second")
                                .Blob("AD")
                                .Get();
    // Bytes after the last announced entry do not make the list fail.
    ASSERT_TRUE(Store("sl_download_ad", "a1", ads + "trailing"));
    CDAdList adList;
    ASSERT_TRUE(m_items.LoadAdList(u"sl_download_ad", adList));
    ASSERT_EQ(adList.GetCount(), 1);
    EXPECT_EQ(Narrow(adList.GetAt(0).firstText + u"|" + adList.GetAt(0).secondText + u"|" +
                     adList.GetAt(0).thirdText),
              "first|second|third");
    EXPECT_EQ(Text(adList.GetAt(0).image), "AD");

    // A form whose head does not match, or an absent item: false.
    EXPECT_FALSE(m_items.LoadLinkList(u"sl_qz_param", links));
    EXPECT_FALSE(m_items.LoadAdList(u"absent", adList));
    NameValueList none;
    EXPECT_FALSE(m_items.ReadNameValueItem(u"absent", none));
}

// The schedule runs on the UI thread (the test's, here, with the view); its timer and its query text reach
// the view as the program's do.
class ContentQuery : public ContentItems
{
protected:
    void SetUp() override
    {
        ContentItems::SetUp();
        ASSERT_TRUE(m_view.Open());
        // The view answers 1 for the text and keeps it, so m_urls holds what reached the UI
        // thread, in order.
        m_view.onUrl = [this](LPCWSTR text, LPARAM)
        {
            m_urls.push_back(Narrow(CString(text)));
            return LRESULT{1};
        };
        // The handler does no work, so a tick is recorded without starting another query.
        m_timers.Route(AppTimer::kContentQuery, [] { return 0; });
    }
    void TearDown() override { m_view.Close(); }

    // The interval of the content-query timer armed since the last look, or 0 when none was.
    UINT ArmedQueryTimer()
    {
        tovix::test::TestView::Pump(); // the arms posted by other threads
        // Remembering the count keeps ticks of earlier rows from being taken for a new one.
        const size_t seen = m_timers.Ticks().size();
        // One millisecond past 1800 s, the longest interval the rows expect, so a timer armed with
        // any of those intervals is due. This moves the test clock by half an hour, so a time that
        // matters to the caller has to be read before.
        m_clock.Advance(1800 * 1000 + 1);
        tovix::test::TestView::Pump();
        return m_timers.Ticks().size() > seen ? m_timers.Ticks().back().interval : 0;
    }

    // Parameters whose cycle is the text (none: the default), the last query `passed` seconds ago.
    void Prepare(MCDData& items, const char* cycle, long long passed)
    {
        const CString folder = GetProgramDir() + u"\\CDDATA\\";
        const std::string params = cycle ? NameValueData({{"cyc_cd", cycle}}) : NameValueData({});
        // Written straight to the file. A parameters record going through Store would start the
        // schedule itself, before the last query time is set.
        ASSERT_TRUE(MCDData::WriteItemFile(folder + MCDData::kParamsItem, u"p",
                                           reinterpret_cast<const unsigned char*>(params.data()),
                                           static_cast<int>(params.size())));
        items.SetFolder(folder);
        // The subtraction is unsigned, so a negative passed gives a time ahead: with -100 it wraps
        // round to now + 100.
        UserSettings::GetInstance()->SetLastContentQuery(
            static_cast<int>(ApproxSecondsNow() - static_cast<std::uint32_t>(passed)));
    }

    tovix::kernel::TestClock m_clock;
    // Declared after m_clock, so it is built on a finished clock and destroyed before it.
    tovix::kernel::ScopedClock m_useClock{m_clock};
    tovix::test::FakeRunTimeHub m_hub{u"S1"};
    tovix::test::TestView m_view;
    tovix::test::RecordingAppTimers m_timers{MAppTimerTable::GetInstance()};
    std::vector<std::string> m_urls;
};

TEST_F(ContentQuery, AsksOnceTheCycleHasPassedElseWaitsForIt)
{
    struct Row
    {
        const char* name;
        const char* sn;
        const char* cycle; // cyc_cd, or null for none
        long long passed;  // seconds since the last query
        UINT timer;        // the timer's interval, 0 for none
        bool queried;
    };
    // The timer takes the time left plus 15 s, but 1800 s when much is left. 86400 - 86370 leaves
    // 30 s and gives 45 s; 3600 - 3000 leaves 600 s and gives 615 s; 86400 - 100 leaves 86300 s
    // and gives 1800 s. A cycle of 200000 s is over two days (172800 s), so one day applies, and
    // 90000 s have already passed it.
    const Row rows[] = {
        {"no sn: no schedule", "", nullptr, 100000, 0, false},
        {"100 s into a day", "S1", nullptr, 100, 1800 * 1000, false},
        {"30 s before the day ends", "S1", nullptr, 86370, 45 * 1000, false},
        {"the day is over", "S1", nullptr, 86400, 0, true},
        {"an hour's cycle, 600 s left", "S1", "3600", 3000, 615 * 1000, false},
        {"a cycle past two days counts as one day", "S1", "200000", 90000, 0, true},
        {"a last query ahead of the clock", "S1", nullptr, -100, 1800 * 1000, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_hub.SetSn(Wide(row.sn));
        // New items for each row, so the cycle read for one row cannot serve the next.
        MCDData items;
        Prepare(items, row.cycle, row.passed);
        m_urls.clear();
        // Read before ArmedQueryTimer moves the clock, since the saved time must be that of the
        // schedule.
        const std::uint32_t now = ApproxSecondsNow();
        items.ScheduleQuery();
        EXPECT_EQ(ArmedQueryTimer(), row.timer);
        EXPECT_EQ(m_urls,
                  row.queried ? std::vector<std::string>{"ext:qz:querry"} : std::vector<std::string>{});
        if (row.queried)
        {
            // A second settings object loaded from the database shows that the query time was
            // saved and not only set in memory.
            UserSettings saved;
            ASSERT_TRUE(saved.Load(*MDataBase::GetInstance()));
            EXPECT_EQ(static_cast<std::uint32_t>(saved.lastContentQuery), now);
        }
    }
}

// Adds nothing to the fixture; it gives the tests that use threads a suite name of their own.
class ContentQueryThreads : public ContentQuery
{
};

// The parameters item arrives on the proxy loading thread: its schedule's timer waits for the UI thread.
TEST_F(ContentQueryThreads, AnItemStoredOnALoadingThreadArmsItsTimerOnTheUIThread)
{
    // The last query was 3000 s ago, so with the 3600 s cycle stored below 600 s are left, and the
    // timer is 615 s.
    Prepare(m_items, nullptr, 3000);
    std::thread loader(
        [this] {
            EXPECT_TRUE(Store("sl_qz_param", "p2", NameValueData({{"cyc_cd", "3600"}})));
        });
    loader.join();
    // Had the loading thread armed it, the timer would be due by now; it is armed when the view takes it.
    m_clock.Advance(615 * 1000 + 1);
    // This pump only takes the posted request. The timer starts here, at the already advanced
    // time, so it is due after another 615 s and no tick may be seen yet.
    tovix::test::TestView::Pump();
    EXPECT_TRUE(m_timers.Ticks().empty());
    m_clock.Advance(615 * 1000);
    tovix::test::TestView::Pump();
    ASSERT_EQ(m_timers.Ticks().size(), 1u);
    EXPECT_EQ(m_timers.Ticks()[0].interval, 615u * 1000);

    // 4000 s is more than the 3600 s cycle, so the next stored parameters ask at once instead of
    // arming a timer.
    UserSettings::GetInstance()->SetLastContentQuery(static_cast<int>(ApproxSecondsNow() - 4000));
    std::thread second(
        [this] {
            EXPECT_TRUE(Store("sl_qz_param", "p3", NameValueData({{"cyc_cd", "3600"}})));
        });
    second.join();
    // The query was decided on the loading thread, yet its text reaches the view only when this
    // thread pumps.
    EXPECT_TRUE(m_urls.empty());
    tovix::test::TestView::Pump();
    EXPECT_EQ(m_urls, std::vector<std::string>{"ext:qz:querry"});
}

// The runtime hub's way with the dialog item: it becomes a timed task (its page kept as a temporary file),
// which opens it once fewer than ten windows are open and the setup page is not shown.
class HubItems : public MCDData
{
public:
    // Runs on the thread that reads the record, here the loader. The item is stored as well as
    // queued, which the version check at the end of the test relies on.
    bool AcceptItem(const CString& name, const CString& version, const unsigned char* data,
                    int length) override
    {
        if (name == kDialogItem)
            tasks.AddDialogTask(name, version, data, length);
        return true;
    }

    MAutoTaskMan tasks;
};

TEST_F(ContentQueryThreads, ADialogItemOpensWhenTheProgramIsReady)
{
    HubItems hub;
    hub.SetFolder(GetProgramDir() + u"\\CDDATA\\");
    MUIApp& app = MUIApp::GetInstance();
    // The handler removes the timer before it runs the tasks, so a further tick comes only if
    // RunDueTasks arms the timer again for a task that is still waiting.
    m_timers.Route(AppTimer::kTimedTasks,
                   [&]
                   {
                       MAppTimerTable::GetInstance().KillTimer(
                           AppTimer::kTimedTasks); // as the application's handler does
                       hub.tasks.RunDueTasks();
                       return 1;
                   });
    // Captured by reference, so changing it later changes what the view answers to the window
    // count.
    LRESULT windows = 10;
    m_view.onCommand = [&](MCommandRecord& record, LPARAM)
    { return record.command == WindowCommand::kWindowCount ? windows : LRESULT{-1}; };
    tovix::test::RecordingUINotify window;
    app.SetCurrentNotifySource(&window);
    MQZPage* page = new MQZPage;
    // The page is the setup page even with a query after its name.
    page->GetRequest().url = u"ext:page:setup?x=1";
    window.SetPage(page);

    std::thread loader(
        [&]
        {
            MBufInputStream stream;
            SetStream(stream, ItemRecord("lp_dialog", "d1", "PAGE"));
            EXPECT_TRUE(hub.OnRecord(stream, MCDData::kItemRecord));
        });
    loader.join();
    ASSERT_EQ(hub.tasks.GetTaskCount(), 1);
    // Every ten seconds the task is offered; it waits while ten windows are open, then while the setup page
    // is shown.
    auto tenSeconds = [&]
    {
        // The first pump lets a posted timer be armed, the advance makes it due, and the second
        // pump delivers it. Without the first one the ten seconds would pass before the timer
        // began.
        tovix::test::TestView::Pump();
        m_clock.Advance(10 * 1000);
        tovix::test::TestView::Pump();
    };
    tenSeconds();
    EXPECT_EQ(m_timers.CountTicks(AppTimer::kTimedTasks), 1);
    // Nine windows are few enough, so now the setup page alone holds the task back.
    windows = 9;
    tenSeconds();
    EXPECT_EQ(m_timers.CountTicks(AppTimer::kTimedTasks), 2);
    EXPECT_TRUE(m_urls.empty());
    // With the last hindrance gone the next offer opens the dialog and uses up the task.
    page->GetRequest().url = u"ext:page:home";
    tenSeconds();
    ASSERT_EQ(m_urls.size(), 1u);
    const std::string prefix = "ext:bo:ext:lp:file://\\Program Files\\TOVIX\\temp\\";
    EXPECT_EQ(m_urls[0].substr(0, prefix.size()), prefix);
    EXPECT_EQ(m_urls[0].substr(m_urls[0].size() - 2), ".w");
    EXPECT_EQ(hub.tasks.GetTaskCount(), 0);
    tenSeconds(); // no task, no timer
    EXPECT_EQ(m_timers.CountTicks(AppTimer::kTimedTasks), 3);

    // The page file is an item file of version "12345"; the item itself is kept too.
    MBinData data;
    // The opened address, less its two commands and the file scheme, is the phone path of the
    // temporary page file.
    ASSERT_TRUE(
        MCDData::ReadItemFile(Wide(m_urls[0].substr(std::string("ext:bo:ext:lp:file://").size())), data));
    EXPECT_EQ(Text(data), "PAGE");
    CString version;
    ASSERT_TRUE(hub.ReadItemVersion(u"lp_dialog", version));
    EXPECT_EQ(Narrow(version), "d1");
    // The window is a local of this test, so the application must let go of it before it goes out
    // of scope.
    app.SetCurrentNotifySource(nullptr);
    page->Release();
}

// The plain item fixture under another suite name, for the test with reader threads.
class ContentItemsThreads : public ContentItems
{
};

// Readers on the UI and loading threads read whole items while an exchange replaces them.
TEST_F(ContentItemsThreads, ReadersSeeWholeItemsWhileTheyAreReplaced)
{
    // The two lists differ in their texts and in length, 3000 against 5000 image bytes, so a mix
    // of both equals neither.
    const std::string first = tovix::test::LinkListData({{"a", "b", std::string(3000, 'x')}});
    const std::string second = tovix::test::LinkListData({{"c", "d", std::string(5000, 'y')}});
    ASSERT_TRUE(Store("sl_side_bar", "v0", first));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
    {
        readers.emplace_back(
            [&]
            {
                // Readers run without pause until the writer is finished, so that reads and
                // replacements overlap.
                while (!done)
                {
                    CDLinkList links;
                    MBinData data;
                    const bool listed = m_items.LoadLinkList(u"sl_side_bar", links);
                    const bool read = m_items.GetItemData(u"sl_side_bar", data);
                    // Only a read that succeeded is judged. One that reports no item is not
                    // counted as torn.
                    if (listed && links.GetCount() != 1)
                        ++torn;
                    if (read && Text(data) != first && Text(data) != second)
                        ++torn;
                }
            });
    }
    // Odd versions store the second list and even ones the first, so version 60 leaves the first.
    // The check is an EXPECT because an ASSERT would return while the readers are still joinable,
    // and destroying such threads ends the program.
    for (int version = 1; version <= 60; ++version)
        EXPECT_TRUE(Store("sl_side_bar", "v" + std::to_string(version), version % 2 ? second : first));
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(Data("sl_side_bar"), first);
}

} // namespace
