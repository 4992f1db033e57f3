/*
 * Checks how MGprsManager finds networks, cellular entries and proxies on a scripted phone, how it
 * recognises the cradle and a connection someone else made, and how it provisions a new entry. A
 * test that needs a manager sets up the phone, and the profile or registry values it depends on,
 * before making it. Lookups fill a record or a ConnectionInfo, whose names and GUID texts are
 * compared with the script. Provisioning also goes the other way: it changes the device, and
 * Refresh is called before the new entry is looked up. Carrier names and the dial-up document are
 * tested through functions that need no manager object.
 */
#include "net/conn/MGprsManager.h"

#include "base/text/TextConversion.h"
#include "platform/registry/Registry.h"
#include "platform/shell/detail/ConfigRecord.h"
#include "tests/net/conn/ConnectionFixture.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// The networks that provisioned entries are expected to land on. They differ from the fixture's
// networks, and from each other, only in the last byte, so a comparison that stopped short of it
// would mix them up.
constexpr GUID kOwnWap = {0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x58}};
constexpr GUID kOwnNet = {0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x57}};

class MGprsManagerTest : public ConnectionFixture
{
};

// Takes the entry by value and returns it, so that a Gprs entry can be given its type inside an
// initializer list.
tovix::conn::Entry Typed(tovix::conn::Entry entry, int type, bool enabled = true)
{
    entry.type = type;
    entry.enabled = enabled;
    return entry;
}

// The other fields keep their defaults. The lookups tested with these proxies are told apart by
// name alone.
tovix::conn::Proxy NamedProxy(const char16_t* name, const GUID& source, const GUID& destination, int type,
                              bool enabled = true)
{
    tovix::conn::Proxy proxy;
    proxy.name = name;
    proxy.source = source;
    proxy.destination = destination;
    proxy.type = type;
    proxy.enabled = enabled;
    return proxy;
}

// The order of the lists matters as much as the types, since several rules pick the first or the
// last match. Disabled items are placed where a lookup that treated them wrongly would return a
// different name.
TEST_F(MGprsManagerTest, EachListFindsByItsOwnRules)
{
    tovix::conn::Connections phone;
    phone.networks = {Network(u"China Mobile WAP", kWapNetwork), Network(u"China Mobile NET", kNetNetwork)};
    phone.entries = {Typed(Gprs(u"a", kWapNetwork, u"A"), 1), Typed(Gprs(u"b", kWapNetwork, u"B"), 2),
                     Typed(Gprs(u"c", kWapNetwork, u"C"), 1), Typed(Gprs(u"d", kNetNetwork, u"D"), -1),
                     Typed(Gprs(u"e", kNetNetwork, u"E"), 0), Typed(Gprs(u"f", kNetNetwork, u"F"), 2, false)};
    phone.proxies = {NamedProxy(u"WAP-1", kNetNetwork, kWapNetwork, 2),
                     NamedProxy(u"HTTP-1", kWapNetwork, kWapNetwork, 1),
                     NamedProxy(u"HTTP-2", kNetNetwork, kNetNetwork, 1, false),
                     NamedProxy(u"HTTP-3", kNetNetwork, kNetNetwork, 1),
                     NamedProxy(u"null-corp-1", kNetNetwork, kWapNetwork, 0)};
    tovix::conn::UseConnections(phone);
    MGprsManager manager;

    // The entry, proxy and network lists are base classes of the manager, each with a Find of its
    // own, so the call has to name the one it means.
    const auto cellular = [&](const CString& key)
    {
        MGprsEntry::Record record;
        return manager.MGprsEntry::Find(key, record) ? record.name : CString(u"<none>");
    };
    const CString wap = GuidToText(kWapNetwork);
    const CString net = GuidToText(kNetNetwork);
    // The WAP network has a, b and c with types 1, 2 and 1, and b wins though it is neither first
    // nor last.
    EXPECT_EQ(cellular(wap), u"b");  // entry type 2 wins
    // On this network f has type 2 but is disabled, so it doesn't count. That leaves d and e, of
    // types -1 and 0, and the later one is taken.
    EXPECT_EQ(cellular(net), u"e");  // else the last enabled one
    EXPECT_EQ(cellular(u"d"), u"d"); // by name
    // Being disabled hides an entry from a lookup by name as well.
    EXPECT_EQ(cellular(u"f"), u"<none>");
    EXPECT_EQ(cellular(u""), u"<none>");

    const auto proxy = [&](const CString& key)
    {
        MProxyEntry::Record record;
        return manager.MProxyEntry::Find(key, record) ? record.name : CString(u"<none>");
    };
    // WAP-1 comes first and matches by its destination, but it has type 2, so HTTP-1 with type 1
    // is preferred to it.
    EXPECT_EQ(proxy(wap), u"HTTP-1"); // type 1 before type 2, by SrcId or DestId
    // HTTP-2 is disabled and is still found: this lookup takes the first type 1 proxy on the
    // network whether or not it is enabled, unlike the lookup by prefix below.
    EXPECT_EQ(proxy(net), u"HTTP-2");
    EXPECT_EQ(proxy(GuidToText(kGatewayNetwork)), u"<none>");

    MProxyEntry::Record record;
    ASSERT_TRUE(manager.FindByPrefix(false, record));
    // The enabled proxies are WAP-1, HTTP-1, HTTP-3 and null-corp-1. The last has type 0 and is
    // passed over when the flag is false, which leaves HTTP-3.
    EXPECT_EQ(record.name, u"HTTP-3"); // enabled ones only, the last without a type 0
    ASSERT_TRUE(manager.FindByPrefix(true, record));
    EXPECT_EQ(record.name, u"null-corp-1");

    const auto network = [&](const CString& key)
    {
        MNetWorkEntry::Record found;
        return manager.MNetWorkEntry::Find(key, found) ? found.name + u" " + found.destId
                                                       : CString(u"<none>");
    };
    EXPECT_EQ(network(wap), u"China Mobile WAP " + wap);
    EXPECT_EQ(network(u"China Mobile NET"), u"China Mobile NET " + net);
    // A network's name must match as a whole; this key begins both names and finds neither.
    EXPECT_EQ(network(u"China Mobile"), u"<none>");
}

// The value is a GUID as it lies in memory: the first three fields have their low byte first, so
// 80 65 D0 11 reads as 11D06580, 64 C3 as C364 and EC 55 as 55EC, while the last eight bytes stand
// in the order of the text.
TEST_F(MGprsManagerTest, TheExternalPathIsReadInThePhonesByteOrder)
{
    tovix::conn::Connections phone;
    // The wanted network is second in the list, so a manager that just took the first one would
    // fail.
    phone.networks = {Network(u"The Internet", IID_DestNetInternet), Network(u"Own", kOwnWap)};
    tovix::conn::UseConnections(phone);
    // {11D06580-C364-55EC-9421-6ACF34129C58} as the phone keeps it.
    const BYTE bytes[] = {0x80, 0x65, 0xD0, 0x11, 0x64, 0xC3, 0xEC, 0x55,
                          0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x58};
    HKEY settings = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                              u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &settings, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(settings, u"ConnMgrExternalPath", 0, REG_BINARY, bytes, sizeof bytes),
              ERROR_SUCCESS);
    MGprsManager manager;
    ConnectionInfo info;
    ASSERT_TRUE(manager.FillByExternalPath(info));
    EXPECT_EQ(info.networkName, u"Own");
    EXPECT_EQ(info.networkDestId, u"{11D06580-C364-55EC-9421-6ACF34129C58}");

    RegDeleteValueW(settings, u"ConnMgrExternalPath");
    RegCloseKey(settings);
    // The same manager now finds nothing, so the path is read from the registry at each call and
    // not kept from the first.
    EXPECT_FALSE(manager.FillByExternalPath(info));
}

// Runs every pairing of two OS versions with the cradle on and off. The answers depend on the
// cradle alone, whichever place the version makes the manager read.
TEST_F(MGprsManagerTest, TheCradleIsReadWhereTheOsVersionKeepsIt)
{
    for (const char* osMajor : {"4", "5"})
    {
        for (const bool cradled : {false, true})
        {
            SCOPED_TRACE(std::string("version ") + osMajor + (cradled ? ", cradled" : ""));
            ASSERT_TRUE(tovix::profile::SetString("device", "os_major", osMajor));
            tovix::conn::Connections phone;
            phone.networks = {Network(u"Desktop", kDesktopNetwork)};
            phone.cradled = cradled;
            phone.desktop = kDesktopNetwork;
            tovix::conn::UseConnections(phone);
            MGprsManager manager;
            EXPECT_EQ(manager.IsCradled(), cradled);
            CString desktop;
            EXPECT_EQ(manager.GetCradleDestId(desktop), cradled);
            // Without a cradle the text stays empty, so a caller gets no stale network.
            EXPECT_EQ(desktop, cradled ? GuidToText(kDesktopNetwork) : CString());
            ConnectionInfo info;
            // The desktop's network is found by name in or out of the cradle, and although the
            // phone has no cellular entry at all.
            EXPECT_TRUE(manager.Fill(info, u"Desktop", MGprsManager::kByNetwork));
        }
    }
}

// The connection is made outside the manager, which has to discover it. RAS knows ordinary
// entries; the USB link shows only in the detailed status, so on a device without that it can't be
// found.
TEST_F(MGprsManagerTest, TheActiveConnectionComesFromRasOrElseTheDetailedStatus)
{
    struct Row
    {
        const char* name;
        const char16_t* entry;
        bool detailedStatus;
        bool found;
        bool byRas;
    };
    const Row rows[] = {
        {"an entry RAS lists", u"cmwap", true, true, true},
        {"the desktop's USB link, seen by the detailed status", u"USB", true, true, false},
        {"the USB link on a device without the detailed status", u"USB", false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tovix::conn::Connections phone;
        phone.networks = {Network(u"China Mobile WAP", kWapNetwork)};
        phone.entries = {Gprs(row.entry, kWapNetwork, u"CMWAP")};
        phone.detailedStatus = row.detailedStatus;
        tovix::conn::UseConnections(phone);
        MGprsManager manager;
        HRASCONN ras = nullptr;
        ConnectionInfo info;
        // Nothing is connected yet, which shows that the later success comes from the connection
        // and not from the entry merely existing.
        EXPECT_FALSE(manager.FindActiveConnection(ras, info));

        HANDLE handle = ConnectFromOutside(kWapNetwork);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(manager.FindActiveConnection(ras, info), row.found);
        // The handle tells which way the connection was found: it is set for the RAS row and stays
        // null when the detailed status supplied the answer.
        EXPECT_EQ(ras != nullptr, row.byRas);
        if (row.found)
        {
            EXPECT_EQ(info.cellular.name, CString(row.entry));
            EXPECT_EQ(info.cellular.carrierName, u"CMWAP");
            EXPECT_EQ(info.networkName, u"China Mobile WAP");
            EXPECT_EQ(info.networkDestId, GuidToText(kWapNetwork));
        }
        ConnMgrReleaseConnection(handle, 0);
    }
}

// For a GPRS entry the carrier is its APN in capitals, so cmwap gives CMWAP. For a dial-up entry
// it is worked out from the user name, and a name that matches no known account gives no carrier.
TEST_F(MGprsManagerTest, TheCarrierIsTheApnOrTheCdmaAccount)
{
    ASSERT_TRUE(tovix::profile::SetString("cdma", "wap_user", "wapuser@carrier.example"));
    tovix::conn::Connections phone;
    phone.networks = {Network(u"WAP", kWapNetwork)};
    phone.entries = {Gprs(u"gprs", kWapNetwork, u"cmwap"),
                     Gprs(u"no apn", kWapNetwork, u""),
                     DialUp(u"wap account", kWapNetwork, u"WapUser@Carrier.Example"),
                     DialUp(u"old wap account", kWapNetwork, u"ctwap@mycdma.cn"),
                     DialUp(u"net account", kWapNetwork, u"ctnet@mycdma.cn"),
                     DialUp(u"card", kWapNetwork, u"CARD"),
                     DialUp(u"someone", kWapNetwork, u"someone")};
    tovix::conn::UseConnections(phone);
    struct Row
    {
        const char16_t* entry;
        const char16_t* carrier; // null: none
    };
    const Row rows[] = {
        {u"gprs", u"CMWAP"},           {u"no apn", nullptr},       {u"wap account", u"CTWAP"},
        {u"old wap account", nullptr}, {u"net account", u"CTNET"}, {u"card", u"CTNET"},
        {u"someone", nullptr},         {u"missing", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(std::u16string(row.entry)));
        CString carrier;
        EXPECT_EQ(GetCarrierName(row.entry, carrier), row.carrier != nullptr);
        EXPECT_EQ(carrier, CString(row.carrier ? row.carrier : u""));
    }
}

// What the device already has decides the outcome. Asked for CMWAP, a phone with a GPRS entry gets
// CMWAP, but one with a CDMA account gets CTWAP. In the third row the label is UNINET while the
// new entry's carrier is the CMNET that was asked for.
TEST_F(MGprsManagerTest, ProvisioningWritesTheDocumentsByteForByteAndTheEntryAppears)
{
    struct Row
    {
        const char* golden;
        std::vector<tovix::conn::Entry> entries; // what the device has before
        const char16_t* accessPoint;
        const char16_t* label;
        const GUID* network;
        const char16_t* carrier; // of the new entry
    };
    const Row rows[] = {
        {"provision-gprs.xml",
         {Gprs(u"cmwap", kWapNetwork, u"CMWAP")},
         u"CMWAP",
         u"CMWAP",
         &kOwnWap,
         u"CMWAP"},
        {"provision-cdma.xml",
         {DialUp(u"ctwap", kWapNetwork, u"ctwap@mycdma.cn")},
         u"CMWAP",
         u"CTWAP",
         &kOwnWap,
         u"CTWAP"},
        {"provision-uninet.xml",
         {Gprs(u"uniwap", kWapNetwork, u"UNIWAP")},
         u"CMNET",
         u"UNINET",
         &kOwnNet,
         u"CMNET"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.golden);
        tovix::conn::Connections phone;
        phone.networks = {Network(u"Carrier", kWapNetwork)};
        phone.entries = row.entries;
        tovix::conn::UseConnections(phone);
        // Discards documents left from the previous row, so that exactly one can be expected after
        // ProvisionEntry.
        tovix::shell::TakeConfigDocuments();
        MGprsManager manager;
        CString label;
        ASSERT_TRUE(manager.ProvisionEntry(label, u"wap", row.accessPoint));
        EXPECT_EQ(label, CString(row.label));
        const std::vector<std::u16string> documents = tovix::shell::TakeConfigDocuments();
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_TRUE(MatchesGoldenBytes(ToUtf8String(documents[0]), row.golden));

        // The manager was made before the entry existed, so its lists are read again before the
        // lookup.
        manager.Refresh();
        ConnectionInfo info;
        ASSERT_TRUE(manager.Fill(info, u"wap", MGprsManager::kByNetwork));
        EXPECT_EQ(info.networkDestId, GuidToText(*row.network));
        EXPECT_EQ(info.cellular.name, u"wap");
        EXPECT_EQ(info.cellular.carrierName, CString(row.carrier));
        // The entry counts as the program's own in the first two rows, on the WAP network, and not
        // in the third, on the NET one.
        EXPECT_EQ(manager.IsOwnEntry(u"wap"), *row.network == kOwnWap);
        // It stays: the profile holds it.
        EXPECT_EQ(tovix::conn::ReadConnections().networks.back().guid, *row.network);
    }
}

// The password and the user name contain characters that would break an XML attribute, so the
// document must carry them escaped: & as &amp; and the quotation mark as &quot;.
TEST_F(MGprsManagerTest, TheDialUpPasswordIsTheProfilesSetting)
{
    ASSERT_TRUE(tovix::profile::SetString("cdma", "password", "another&one"));
    const CString document =
        MGprsManager::MakeDialUpDocument(u"wap", u"{X}", u"user\"name", GetCdmaPassword());
    // Find gives a position, where 0 is a valid hit and a negative number means absent, hence the
    // comparison with 0.
    EXPECT_GE(document.Find(u"<parm name=\"Password\" value=\"another&amp;one\"/>"), 0);
    EXPECT_GE(document.Find(u"value=\"user&quot;name\""), 0);
}

} // namespace
} // namespace tovix::test
