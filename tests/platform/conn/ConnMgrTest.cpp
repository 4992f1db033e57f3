/*
 * Runs the connection manager and RAS calls against a scripted phone. A test takes the default
 * phone or installs its own networks and entries with UseConnections, connects through Establish,
 * and compares results, statuses, active RAS entries, registry values and the journal of what was
 * done. TakeJournal returns the journal and empties it, so its calls mark where one check ends and
 * the next begins. Slow connects and cache times run on a TestClock; a connect that waits there
 * needs its own thread while the test advances the time. Handles obtained keep a network up until
 * they are released or the link is lost.
 */
#include "platform/conn/ConnMgr.h"
#include "platform/conn/Ras.h"

#include "platform/conn/detail/PhoneConnections.h"
#include "platform/kernel/Guid.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/Registry.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/ScriptedConnections.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::conn::TakeJournal;
using tovix::test::Gprs;
using tovix::test::Network;

// The profile test spells this id out as text, and the two must stay equal.
constexpr GUID kWap = {0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x58}};
// Differs from kWap in the last byte alone, so only a comparison of whole ids tells them apart.
constexpr GUID kWork = {0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x57}};
// The connecting test leaves this id out of its networks and expects its text form in the journal,
// so a change here must be made there too.
constexpr GUID kElsewhere = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};

std::u16string GuidText(const GUID& guid)
{
    // The text form has 38 characters with its braces, so 40 leaves room for the closing null.
    WCHAR text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

// A text value of HKEY_LOCAL_MACHINE (or another root), or "<missing>".
std::u16string RegistryText(const std::u16string& path, const char16_t* name, HKEY root = HKEY_LOCAL_MACHINE)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return u"<missing>";
    // The zeros end the text even when the stored value lacks its own null, provided it is shorter
    // than the buffer.
    WCHAR value[128] = {};
    DWORD size = sizeof value;
    const LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    // A missing value and one too long for the buffer both give "<missing>", as does a key that
    // does not open.
    return result == ERROR_SUCCESS ? value : u"<missing>";
}

// The outcome of one connect. The handle is null when it failed; otherwise the test that holds it
// releases it.
struct Connected
{
    HRESULT result;
    HANDLE handle;
    DWORD status;
};

// Blocks until the network is up, has failed or the time-out in milliseconds has run out. The
// default of 30000 is also the waiting time that the row "slower than the time-out" expects.
Connected Establish(const GUID& network, DWORD timeout = 30000)
{
    CONNMGR_CONNECTIONINFO info = {};
    info.cbSize = sizeof info;
    // Declares that guidDestNet is filled in. Without this flag the request names no network and
    // is refused with E_INVALIDARG, as the connecting test shows.
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.guidDestNet = network;
    Connected connected = {E_FAIL, nullptr, 0};
    connected.result = ConnMgrEstablishConnectionSync(&info, &connected.handle, timeout, &connected.status);
    return connected;
}

// A failing call is reported as a test failure and does not stop the test; the status returned is
// then the initial 0, unless the call wrote one.
DWORD Status(HANDLE handle)
{
    DWORD status = 0;
    EXPECT_EQ(ConnMgrConnectionStatus(handle, &status), S_OK);
    return status;
}

// The entry names of the active RAS connections.
std::vector<std::u16string> ActiveEntries(std::vector<HRASCONN>* handles = nullptr)
{
    RASCONN connections[4] = {};
    // RAS reads the structure size from the first element only, to check which layout the caller
    // uses.
    connections[0].dwSize = sizeof(RASCONN);
    // In bytes, not elements: there is room for four connections, and more would make the call
    // fail.
    DWORD bytes = sizeof connections;
    DWORD count = 0;
    EXPECT_EQ(RasEnumConnections(connections, &bytes, &count), 0u);
    std::vector<std::u16string> names;
    for (DWORD i = 0; i < count; ++i)
    {
        names.push_back(connections[i].szEntryName);
        // Handles are appended in the order of the names, so with an empty vector handles[i]
        // belongs to names[i].
        if (handles)
            handles->push_back(connections[i].hrasconn);
    }
    return names;
}

class Connections : public tovix::test::DeviceFolderTest
{
};

class ConnectionManager : public tovix::test::DeviceFolderTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the device folder first; then the journal is emptied, so that
        // lines left by an earlier test cannot appear in this one.
        DeviceFolderTest::SetUp();
        TakeJournal();
    }
};

class ConnectionManagerThreads : public ConnectionManager
{
};

// Nothing is scripted here, so the values are those a device folder starts with. The network's id
// has to agree in the enumeration, the destination key, the GPRS connection and the proxy key.
TEST_F(Connections, TheDefaultPhoneHasOneNetworkReachedByGprsAndKeepsItsRegistryKeys)
{
    CONNMGR_DESTINATION_INFO destination = {};
    ASSERT_EQ(ConnMgrEnumDestinations(0, &destination), S_OK);
    EXPECT_EQ(std::u16string(destination.szDescription), u"The Internet");
    EXPECT_EQ(destination.guid, IID_DestNetInternet);
    // The first index past the last network fails, which is how a caller finds the end.
    EXPECT_EQ(ConnMgrEnumDestinations(1, &destination), E_FAIL);

    const std::u16string internet = GuidText(IID_DestNetInternet);
    EXPECT_EQ(internet, u"{436EF144-B4FB-4863-A041-8F905A62C572}");
    EXPECT_EQ(RegistryText(u"COMM\\ConnMgr\\Destinations\\The Internet", u"DestId"), internet);
    EXPECT_EQ(
        RegistryText(u"COMM\\ConnMgr\\Providers\\{7C4B7A38-5FF7-4bc1-80F6-5DA7870BB1AA}\\Connections\\GPRS",
                     u"DestId"),
        internet);
    const std::u16string proxy =
        u"COMM\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}\\HTTP-" + internet;
    EXPECT_EQ(RegistryText(proxy, u"SrcId"), internet);
    // The line above read SrcId from the same key, so it is the value Proxy that is missing, not
    // the key.
    EXPECT_EQ(RegistryText(proxy, u"Proxy"), u"<missing>");

    HKEY settings = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                            u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0, KEY_READ,
                            &settings),
              ERROR_SUCCESS);
    // This value holds the raw bytes of the id, unlike the DestId values above, which hold its
    // text.
    GUID external = {};
    DWORD size = sizeof external;
    EXPECT_EQ(RegQueryValueExW(settings, u"ConnMgrExternalPath", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(&external), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(external, IID_DestNetInternet);
    RegCloseKey(settings);

    const Connected connected = Establish(IID_DestNetInternet);
    EXPECT_EQ(connected.result, S_OK);
    EXPECT_EQ(connected.status, CONNMGR_STATUS_CONNECTED);
    EXPECT_EQ(ActiveEntries(), std::vector<std::u16string>{u"GPRS"});
    // With a cache time of 0 the last release takes the link down at once, so the entry is gone on
    // the next line.
    EXPECT_EQ(ConnMgrReleaseConnection(connected.handle, 0), S_OK);
    EXPECT_TRUE(ActiveEntries().empty());
}

// The same profile is read under two OS versions, each in its own new device folder. The version
// only moves the base key: 4 puts the keys under SOFTWARE, 5 under COMM. The values read are the
// same.
TEST(ConnectionProfiles, TheProfileGivesTheConnectionsAndTheOsVersionTheirKeys)
{
    struct Row
    {
        const char* osMajor;
        const char16_t* base;
    };
    for (const Row& row : {Row{"4", u"SOFTWARE\\Microsoft\\ConnMgr"}, Row{"5", u"COMM\\ConnMgr"}})
    {
        SCOPED_TRACE(row.osMajor);
        tovix::test::TempDir device;
        ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
        ASSERT_TRUE(tovix::profile::SetString("device", "os_major", row.osMajor));
        const std::string wap = "{11D06580-C364-55EC-9421-6ACF34129C58}";
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"network1", "China Mobile WAP, guid=" + wap + ", connect=no, delay=2500, map=10.0.0.172 *"},
                 {"entry1", "cmwap, network=" + wap + ", apn=CMWAP, type=2"},
                 {"entry2", "ctwap, network=" + wap +
                                ", kind=dialup, phone=#777, user=ctwap@mycdma.cn, "
                                "password=secret, enabled=0"},
                 {"proxy1",
                  "WAP-1, source=" + wap + ", destination=" + wap + ", server=10.0.0.172:9201, type=2"},
                 {"adapters", "WWAN1, WLAN1"},
                 {"connected", "WLAN1"},
                 {"detailed_status", "no"},
                 {"cradled", "yes"},
                 {"desktop", wap}})
            ASSERT_TRUE(tovix::profile::SetString("connections", key, value));

        const tovix::conn::Connections read = tovix::conn::CurrentConnections();
        ASSERT_EQ(read.networks.size(), 1u);
        EXPECT_EQ(read.networks[0].description, u"China Mobile WAP");
        EXPECT_EQ(read.networks[0].guid, kWap);
        // From connect=no: the network exists, but attempts to reach it are to fail.
        EXPECT_FALSE(read.networks[0].connects);
        EXPECT_EQ(read.networks[0].delay, 2500u);
        EXPECT_EQ(read.networks[0].mapped, (std::vector<std::u16string>{u"10.0.0.172", u"*"}));
        ASSERT_EQ(read.entries.size(), 2u);
        EXPECT_EQ(read.entries[0].apn, u"CMWAP");
        EXPECT_EQ(read.entries[0].type, 2);
        EXPECT_EQ(read.entries[1].kind, tovix::conn::EntryKind::DialUp);
        EXPECT_EQ(read.entries[1].user, u"ctwap@mycdma.cn");
        EXPECT_FALSE(read.entries[1].enabled);
        ASSERT_EQ(read.adapters.size(), 2u);
        // WWAN1 is missing from the connected list, whereas WLAN1 is in both.
        EXPECT_FALSE(read.adapters[0].connected);
        EXPECT_TRUE(read.adapters[1].connected);
        EXPECT_FALSE(read.detailedStatus);
        EXPECT_TRUE(read.cradled);

        const std::u16string base = row.base;
        EXPECT_EQ(RegistryText(base + u"\\Destinations\\China Mobile WAP", u"DestId"), GuidText(kWap));
        // The proxy's name becomes the key and its server, with the port, the Proxy value.
        EXPECT_EQ(
            RegistryText(base + u"\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}\\WAP-1", u"Proxy"),
            u"10.0.0.172:9201");
        EXPECT_EQ(
            RegistryText(base + u"\\Providers\\{f792e23c-dc19-4668-9be4-f8688b4c18d6}\\CurrentDTPTNetwork",
                         u"DestId"),
            GuidText(kWap));
    }
}

// Each row scripts one network, connects in a thread and states the outcome, the time spent
// waiting and the journal line. The thread is needed because a delayed connect blocks until this
// test moves the clock.
TEST_F(ConnectionManager, ConnectingAnswersAsTheNetworkIsScriptedOnTheKernelClock)
{
    struct Row
    {
        const char* name;
        bool known;
        bool connects;
        DWORD delay;
        HRESULT result;
        DWORD status;
        ULONGLONG waited;
        const char* journal;
    };
    // The time waited is the shorter of delay and time-out: a delay of 5000 connects after 5000
    // ms, while 40000 gives up at 30000 with the status still waiting. The unknown network has no
    // name to log, so its journal line shows the id.
    const Row rows[] = {
        {"at once", true, true, 0, S_OK, CONNMGR_STATUS_CONNECTED, 0, "connect WAP: connected"},
        {"refused", true, false, 0, E_FAIL, CONNMGR_STATUS_CONNECTIONFAILED, 0, "connect WAP: failed"},
        {"slow", true, true, 5000, S_OK, CONNMGR_STATUS_CONNECTED, 5000, "connect WAP: connected"},
        {"slower than the time-out", true, true, 40000, E_FAIL, CONNMGR_STATUS_WAITINGCONNECTION, 30000,
         "connect WAP: timed out"},
        {"unknown", false, true, 0, E_FAIL, CONNMGR_STATUS_NOPATHTODESTINATION, 0,
         "connect {00000001-0002-0003-0405-060708090A0B}: no path"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tovix::conn::Connections connections;
        connections.networks.push_back(Network(u"WAP", kWap));
        connections.networks[0].connects = row.connects;
        connections.networks[0].delay = row.delay;
        tovix::conn::UseConnections(connections);
        tovix::kernel::TestClock clock;
        tovix::kernel::ScopedClock use(clock);
        Connected connected = {};
        std::thread connecting([&] { connected = Establish(row.known ? kWap : kElsewhere); });
        // Rows that wait for nothing leave the clock alone; a connect that blocked there by
        // mistake would never return from the join.
        if (row.waited > 0)
        {
            // The thread must be waiting before the clock moves. Otherwise its wait would start at
            // the later time, and no further advance would end it.
            ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
            // Stops one millisecond short and then takes the last one: for 5000, first to 4999,
            // then to 5000.
            clock.Advance(static_cast<DWORD>(row.waited - 1));
            clock.Advance(1);
        }
        connecting.join();
        EXPECT_EQ(connected.result, row.result);
        EXPECT_EQ(connected.status, row.status);
        EXPECT_EQ(connected.handle != nullptr, row.result == S_OK);
        EXPECT_EQ(clock.Ticks(), row.waited);
        EXPECT_EQ(TakeJournal(), std::vector<std::string>{row.journal});
        if (connected.handle)
            ConnMgrReleaseConnection(connected.handle, 0);
        // Discards the line of the release, so the next row finds only its own.
        TakeJournal();
    }

    // The flags stay 0, so no destination is named and the call is refused before any network is
    // looked for.
    CONNMGR_CONNECTIONINFO noNetwork = {};
    noNetwork.cbSize = sizeof noNetwork;
    HANDLE handle = nullptr;
    EXPECT_EQ(ConnMgrEstablishConnectionSync(&noNetwork, &handle, 1000, nullptr), E_INVALIDARG);
}

// Handles to one network share a link. A cache time counts only from the release that leaves no
// handle, and a connect within that time takes the link over and ends the countdown.
TEST_F(ConnectionManager, ANetworkStaysUpForTheCacheTimeOfItsLastRelease)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use(clock);
    const Connected first = Establish(IID_DestNetInternet);
    const Connected second = Establish(IID_DestNetInternet);
    ASSERT_EQ(second.result, S_OK);
    EXPECT_NE(first.handle, second.handle);
    // A cache time of 0 would close the link at once, but the second handle still holds it.
    EXPECT_EQ(ConnMgrReleaseConnection(first.handle, 0), S_OK);
    EXPECT_EQ(Status(second.handle), CONNMGR_STATUS_CONNECTED);
    // The cache time is in seconds and the clock in milliseconds, so 1200 lasts 1200000 ticks.
    EXPECT_EQ(ConnMgrReleaseConnection(second.handle, 1200), S_OK);
    // The handle ended with its first release. This refused call leaves no line in the journal
    // below.
    EXPECT_EQ(ConnMgrReleaseConnection(second.handle, 0), E_INVALIDARG);
    // One millisecond before the cache time ends, so the link is still up.
    clock.Advance(1199999);
    EXPECT_EQ(ActiveEntries().size(), 1u);
    const Connected cached = Establish(IID_DestNetInternet); // takes the cached link without connecting
    EXPECT_EQ(Status(cached.handle), CONNMGR_STATUS_CONNECTED);
    ConnMgrReleaseConnection(cached.handle, 1200);
    // The last release began a new full period, and this advance reaches exactly its end.
    clock.Advance(1200000);
    EXPECT_TRUE(ActiveEntries().empty());
    // One connect line for three connects: the second and the cached one found the link already
    // up.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{
                                 "connect The Internet: connected", "release The Internet cache 0",
                                 "release The Internet cache 1200", "release The Internet cache 1200"}));
}

// Ends the link in two ways, through RAS and by losing the network, while connection handles are
// still held. The handles stay valid and report the disconnect.
TEST_F(ConnectionManager, AHangUpOrALostLinkLeavesTheHandlesDisconnected)
{
    const Connected held = Establish(IID_DestNetInternet);
    std::vector<HRASCONN> ras;
    ASSERT_EQ(ActiveEntries(&ras), std::vector<std::u16string>{u"GPRS"});
    EXPECT_EQ(RasHangUp(ras[0]), 0u);
    EXPECT_EQ(Status(held.handle), CONNMGR_STATUS_DISCONNECTED);
    // The hang-up also ended the RAS handle, so it cannot be used twice.
    EXPECT_EQ(RasHangUp(ras[0]), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    const Connected again = Establish(IID_DestNetInternet);
    // The older handle was never released. Its status follows the network, so the new connect
    // makes it connected again.
    EXPECT_EQ(Status(held.handle), CONNMGR_STATUS_CONNECTED);
    EXPECT_TRUE(tovix::conn::DropNetwork(IID_DestNetInternet));
    EXPECT_EQ(Status(again.handle), CONNMGR_STATUS_DISCONNECTED);
    EXPECT_TRUE(ActiveEntries().empty());
    EXPECT_FALSE(tovix::conn::DropNetwork(kElsewhere));
    // The hang-up is logged, but the loss through DropNetwork adds no line, nor does the attempt
    // on an unknown network.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"connect The Internet: connected", "hang up GPRS",
                                                       "connect The Internet: connected"}));
    ConnMgrReleaseConnection(held.handle, 0);
    ConnMgrReleaseConnection(again.handle, 0);
}

TEST_F(ConnectionManager, MappingWalksTheNetworksThatMapTheHostFromTheIndexOn)
{
    tovix::conn::Connections connections;
    // The order matters, as the index counts through this list. "Any" takes every host and stands
    // before "Work", so "Work" is found only by a search that starts behind it. "None" maps
    // nothing.
    connections.networks = {Network(u"WAP", kWap, {u"10.0.0.172"}),
                            Network(u"Any", IID_DestNetInternet, {u"*"}),
                            Network(u"Work", kWork, {u"wap.example"}), Network(u"None", kElsewhere)};
    tovix::conn::UseConnections(connections);
    struct Row
    {
        const char16_t* url;
        DWORD from;
        const GUID* found; // null: none
        DWORD index;
    };
    const Row rows[] = {
        {u"10.0.0.172", 0, &kWap, 0},
        {u"10.0.0.172", 1, &IID_DestNetInternet, 1},
        {u"10.0.0.172", 2, nullptr, 0},
        {u"http://WAP.example:8080/page", 0, &IID_DestNetInternet, 1},
        {u"http://WAP.example:8080/page", 2, &kWork, 2},
        {u"wap.example", 3, nullptr, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::u16string(row.url)) + " from " + std::to_string(row.from));
        GUID network = GUID_NULL;
        // Goes in as the place to start and comes back as the place of the match. To continue a
        // walk, a caller passes the index found plus 1.
        DWORD index = row.from;
        const HRESULT result = ConnMgrMapURL(row.url, &network, &index);
        EXPECT_EQ(result, row.found ? S_OK : E_FAIL);
        // Without a match, the network and index are not checked, so the 0 in those rows carries
        // no meaning.
        if (row.found)
        {
            EXPECT_EQ(network, *row.found);
            EXPECT_EQ(index, row.index);
        }
    }
}

TEST_F(ConnectionManager, CellcoreListsTheCellularConnectionsWhenTheDeviceHasIt)
{
    tovix::conn::Connections connections;
    connections.networks = {Network(u"WAP", kWap), Network(u"The Internet", IID_DestNetInternet)};
    // Two entries lead to the same network. Connecting it brings up the first one only, so
    // "cmnet2" is listed as down.
    connections.entries = {Gprs(u"cmwap", kWap, u"CMWAP"), Gprs(u"cmnet", IID_DestNetInternet, u"CMNET"),
                           Gprs(u"cmnet2", IID_DestNetInternet, u"CMNET")};
    tovix::conn::UseConnections(connections);
    const Connected held = Establish(IID_DestNetInternet);

    HMODULE cellcore = LoadLibraryW(u"cellcore.dll");
    ASSERT_NE(cellcore, nullptr);
    const auto query = reinterpret_cast<PFN_ConnMgrQueryDetailedStatus>(
        GetProcAddressW(cellcore, u"ConnMgrQueryDetailedStatus"));
    ASSERT_NE(query, nullptr);
    DWORD size = 0;
    // A call without a buffer fails on purpose and reports the number of bytes needed.
    ASSERT_EQ(query(nullptr, &size), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    // Elements of the structure's type give the buffer the right alignment. The division drops a
    // remainder, so one more element makes sure that at least size bytes fit.
    std::vector<CONNMGR_CONNECTION_DETAILED_STATUS> buffer(size / sizeof(CONNMGR_CONNECTION_DETAILED_STATUS) +
                                                           1);
    // One byte too few must be refused. The separate variable keeps size unchanged for the call
    // that succeeds.
    DWORD small = size - 1;
    EXPECT_EQ(query(buffer.data(), &small), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_EQ(query(buffer.data(), &size), S_OK);
    std::vector<std::string> listed;
    // The records are linked by pointers, with null after the last, so they are followed through
    // pNext and not by index.
    for (const CONNMGR_CONNECTION_DETAILED_STATUS* status = buffer.data(); status; status = status->pNext)
    {
        EXPECT_EQ(status->dwType, CM_CONNTYPE_CELLULAR);
        std::string line(std::u16string_view(status->szDescription).begin(),
                         std::u16string_view(status->szDescription).end());
        listed.push_back(line + (status->guidDestNet == kWap ? " wap " : " internet ") +
                         (status->dwConnectionStatus == CONNMGR_STATUS_CONNECTED ? "connected" : "down"));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"cmwap wap down", "cmnet internet connected",
                                                "cmnet2 internet down"}));
    ConnMgrReleaseConnection(held.handle, 0);

    connections.detailedStatus = false;
    // The library stays loaded, yet its function is no longer found: the lookup goes by the
    // connections in force at the time of the call.
    tovix::conn::UseConnections(connections);
    EXPECT_EQ(GetProcAddressW(cellcore, u"ConnMgrQueryDetailedStatus"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(cellcore);
}

TEST_F(ConnectionManager, RasTellsAnEntrysAccessPointOrItsDialUpValues)
{
    tovix::conn::Connections connections;
    connections.networks = {Network(u"WAP", kWap)};
    tovix::conn::Entry dialUp;
    dialUp.name = u"ctwap";
    dialUp.network = kWap;
    dialUp.kind = tovix::conn::EntryKind::DialUp;
    dialUp.phone = u"#777";
    dialUp.user = u"ctwap@mycdma.cn";
    dialUp.password = u"kqrz.wtdl";
    connections.entries = {Gprs(u"cmwap", kWap, u"cmwap"), dialUp};
    tovix::conn::UseConnections(connections);

    RASENTRY entry = {};
    entry.dwSize = sizeof entry;
    DWORD entrySize = sizeof entry;
    CELLGPRSCONNECTIONINFO gprs = {};
    // Too small on purpose. The failing call writes the size needed into this variable, which the
    // next call then passes as its capacity.
    DWORD gprsSize = 4;
    EXPECT_EQ(RasGetEntryProperties(nullptr, u"cmwap", &entry, &entrySize, reinterpret_cast<BYTE*>(&gprs),
                                    &gprsSize),
              ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(gprsSize, sizeof gprs);
    ASSERT_EQ(RasGetEntryProperties(nullptr, u"cmwap", &entry, &entrySize, reinterpret_cast<BYTE*>(&gprs),
                                    &gprsSize),
              0u);
    EXPECT_EQ(std::u16string(gprs.wszGPRSAccessPointName), u"cmwap");
    // The size is set to the full capacity again, as the call uses it both ways. A dial-up entry
    // has no access point data and brings it back as 0.
    gprsSize = sizeof gprs;
    ASSERT_EQ(RasGetEntryProperties(nullptr, u"ctwap", &entry, &entrySize, reinterpret_cast<BYTE*>(&gprs),
                                    &gprsSize),
              0u);
    EXPECT_EQ(gprsSize, 0u);
    EXPECT_EQ(RasGetEntryProperties(nullptr, u"none", &entry, &entrySize, nullptr, nullptr),
              ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);

    RASDIALPARAMS params = {};
    params.dwSize = sizeof params;
    // copy adds no closing null; the zeroed structure supplies it. The name set here selects the
    // entry to read.
    std::u16string(u"ctwap").copy(params.szEntryName, RAS_MaxEntryName);
    BOOL saved = FALSE;
    ASSERT_EQ(RasGetEntryDialParams(nullptr, &params, &saved), 0u);
    EXPECT_EQ(std::u16string(params.szUserName), u"ctwap@mycdma.cn");
    EXPECT_EQ(std::u16string(params.szPhoneNumber), u"#777");
    // The flag tells that a password is stored with the entry, as the script gives one.
    EXPECT_TRUE(saved);
    // A size that fits no layout of the structure is refused, even though the name is still valid.
    params.dwSize = 4;
    EXPECT_EQ(RasGetEntryDialParams(nullptr, &params, nullptr), ERROR_INVALID_SIZE);

    const Connected held = Establish(kWap);
    RASCONN one = {};
    one.dwSize = sizeof one;
    // A capacity of 0 fails although a structure is passed. The call still reports one active
    // connection and the bytes needed for it.
    DWORD bytes = 0;
    DWORD count = 0;
    EXPECT_EQ(RasEnumConnections(&one, &bytes, &count), ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(bytes, sizeof one);
    EXPECT_EQ(count, 1u);
    ConnMgrReleaseConnection(held.handle, 0);
}

TEST_F(ConnectionManagerThreads, ConnectsOfTwoThreadsToASlowNetworkShareTheLink)
{
    tovix::conn::Connections connections;
    connections.networks.push_back(Network(u"WAP", kWap));
    connections.networks[0].delay = 3000;
    tovix::conn::UseConnections(connections);
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use(clock);
    // Each thread writes its own element, and the test reads them after both joins, so no lock is
    // needed.
    Connected results[2] = {};
    std::thread first([&] { results[0] = Establish(kWap); });
    std::thread second([&] { results[1] = Establish(kWap); });
    // Both threads must be waiting before the clock moves, since a single advance by the delay of
    // 3000 has to end both waits.
    ASSERT_TRUE(clock.AwaitTimedWaits(2, tovix::test::kWaitLimit));
    clock.Advance(3000);
    first.join();
    second.join();
    for (const Connected& connected : results)
    {
        EXPECT_EQ(connected.result, S_OK);
        // Each connect gave its own handle, so both are released, even though they share one link.
        ConnMgrReleaseConnection(connected.handle, 0);
    }
    // Both waited; the first to finish brought the network up, the other took it as it stood.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"connect WAP: connected", "release WAP cache 0",
                                                       "release WAP cache 0"}));
}

} // namespace
