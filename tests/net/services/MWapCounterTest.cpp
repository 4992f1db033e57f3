#include "net/services/MWapCounter.h"

#include "base/text/CoarseTime.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"
#include "net/http/MNetStatistics.h"
#include "net/services/ScrambleStatsText.h"
#include "net/services/ServiceSettings.h"
#include "net/services/WapCountSyner.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/services/ServicesTest.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/Golden.h"
#include "tests/support/NarrowText.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::Narrow;
using tovix::test::ServicePeer;
using tovix::test::Wide;

constexpr const char* kKey = "3a915ce207b46df8"; // the built-in values
constexpr const char* kCheck = "5a,c3";
constexpr auto kOneDay = 24 * 60 * 60 * 1000;

std::string StoredBytes(const WCHAR* key)
{
    std::vector<unsigned char> bytes;
    if (!MDataBase::GetInstance()->ReadWhole(key, bytes))
        return "<none>";
    return std::string(bytes.begin(), bytes.end());
}

void Store(const WCHAR* key, const zentlib::MBytesWriter& writer)
{
    ASSERT_TRUE(MDataBase::GetInstance()->WriteBuffer(key, writer));
}

// A field record of the integers and texts given, in order.
struct Fields
{
    Fields& Int(int value)
    {
        writer.WriteInt(value);
        return *this;
    }
    Fields& Text(const CString& text)
    {
        writer.WriteString(text);
        return *this;
    }
    Fields& Triple(int tag, const CString& text, int value) { return Int(tag).Text(text).Int(value); }
    zentlib::MBytesWriter writer;
};

int Sum(const std::string& text, const std::regex& pattern)
{
    int sum = 0;
    for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match)
        sum += std::stoi((*match)[1]);
    return sum;
}

class Statistics : public tovix::test::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        StartServer(R"({"answers": [{"status": 200}]})");
    }

    void TearDown() override { WaitForUploads(); }

    void StartServer(const std::string& answers, const std::string& key = kKey,
                     const std::string& check = kCheck)
    {
        m_server = std::make_unique<ServicePeer>();
        ASSERT_TRUE(m_server->Start("statistics.py", answers, {"--key", key, "--check", check}));
        Profile("servers", "stats", m_server->HostPort());
    }

    // The upload threads run on the test clock: they end before it does.
    static void WaitForUploads()
    {
        for (int i = 0; i < 3000 && WapCountSyner::InFlight() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(WapCountSyner::InFlight(), 0);
    }

    // The texts of the syncs received so far, unscrambled by the server.
    std::vector<std::string> Syncs()
    {
        WaitForUploads();
        return m_server->Written("txt");
    }

    static std::string Stamp()
    {
        CString stamp;
        TimestampText(stamp);
        return Narrow(stamp);
    }

    static std::string Identity()
    {
        return " sn=\"S1\" m_cua=\"UA/1\" m_ver=\"6.6.0.31\" m_bid=\"999\" m_pfid=\"31\" m_bseq=\"09062715\" "
               "m_ch=\"c7\" m_ss=\"240x320\" m_imei=\"3521\" m_dn=\"D9\" m_ssid1=\"P0\"";
    }

    tovix::kernel::TestClock m_clock;
    tovix::kernel::ScopedClock m_useClock{m_clock};
    tovix::test::FakeRunTimeHub m_hub{u"S1"};
    std::unique_ptr<ServicePeer> m_server;
};

TEST_F(Statistics, TheFortiethCountOfTheDaySyncs)
{
    MWapCounter counter;
    counter.Save(); // the day is known from now on
    for (int i = 0; i < 39; ++i)
        counter.RecordHost(i % 2 ? u"http://a.test/page" : u"b.test/x?y=1");
    EXPECT_TRUE(Syncs().empty());
    EXPECT_EQ(counter.GetTotal(), 39);
    counter.Record(u"as_name");
    const std::vector<std::string> syncs = Syncs();
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0], "S1|" + Stamp() + "|<sync" + Identity() +
                            "><f><nv><n>a.test</n><v>19</v></nv><nv><n>b.test</n><v>20</v></nv></f>"
                            "<as><nv><n>as_name</n><v>1</v></nv></as></sync>");
    EXPECT_EQ(counter.GetTotal(), 0);
    EXPECT_EQ(counter.GetHostCount(u"a.test"), 0);
    counter.RecordHost(u"a.test");
    EXPECT_EQ(Syncs().size(), 1u);
}

TEST_F(Statistics, TheFirstCountOfANewDaySyncsOnceTheDayIsKnown)
{
    {
        MWapCounter counter;
        counter.Save();
        m_clock.Advance(kOneDay);
        counter.RecordHost(u"http://a.test/");
        EXPECT_EQ(Syncs().size(), 1u);
        EXPECT_EQ(counter.GetDay(), ApproxDayNumber());
    }
    MDataBase::GetInstance()->Delete(MWapCounter::kStoreKey);
    MWapCounter unknownDay;
    m_clock.Advance(kOneDay);
    for (int i = 0; i < 39; ++i)
        unknownDay.Record(u"n");
    EXPECT_EQ(Syncs().size(), 1u); // a day of 0 waits for the fortieth
    EXPECT_EQ(unknownDay.GetDay(), 0);
    unknownDay.Record(u"n");
    EXPECT_EQ(Syncs().size(), 2u);
    EXPECT_EQ(unknownDay.GetDay(), ApproxDayNumber());
}

// The network timings and the call and message counters go into the body and are reset; texts from outside
// are escaped. NOTE: hosts and names too, so that the body stays one well-formed element (the server parses
// it).
TEST_F(Statistics, TheBodyCarriesTheTimingsAndEscapesItsTexts)
{
    MNetStatistics& statistics = MNetStatistics::GetInstance();
    statistics.assignLast = 1234;
    statistics.phoneNumberServerTime = 55;
    statistics.connectTime = 10;
    statistics.connectAndWarmUpTime = 20;
    statistics.proxyPagesCount = 1;
    statistics.directRequestsTotal = 300;
    statistics.directLoadsTotal = 400;
    statistics.directLoadsCount = 2;
    statistics.SetProxyPageTimes("12|0|");
    MRunEnv::GetInstance().Set(u"cua", u"M \"5\" <&>");
    m_hub.SetSn(u"S<1>");
    MWapCounter counter;
    counter.AddCallCount(2);
    counter.AddSmsCount(1);
    for (int i = 0; i < 38; ++i)
        counter.RecordHost(u"http://a<b>&c.test/");
    counter.Record(u"\u0416\"</as>");
    counter.Record(u"plain");
    std::vector<std::string> syncs = Syncs();
    ASSERT_EQ(syncs.size(), 1u);
    const std::string identity = std::regex_replace(Identity(), std::regex("m_cua=\"UA/1\""),
                                                    "m_cua=\"M &quot;5&quot; &lt;&amp;&gt;\"");
    EXPECT_EQ(syncs[0],
              "S&lt;1&gt;|" + Stamp() +
                  "|<sync m_distime=\"1234\" m_gprstime=\"20\" telcount=\"2\" smscount=\"1\" "
                  "m_wapcontime=\"300\" m_waploadtime=\"400\" m_wapcount=\"2\" m_servertime=\"12|0|\"" +
                  identity +
                  "><f><nv><n>a&lt;b&gt;&amp;c.test</n><v>38</v></nv></f><as>"
                  "<nv><n>plain</n><v>1</v></nv><nv><n>&#1046;&quot;&lt;/as&gt;</n><v>1</v></nv>"
                  "</as></sync>");
    // What was sent is reset; the phone-number time waits for a sync without an assignment time, and the
    // proxy page count and the connect time stay.
    EXPECT_EQ(statistics.assignLast, 0);
    EXPECT_EQ(statistics.phoneNumberServerTime, 55);
    EXPECT_EQ(statistics.connectAndWarmUpTime, 0);
    EXPECT_EQ(statistics.connectTime, 10);
    EXPECT_EQ(statistics.proxyPagesCount, 1);
    EXPECT_EQ(statistics.directRequestsTotal + statistics.directLoadsTotal + statistics.directLoadsCount, 0);
    EXPECT_EQ(statistics.GetProxyPageTimes(), "");
    EXPECT_EQ(counter.GetCallCount() + counter.GetMessageCount(), 0);

    for (int i = 0; i < 40; ++i)
        counter.Record(u"n");
    syncs = Syncs();
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_NE(syncs[1].find("|<sync m_phonetime=\"55\" m_gprstime=\"0\" m_wapcontime=\"0\""),
              std::string::npos)
        << syncs[1];
}

// An upload is tried three times; then its counts are gone, as they were taken out when it started.
TEST_F(Statistics, AFailedUploadIsTriedThreeTimes)
{
    StartServer(R"({"answers": [{"status": 404}]})");
    MWapCounter counter;
    for (int i = 0; i < 40; ++i)
        counter.Record(u"n");
    EXPECT_EQ(Syncs().size(), 3u);
    EXPECT_EQ(counter.GetTotal(), 0);
    EXPECT_EQ(counter.GetNameCount(u"n"), 0);
}

// The scrambling key and constants are settings shared with the server.
TEST_F(Statistics, TheScrambleValuesAreSettings)
{
    struct Row
    {
        const char* key;   // of the profile; empty: none set
        const char* check; // of the profile
        const char* serverKey;
        const char* serverCheck;
        bool accepted;
    };
    const Row rows[] = {
        {"", "", kKey, kCheck, true},
        {"0102030405060708", "01,ff", "0102030405060708", "01,ff", true},
        {"0102030405060708", "01,ff", kKey, kCheck, false},
        {"01020304050607", "1,2,3", kKey, kCheck, true}, // malformed: the built-in values
        {"", "", "0102030405060708", kCheck, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.key) + " " + row.check);
        Profile("statistics", "key", row.key);
        Profile("statistics", "check", row.check);
        StartServer(R"({"answers": [{"status": 200}]})", row.serverKey, row.serverCheck);
        MWapCounter counter;
        for (int i = 0; i < 40; ++i)
            counter.Record(u"n");
        WaitForUploads();
        EXPECT_EQ(m_server->Written("txt").size(), row.accepted ? 1u : 0u);
        EXPECT_EQ(m_server->Requests().size(), row.accepted ? 1u : 3u);
    }
}

// The stored counts: the legacy keys are read once and deleted, then "wapcex" over them.
TEST_F(Statistics, StoredCountsSurviveARestart)
{
    const unsigned char day[4] = {0x1c, 0x25, 0, 0}; // 9500
    ASSERT_TRUE(MDataBase::GetInstance()->Write(MWapCounter::kLegacyDayKey, day, 4));
    Store(MWapCounter::kLegacyHostsKey, Fields().Int(2).Text(u"h1").Int(3).Text(u"h2").Int(4).writer);
    Store(MWapCounter::kLegacyNamesKey, Fields().Int(1).Text(u"nm").Int(5).writer);
    Store(MWapCounter::kStoreKey, Fields()
                                      .Int(999)
                                      .Triple(1001, u"", 2001) // out of range: 0
                                      .Triple(1002, u"", 7)
                                      .Triple(1003, u"h2", 10)
                                      .Triple(9999, u"unknown", 1)
                                      .Triple(1004, u"n2", 2)
                                      .Triple(404, u"", 0)
                                      .Triple(1003, u"after the end", 1)
                                      .writer);
    {
        MWapCounter counter;
        EXPECT_EQ(counter.GetDay(), 9500);
        EXPECT_EQ(counter.GetHostCount(u"h1"), 3);
        EXPECT_EQ(counter.GetHostCount(u"h2"), 10);
        EXPECT_EQ(counter.GetHostCount(u"after the end"), 0);
        EXPECT_EQ(counter.GetNameCount(u"nm"), 5);
        EXPECT_EQ(counter.GetNameCount(u"n2"), 2);
        EXPECT_EQ(counter.GetTotal(), 3 + 4 + 5 + 10 + 2);
        EXPECT_EQ(counter.GetCallCount(), 0);
        EXPECT_EQ(counter.GetMessageCount(), 7);
        for (const WCHAR* key :
             {MWapCounter::kLegacyDayKey, MWapCounter::kLegacyHostsKey, MWapCounter::kLegacyNamesKey})
            EXPECT_EQ(StoredBytes(key), "<none>");
        counter.AddCallCount(1);
    }
    EXPECT_TRUE(tovix::test::MatchesGoldenBytes(StoredBytes(MWapCounter::kStoreKey), "wapcex.bin"));
    MWapCounter again;
    EXPECT_EQ(again.GetCallCount(), 1);
    EXPECT_EQ(again.GetTotal(), 3 + 10 + 5 + 2);
    EXPECT_TRUE(Syncs().empty());
}

// NOTE: a legacy list too long to read is left as it is, and the stored record is read all the same.
TEST_F(Statistics, ALegacyListTooLongToReadIsLeftAlone)
{
    Fields tooLong;
    tooLong.Int(31);
    for (int i = 0; i < 31; ++i)
        tooLong.Text(u"h").Int(1);
    Store(MWapCounter::kLegacyHostsKey, tooLong.writer);
    Store(MWapCounter::kLegacyNamesKey, Fields().Int(1).Text(u"nm").Int(5).writer);
    Store(MWapCounter::kStoreKey, Fields().Int(999).Triple(1003, u"kept", 6).writer);
    MWapCounter counter;
    EXPECT_EQ(counter.GetHostCount(u"h"), 0);
    EXPECT_EQ(counter.GetHostCount(u"kept"), 6);
    EXPECT_EQ(counter.GetNameCount(u"nm"), 5);
    EXPECT_NE(StoredBytes(MWapCounter::kLegacyHostsKey), "<none>");
    EXPECT_EQ(StoredBytes(MWapCounter::kLegacyNamesKey), "<none>");
}

TEST_F(Statistics, ScramblingIsAnXorWithTheKeyAndTwoCheckBytes)
{
    const StatsScramble scramble = {{1, 2, 3, 4, 5, 6, 7, 8}, {0x10, 0x20}};
    const std::string text = "ABCDEFGHIJ";
    std::string expected;
    unsigned char folded = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        expected += static_cast<char>(text[i] ^ scramble.key[i % 8]);
        folded ^= static_cast<unsigned char>(text[i]);
    }
    expected += static_cast<char>(folded ^ 0x10);
    expected += static_cast<char>(folded ^ 0x20);
    EXPECT_EQ(ScrambleStatsText(text, scramble), expected);
    EXPECT_EQ(ScrambleStatsText("", scramble), std::string("\x10\x20"));
}

class StatisticsThreads : public Statistics
{
};

// Loading threads count hosts and the UI thread calls and messages while syncs take them out: every count
// arrives once, in a sync or in what is left.
TEST_F(StatisticsThreads, ConcurrentCountingLosesNoCount)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    MWapCounter counter;
    counter.Save();
    std::vector<std::thread> loaders;
    for (int thread = 0; thread < kThreads; ++thread)
    {
        loaders.emplace_back(
            [&, thread]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    CString host;
                    host.Format(u"http://h%d.test/", (thread + i) % 7);
                    counter.RecordHost(host);
                }
            });
    }
    for (int i = 0; i < 300; ++i)
        counter.AddCallCount(1);
    for (std::thread& loader : loaders)
        loader.join();
    const std::vector<std::string> syncs = Syncs();
    int hosts = 0;
    int calls = 0;
    for (const std::string& sync : syncs)
    {
        const size_t names = sync.find("<as>");
        hosts += Sum(sync.substr(0, names), std::regex("<v>([0-9]+)</v>"));
        calls += Sum(sync, std::regex("telcount=\"([0-9]+)\""));
    }
    int left = 0;
    for (int i = 0; i < 7; ++i)
    {
        CString host;
        host.Format(u"h%d.test", i);
        left += counter.GetHostCount(host);
    }
    EXPECT_EQ(hosts + left, kThreads * kEach);
    EXPECT_EQ(calls + counter.GetCallCount(), 300);
    EXPECT_EQ(syncs.size(), static_cast<size_t>(kThreads * kEach / 40));
}

} // namespace
