/*
 * Writes a Connections value out as registry keys. WriteRegistry picks the base path by OS
 * version, rewrites the lists, sets the cradle state and stores the external path, inside a
 * registry batch when one can be started. Data goes one way: nothing is read back from the
 * registry here. Values are written through Key, which holds an open key for the length of a scope
 * or a single statement.
 */
#include "platform/conn/detail/PhoneState.h"
#include "platform/kernel/Guid.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/Registry.h"

namespace tovix::conn
{
namespace
{

constexpr const char16_t* kProxyProvider = u"\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}";
constexpr const char16_t* kCellularConnections =
    u"\\Providers\\{7C4B7A38-5FF7-4bc1-80F6-5DA7870BB1AA}\\Connections";
constexpr const char16_t* kDestinations = u"\\Destinations";
constexpr const char16_t* kDesktopNetwork =
    u"\\Providers\\{f792e23c-dc19-4668-9be4-f8688b4c18d6}\\CurrentDTPTNetwork";
constexpr const char16_t* kHosts2003 = u"COMM\\Tcpip\\Hosts";
constexpr const char16_t* kDesktopPeer = u"COMM\\Tcpip\\Hosts\\ppp_peer";
constexpr const char16_t* kHardwareState = u"System\\State\\Hardware";
constexpr const char16_t* kInternetSettings =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// The address the desktop has on the cradle's link.
constexpr BYTE kDesktopAddress[4] = {169, 254, 2, 2};

// A device of OS version 4 keeps the Connection Manager's keys under SOFTWARE.
bool IsVersion2003()
{
    // A profile without os_major counts as 5, so the newer layout is the default.
    return tovix::profile::GetInt("device", "os_major", 5) <= 4;
}

std::u16string GuidText(const GUID& guid)
{
    WCHAR text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

class Key
{
public:
    // Opens the key, or creates it when missing. A failure is not reported: m_key stays null and
    // the methods below then do nothing.
    Key(HKEY root, const std::u16string& path)
    {
        if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr) !=
            ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copy would close the same HKEY twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    void Text(const char16_t* name, const std::u16string& value)
    {
        // The length is in bytes and counts the terminator: a 3-character value is written as 8
        // bytes.
        if (m_key)
            RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    }
    void Number(const char16_t* name, DWORD value)
    {
        if (m_key)
            RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    void Bytes(const char16_t* name, const void* data, DWORD size)
    {
        if (m_key)
            RegSetValueExW(m_key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
    }
    void Delete(const char16_t* name)
    {
        if (m_key)
            RegDeleteValueW(m_key, name);
    }

private:
    HKEY m_key = nullptr;
};

void WriteLists(const Connections& connections, const std::u16string& base)
{
    // Must come before the writes below, which use the same paths. kDesktopNetwork is written
    // again only when a desktop network is set; without the delete an old DestId would remain.
    // Results are ignored, so a key that does not exist yet is no obstacle.
    for (const char16_t* list : {kProxyProvider, kCellularConnections, kDestinations, kDesktopNetwork})
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, (base + list).c_str());
    for (const Proxy& proxy : connections.proxies)
    {
        Key key(HKEY_LOCAL_MACHINE, base + kProxyProvider + u"\\" + proxy.name);
        key.Text(u"SrcId", GuidText(proxy.source));
        key.Text(u"DestId", GuidText(proxy.destination));
        key.Number(u"Enable", proxy.enabled ? 1 : 0);
        key.Number(u"Type", static_cast<DWORD>(proxy.type));
        if (!proxy.server.empty())
            key.Text(u"Proxy", proxy.server);
    }
    for (const Entry& entry : connections.entries)
    {
        Key key(HKEY_LOCAL_MACHINE, base + kCellularConnections + u"\\" + entry.name);
        key.Text(u"DestId", GuidText(entry.network));
        key.Number(u"Enabled", entry.enabled ? 1 : 0);
        // A negative type writes no EntryType; the cast would turn -1 into 0xFFFFFFFF.
        if (entry.type >= 0)
            key.Number(u"EntryType", static_cast<DWORD>(entry.type));
    }
    for (const Network& network : connections.networks)
        Key(HKEY_LOCAL_MACHINE, base + kDestinations + u"\\" + network.description)
            .Text(u"DestId", GuidText(network.guid));
    if (connections.desktop != GUID_NULL)
        Key(HKEY_LOCAL_MACHINE, base + kDesktopNetwork).Text(u"DestId", GuidText(connections.desktop));
}

// The older layout shows a cradled device by the presence of the desktop's key, which is deleted
// first in either case; the newer one sets the Cradled value to 1 or 0.
void WriteCradle(bool cradled, bool version2003)
{
    if (version2003)
    {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kDesktopPeer);
        if (cradled)
            Key(HKEY_LOCAL_MACHINE, kDesktopPeer).Bytes(u"ipaddr", kDesktopAddress, sizeof kDesktopAddress);
        else
            Key(HKEY_LOCAL_MACHINE, kHosts2003); // the key is there, with no desktop in it
        return;
    }
    Key(HKEY_LOCAL_MACHINE, kHardwareState).Number(u"Cradled", cradled ? 1 : 0);
}

} // namespace

void WriteRegistry(const Connections& connections)
{
    if (tovix::profile::DeviceFolder().empty())
        return;
    const bool version2003 = IsVersion2003();
    const std::u16string base = version2003 ? u"SOFTWARE\\Microsoft\\ConnMgr" : u"COMM\\ConnMgr";
    // A batch that cannot start does not stop the writes; they are made without one, and
    // RegEndBatch is skipped.
    const bool batch = RegBeginBatch(HKEY_LOCAL_MACHINE) == ERROR_SUCCESS;
    WriteLists(connections, base);
    WriteCradle(connections.cradled, version2003);
    // Without an explicit path the first network stands in: networks A and B give A. With no
    // networks either, the value is deleted. It is stored as the GUID's raw bytes, unlike the text
    // in DestId.
    GUID external = connections.externalPath;
    if (external == GUID_NULL && !connections.networks.empty())
        external = connections.networks.front().guid;
    Key settings(HKEY_CURRENT_USER, kInternetSettings);
    if (external != GUID_NULL)
        settings.Bytes(u"ConnMgrExternalPath", &external, sizeof external);
    else
        settings.Delete(u"ConnMgrExternalPath");
    if (batch)
        RegEndBatch(HKEY_LOCAL_MACHINE, TRUE);
}

} // namespace tovix::conn
