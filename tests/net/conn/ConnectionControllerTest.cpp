/*
 * Runs the connection controller against a simulated phone and checks which network it connects
 * to, what it answers and what it does to the shared WAP proxy setting. A test describes the
 * phone's networks, entries and proxies, installs them with UseConnections, makes its calls and
 * compares the journal of connects, releases and hang-ups. Taking the journal empties it, so tests
 * take it once to drop the preparation and again to see the effect. The idle release is driven by
 * window timer messages on a test clock. WapProxySetting is one shared instance, so the table rows
 * reset it before they connect.
 */
#include "base/thread/MAppTimerTable.h"
#include "net/conn/ConnectionController.h"

#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/conn/ConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

using tovix::conn::TakeJournal;
using Journal = std::vector<std::string>;

// A Pocket PC with the Internet, a WAP and a direct network; the first HTTP proxy entry leads to the WAP one.
tovix::conn::Connections BasePhone()
{
    tovix::conn::Connections phone;
    phone.networks = {Network(u"The Internet", IID_DestNetInternet),
                      Network(u"China Mobile WAP", kWapNetwork, {u"10.0.0.172"}),
                      Network(u"China Mobile NET", kNetNetwork)};
    phone.entries = {Gprs(u"GPRS", IID_DestNetInternet, u"internet"), Gprs(u"cmwap", kWapNetwork, u"cmwap"),
                     Gprs(u"cmnet", kNetNetwork, u"cmnet")};
    phone.proxies = {HttpProxy(kWapNetwork, u"10.0.0.172:80")};
    return phone;
}

tovix::conn::Network& NetworkOf(tovix::conn::Connections& phone, const GUID& guid)
{
    // The result refers into phone.networks and is good only until that vector grows. When no GUID
    // matches, the test is marked failed and the first network stands in, so that the caller still
    // has a reference; the list must therefore not be empty.
    for (tovix::conn::Network& network : phone.networks)
        if (network.guid == guid)
            return network;
    ADD_FAILURE() << "no such network";
    return phone.networks.front();
}

// A network that the gateway's address maps to, reached by a UNIWAP entry.
void AddGatewayNetwork(tovix::conn::Connections& phone)
{
    phone.networks.push_back(Network(u"Gateway", kGatewayNetwork, {u"10.0.0.172"}));
    phone.entries.push_back(Gprs(u"uniwap", kGatewayNetwork, u"uniwap"));
}

// Connects from outside the controller, as another program would; the handle is given back at the end.
class ExternalConnection
{
public:
    // Kept out of a constructor because ASSERT_NE needs a function returning void, and because
    // most scenarios want no outside connection and leave the handle null.
    void Establish(const GUID& network)
    {
        m_handle = ConnectFromOutside(network);
        ASSERT_NE(m_handle, nullptr);
    }
    ~ExternalConnection()
    {
        if (m_handle)
            ConnMgrReleaseConnection(m_handle, 0);
    }

private:
    HANDLE m_handle = nullptr;
};

class ConnectionControllerTest : public ConnectionFixture
{
};

TEST_F(ConnectionControllerTest, ConnectChoosesTheNetworkAsTheRulesSay)
{
    struct Scenario
    {
        ConnectionController& controller;
        kernel::TestClock& clock;
        ExternalConnection& external;
    };
    // The phone step alters BasePhone before it is installed, and the before step runs once the
    // controller exists. The value of ask goes to Connect: 1 lets it try other networks after a
    // failure, 0 does not. The answer is 2 for a connection made or taken over, 1 when the link
    // was already there and 0 when none could be had.
    struct Row
    {
        const char* rule;
        std::function<void(tovix::conn::Connections&)> phone;
        std::function<void(Scenario&)> before;
        int ask;
        bool yes; // the answer to the question whether to connect to another network
        int answer;
        int kind;
        bool use; // the WAP proxy setting's use flag afterwards
        Journal journal;
        std::vector<UINT> asked;
    };
    // The generic parameter lets one lambda fill both kinds of column, that for Connections and
    // that for Scenario.
    const auto none = [](auto&) {};
    const auto connectFirst = [](Scenario& s)
    {
        EXPECT_EQ(s.controller.Connect(1), 2);
        TakeJournal();
    };
    const auto releaseWhenIdle = [](Scenario& s)
    {
        EXPECT_EQ(s.controller.Connect(1), 2);
        // 31000 ms is just over the 30 s of idleness allowed, so the call below does release,
        // leaving the link cached. Taking the journal afterwards keeps the release out of the
        // row's expectations.
        s.clock.Advance(31000);
        s.controller.ReleaseIfIdle();
        TakeJournal();
    };
    const auto failingWap = [](tovix::conn::Connections& phone)
    { NetworkOf(phone, kWapNetwork).connects = false; };
    const Row rows[] = {
        {"nothing up, nothing chosen: the first HTTP proxy entry's network",
         none,
         none,
         1,
         true,
         2,
         ConnectionController::kKindWapProxy,
         true,
         {"connect China Mobile WAP: connected"},
         {}},
        {"up and trusted: nothing new",
         none,
         connectFirst,
         1,
         true,
         1,
         ConnectionController::kKindWapProxy,
         true,
         {},
         {}},
        {"a held connection that dropped: given back and derived afresh",
         none,
         [&](Scenario& s)
         {
             // The controller still holds the handle of a network that is now down; it has to give
             // that back, with cache 0, before it connects again.
             connectFirst(s);
             tovix::conn::DropNetwork(kWapNetwork);
         },
         1,
         true,
         2,
         ConnectionController::kKindWapProxy,
         true,
         {"release China Mobile WAP cache 0", "connect China Mobile WAP: connected"},
         {}},
        {"up from elsewhere, nothing chosen: taken as it is",
         none,
         [](Scenario& s) { s.external.Establish(kNetNetwork); },
         1,
         true,
         2,
         ConnectionController::kKindDirect,
         false,
         {},
         {}},
        {"up from elsewhere, another network chosen: hung up first",
         none,
         [](Scenario& s)
         {
             // The link that is up is not the preferred one, so it is hung up, under its entry's
             // name cmnet, before the WAP network is connected.
             s.external.Establish(kNetNetwork);
             s.controller.SetPreferredNetwork(u"CMWAP-China Mobile WAP");
         },
         1,
         true,
         2,
         ConnectionController::kKindWapProxy,
         true,
         {"hang up cmnet", "connect China Mobile WAP: connected"},
         {}},
        {"up from elsewhere, the network chosen: kept",
         none,
         [](Scenario& s)
         {
             s.external.Establish(kNetNetwork);
             s.controller.SetPreferredNetwork(u"China Mobile NET");
         },
         1,
         true,
         2,
         ConnectionController::kKindDirect,
         false,
         {},
         {}},
        {"cradled, nothing chosen: the desktop's network, direct",
         [](tovix::conn::Connections& phone)
         {
             phone.networks.push_back(Network(u"Desktop", kDesktopNetwork));
             phone.cradled = true;
             phone.desktop = kDesktopNetwork;
         },
         none,
         1,
         true,
         2,
         ConnectionController::kKindDirect,
         false,
         {"connect Desktop: connected"},
         {}},
        {"a chosen network",
         none,
         [](Scenario& s) { s.controller.SetPreferredNetwork(u"China Mobile NET"); },
         1,
         true,
         2,
         ConnectionController::kKindDirect,
         false,
         {"connect China Mobile NET: connected"},
         {}},
        {"a chosen network the phone has not: no fallback",
         none,
         [](Scenario& s) { s.controller.SetPreferredNetwork(u"Nowhere"); },
         1,
         true,
         0,
         ConnectionController::kKindNone,
         false,
         {"connect {00000000-0000-0000-0000-000000000000}: no path"},
         {}},
        {"the network fails without the fallback allowed",
         failingWap,
         none,
         0,
         true,
         0,
         ConnectionController::kKindNone,
         false,
         {"connect China Mobile WAP: failed"},
         {}},
        {"the network fails: the gateway's mapped networks in turn",
         [&](tovix::conn::Connections& phone)
         {
             // The journal names the WAP network twice because the first attempt is at the network
             // derived from the proxy entry, and the search by the gateway's address then meets
             // the same network again before it comes to Gateway.
             failingWap(phone);
             AddGatewayNetwork(phone);
         },
         none,
         1,
         true,
         2,
         ConnectionController::kKindWapProxy,
         true,
         {"connect China Mobile WAP: failed", "connect China Mobile WAP: failed",
          "connect Gateway: connected"},
         {}},
        {"nothing connects: 0, the gateway set, a direct network asked about once",
         [](tovix::conn::Connections& phone)
         {
             // With everything down, the journal shows three stages: the derived network, the one
             // mapped to the gateway's address, and a last round that tries WAP once more and
             // then, after a yes, NET. The answer is 0 and the kind none, yet the use flag is left
             // true.
             for (tovix::conn::Network& network : phone.networks)
                 network.connects = false;
         },
         none,
         1,
         true,
         0,
         ConnectionController::kKindNone,
         true,
         {"connect China Mobile WAP: failed", "connect China Mobile WAP: failed",
          "connect China Mobile WAP: failed", "connect China Mobile NET: failed"},
         {WindowCommand::kAskOtherNetwork}},
        {"a direct network refused once is passed over without asking again",
         [&](tovix::conn::Connections& phone)
         {
             // The added network maps no address, so the gateway search passes it by; its APN
             // CMNET marks it as direct. After the one refusal neither it nor China Mobile NET is
             // tried, while the WAP network still gets its third attempt.
             failingWap(phone);
             phone.networks.push_back(Network(u"China Mobile NET 2", kGatewayNetwork));
             phone.entries.push_back(Gprs(u"cmnet2", kGatewayNetwork, u"CMNET"));
         },
         none,
         1,
         false,
         0,
         ConnectionController::kKindNone,
         true,
         {"connect China Mobile WAP: failed", "connect China Mobile WAP: failed",
          "connect China Mobile WAP: failed"},
         {WindowCommand::kAskOtherNetwork}},
        {"after the first idle release a connect answers 1",
         none,
         releaseWhenIdle,
         1,
         true,
         1,
         ConnectionController::kKindWapProxy,
         true,
         {},
         {}},
        {"after the first idle release the fallback still answers 2",
         none,
         [&](Scenario& s)
         {
             // The link has been released when the phone beneath the controller is exchanged for
             // one whose WAP network fails. Connect then has to go through the fallback, which
             // answers 2, where the row before found the cached link and got 1.
             releaseWhenIdle(s);
             tovix::conn::Connections phone = BasePhone();
             failingWap(phone);
             AddGatewayNetwork(phone);
             tovix::conn::UseConnections(phone);
         },
         1,
         true,
         2,
         ConnectionController::kKindWapProxy,
         true,
         {"connect China Mobile WAP: failed", "connect China Mobile WAP: failed",
          "connect Gateway: connected"},
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rule);
        tovix::conn::Connections phone = BasePhone();
        row.phone(phone);
        tovix::conn::UseConnections(phone);
        // Cleared because the setting outlives the row: a true left by the row before would
        // satisfy a row that expects Connect to set it.
        WapProxySetting::GetInstance().SetUse(false);
        kernel::TestClock clock;
        kernel::ScopedClock use(clock);
        ExternalConnection external;
        ConnectionController controller;
        Scenario scenario{controller, clock, external};
        row.before(scenario);
        // What the preparation connected or asked is dropped here, so the comparisons below cover
        // the one Connect.
        TakeJournal();
        TakeCommands();
        yesToOtherNetwork = row.yes;
        EXPECT_EQ(controller.Connect(row.ask), row.answer);
        EXPECT_EQ(controller.GetKind(), row.kind);
        EXPECT_EQ(WapProxySetting::GetInstance().GetUse(), row.use);
        EXPECT_EQ(TakeJournal(), row.journal);
        EXPECT_EQ(TakeCommands(), row.asked);
    }
}

TEST_F(ConnectionControllerTest, TheCarrierDecidesBetweenTheGatewayAndDirect)
{
    // 8099 differs from the ports in the proxy entries, 80 and 8080, so a match shows that the
    // port comes from the profile.
    ASSERT_TRUE(tovix::profile::SetString("gateway", "port", "8099"));
    struct Row
    {
        const char* name;
        tovix::conn::Entry entry;
        const char16_t* proxy; // the HTTP proxy entry's server; null: disabled
        bool use;
        const char* host;
        int port;
    };
    const Row rows[] = {
        {"CMNET", Gprs(u"e", kWapNetwork, u"cmnet"), u"10.0.0.172:80", false, "10.0.0.172", 8099},
        {"UNINET", Gprs(u"e", kWapNetwork, u"UNINET"), u"10.0.0.172:80", false, "10.0.0.172", 8099},
        {"CTNET by its user name", DialUp(u"e", kWapNetwork, u"CTNET@MYCDMA.CN"), u"", false, "10.0.0.172",
         8099},
        {"CTNET by CARD", DialUp(u"e", kWapNetwork, u"card"), u"", false, "10.0.0.172", 8099},
        {"CTWAP: the CDMA gateway", DialUp(u"e", kWapNetwork, u"ctwap@mycdma.cn"), u"", true, "10.0.0.200",
         8099},
        {"CTWAP by WAP", DialUp(u"e", kWapNetwork, u"wap"), u"", true, "10.0.0.200", 8099},
        {"CMWAP: the default gateway", Gprs(u"e", kWapNetwork, u"cmwap"), u"1.2.3.4:80", true, "10.0.0.172",
         8099},
        {"UNIWAP", Gprs(u"e", kWapNetwork, u"uniwap"), u"", true, "10.0.0.172", 8099},
        {"another APN, a dotted proxy: its host on the gateway port", Gprs(u"e", kWapNetwork, u"web"),
         u"10.1.2.3:8080", true, "10.1.2.3", 8099},
        {"another APN, a dotted proxy of 15 characters", Gprs(u"e", kWapNetwork, u"web"),
         u"100.101.102.103:80", true, "100.101.102.103", 8099},
        {"another APN, a dotted proxy longer than 15 characters: the default gateway",
         Gprs(u"e", kWapNetwork, u"web"), u"1000.101.102.103:80", true, "10.0.0.172", 8099},
        {"another APN, a named proxy: direct", Gprs(u"e", kWapNetwork, u"web"), u"proxy.example:8080", false,
         "10.0.0.172", 8099},
        {"another APN, a proxy without a port: the default gateway", Gprs(u"e", kWapNetwork, u"web"),
         u"10.1.2.3", true, "10.0.0.172", 8099},
        {"another APN, a colon only at the start: the default gateway", Gprs(u"e", kWapNetwork, u"web"),
         u":8080", true, "10.0.0.172", 8099},
        {"another APN, a disabled proxy: direct", Gprs(u"e", kWapNetwork, u"web"), nullptr, false,
         "10.0.0.172", 8099},
        {"another APN, no proxy: direct", Gprs(u"e", kWapNetwork, u"web"), u"", false, "10.0.0.172", 8099},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tovix::conn::Connections phone;
        phone.networks = {Network(u"Carrier", kWapNetwork)};
        phone.entries = {row.entry};
        phone.proxies = {HttpProxy(kWapNetwork, row.proxy ? row.proxy : u"")};
        phone.proxies[0].enabled = row.proxy != nullptr;
        if (!row.proxy)
            phone.proxies.push_back(HttpProxy(kNetNetwork, u"")); // the default is found by the enabled one
        // The last proxy entry is the sole one, or the one added above when the first is disabled.
        // Either way an enabled entry now starts from the only network this phone has, and Connect
        // can find it.
        phone.proxies.back().source = kWapNetwork;
        tovix::conn::UseConnections(phone);
        WapProxySetting::GetInstance().SetHost(nullptr);
        WapProxySetting::GetInstance().SetUse(!row.use);
        ConnectionController controller;
        ASSERT_EQ(controller.Connect(1), 2);
        const WapProxySetting& setting = WapProxySetting::GetInstance();
        EXPECT_EQ(setting.GetUse(), row.use);
        EXPECT_EQ(setting.GetHost(), row.host);
        EXPECT_EQ(setting.GetPort(), row.port);
        EXPECT_EQ(controller.GetKind(),
                  row.use ? ConnectionController::kKindWapProxy : ConnectionController::kKindDirect);
    }
}

TEST_F(ConnectionControllerTest, ThePreferredNetworkIsThePartAfterTheFirstDash)
{
    struct Row
    {
        const char16_t* label;
        const char16_t* chosen;
    };
    // A dash at the very start does not split, so -leading stays whole. System and the empty label
    // both mean no choice, and since the controller is shared by the rows, System also has to
    // erase the name left by the row before.
    const Row rows[] = {
        {u"CMWAP-China Mobile WAP", u"China Mobile WAP"},
        {u"a-b-c", u"b-c"},
        {u"-leading", u"-leading"},
        {u"plain", u"plain"},
        {u"System", u""},
        {u"", u""},
    };
    ConnectionController controller;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::u16string(row.label)));
        controller.SetPreferredNetwork(row.label);
        EXPECT_EQ(controller.GetChosenNetwork(), CString(row.chosen));
    }
}

TEST_F(ConnectionControllerTest, TheChoicesAndTheCarrierLabelNameTheCellularEntries)
{
    tovix::conn::UseConnections(BasePhone());
    ConnectionController controller;
    std::vector<CString> choices;
    // The empty choice comes first. The entry with the APN internet is left out; the others are
    // labelled with the APN in capitals, a dash and the network's name, the form that
    // SetPreferredNetwork splits.
    controller.ListNetworkChoices(choices);
    EXPECT_EQ(choices, (std::vector<CString>{u"", u"CMWAP-China Mobile WAP", u"CMNET-China Mobile NET"}));

    // Filled beforehand to show that the label is emptied when nothing is connected, and not
    // merely left alone.
    CString label = u"stale";
    controller.GetCarrierEntryLabel(label);
    EXPECT_EQ(label, u"");
    ASSERT_EQ(controller.Connect(1), 2);
    controller.GetCarrierEntryLabel(label);
    EXPECT_EQ(label, u"CMWAP-China Mobile WAP");
}

TEST_F(ConnectionControllerTest, AWapEntryIsMadeUnderTheFirstNameNoOtherEntryHolds)
{
    struct Row
    {
        const char* name;
        std::vector<std::u16string> taken; // networks there before, not the program's own
        bool ownWap;                       // "wap" is there, made by the program
        const char16_t* label;
        const char16_t* network;
    };
    // The names tried are wap, wap1, wap2 and wap3. A name also counts as held when it is part of
    // a longer one: "my wap1" blocks wap1, so the third row ends at wap3. When all four are held,
    // wap3 is used all the same.
    const Row rows[] = {
        {"free", {}, false, u"CMWAP-wap", u"wap"},
        {"taken once", {u"wap"}, false, u"CMWAP-wap1", u"wap1"},
        {"taken three times", {u"wap", u"my wap1", u"wap2"}, false, u"CMWAP-wap3", u"wap3"},
        {"all taken: the last name", {u"wap", u"wap1", u"wap2", u"wap3"}, false, u"CMWAP-wap3", u"wap3"},
        {"the program's own", {}, true, u"CMWAP-wap", u"wap"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tovix::conn::Connections phone;
        std::uint8_t last = 0x10;
        for (const std::u16string& taken : row.taken)
            phone.networks.push_back(Network(taken.c_str(), {0x1234, 0, 0, {0, 0, 0, 0, 0, 0, 0, last++}}));
        // The program's own network is known by this GUID and not by its name, so wap is used
        // again here, whereas in the second row the same name under another GUID leads on to wap1.
        if (row.ownWap)
            phone.networks.push_back(Network(
                u"wap", {0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x58}}));
        tovix::conn::UseConnections(phone);
        ConnectionController controller;
        CString label;
        EXPECT_TRUE(controller.ProvisionWapEntry(label));
        EXPECT_EQ(label, CString(row.label));
        std::vector<CString> choices;
        controller.ListNetworkChoices(choices);
        EXPECT_EQ(choices.back(), CString(u"CMWAP-") + row.network);
    }
}

// Drives the application timer table from the view's window timers, its idle-release timer to a controller.
class IdleReleaseTest : public ConnectionFixture
{
protected:
    void SetUp() override
    {
        ConnectionFixture::SetUp();
        tovix::conn::UseConnections(BasePhone());
    }

    // With the test's clock in place: the window timer counts on it.
    void ArmTimer()
    {
        // The callback captures nothing and reaches the controller through this static pointer, so
        // the pointer must be set before a timer can fire.
        s_controller = &m_controller;
        MAppTimerTable& timers = MAppTimerTable::GetInstance();
        timers.SetDefaultCallback(
            [](INT_PTR id, UINT, INT_PTR)
            {
                if (id == AppTimer::kReleaseIdle)
                    s_controller->ReleaseIfIdle();
                return 1;
            });
        ASSERT_TRUE(timers.SetTimer(AppTimer::kReleaseIdle, 3000, 0));
    }

    // The timer table is a single instance that outlives the fixture, so the timer and the
    // callback are removed here, while m_controller still exists; members are destroyed only after
    // TearDown.
    void TearDown() override
    {
        MAppTimerTable::GetInstance().KillTimer(AppTimer::kReleaseIdle);
        MAppTimerTable::GetInstance().SetDefaultCallback(nullptr);
        ConnectionFixture::TearDown();
    }

    // Lets the seconds pass on the test clock, three at a time, running the timers due.
    void RunTimers(kernel::TestClock& clock, int seconds)
    {
        // Seconds that are no multiple of three are rounded up: 10 would advance 12. The step
        // equals the timer's period of 3000 ms, so each step makes it due once, and the inner loop
        // empties the message queue before time moves on.
        for (int elapsed = 0; elapsed < seconds; elapsed += 3)
        {
            clock.Advance(3000);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
    }

    static inline ConnectionController* s_controller = nullptr;
    ConnectionController m_controller;
};

TEST_F(IdleReleaseTest, TheUiTimerReleasesTheConnectionAfterThirtyIdleSeconds)
{
    kernel::TestClock clock;
    kernel::ScopedClock use(clock);
    ArmTimer();
    ASSERT_EQ(m_controller.Connect(1), 2);
    TakeJournal();
    // Ten ticks bring the idle time to exactly 30 s, which is not yet enough; the eleventh, at 33
    // s, releases. The link stays cached after that, which is why the connect at the end, 93 s in,
    // answers 1.
    RunTimers(clock, 30);
    EXPECT_TRUE(TakeJournal().empty());
    RunTimers(clock, 3);
    EXPECT_EQ(TakeJournal(), Journal{"release China Mobile WAP cache 1200"});
    RunTimers(clock, 60);
    EXPECT_TRUE(TakeJournal().empty()); // nothing is held any more

    // The next request re-derives the connection and finds the link the release left cached.
    EXPECT_EQ(m_controller.Connect(1), 1);
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(IdleReleaseTest, TheTurnOfTheMonthCountsAsIdle)
{
    // Ten seconds before February.
    kernel::TestClock clock(0, std::chrono::system_clock::time_point{std::chrono::seconds{1769903990}});
    kernel::ScopedClock use(clock);
    ArmTimer();
    ASSERT_EQ(m_controller.Connect(1), 2);
    TakeJournal();
    // At 9 s it is still January. The tick at 12 s falls two seconds into February and the release
    // comes then, 21 s before the ordinary one at 33 s.
    RunTimers(clock, 9);
    EXPECT_TRUE(TakeJournal().empty());
    RunTimers(clock, 3);
    EXPECT_EQ(TakeJournal(), Journal{"release China Mobile WAP cache 1200"});
}

// A profile without the gateways' keys (made by hand, or of an older version) keeps the default profile's
// gateways, on this machine: no carrier's address.
TEST(WapProxySettingTest, WithoutTheProfilesKeysTheGatewaysAreTheDefaultProfiles)
{
    // An empty folder gives the default profile. Its gateways are read before the second profile
    // is opened, because the getters answer for the profile open at the time.
    const TempDir fresh;
    ASSERT_TRUE(tovix::profile::OpenDevice(fresh.Path()));
    const std::string host = WapProxySetting::GetDefaultHost();
    const std::string cdmaHost = WapProxySetting::GetCdmaHost();
    const int port = WapProxySetting::GetDefaultPort();
    const TempDir bare;
    ASSERT_TRUE(WriteFileBytes(bare.File("profile.ini"), "[device]\nplatform=PocketPC\n"));
    ASSERT_TRUE(tovix::profile::OpenDevice(bare.Path()));

    EXPECT_EQ(WapProxySetting::GetDefaultHost(), host);
    EXPECT_EQ(WapProxySetting::GetCdmaHost(), cdmaHost);
    EXPECT_EQ(WapProxySetting::GetDefaultPort(), port);
}

} // namespace
} // namespace tovix::test
