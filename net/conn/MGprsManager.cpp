/*
 * Joins the proxy, cellular and network lists into one ConnectionInfo, with the destination id as
 * the link between them. Fill does the join for a given key; the searches for the active and the
 * default connection mostly obtain a key from RAS, the detailed status or the registry and pass it
 * on to Fill. ProvisionEntry works in the other direction and hands the system a document that
 * describes a new entry. It does not reload the lists, so Refresh has to run before the new entry
 * can be found here.
 */
#include "net/conn/MGprsManager.h"

#include "device/DeviceInfo.h"
#include "net/conn/ConnMgrKeys.h"
#include "net/conn/GuidText.h"
#include "platform/shell/ConfigXml.h"

#include <memory>
#include <vector>

namespace
{

constexpr DWORD kRasBufferBytes = 1300;
constexpr int kMaxExternalPathBytes = 128;

// NOTE: a value written into a document's attribute is escaped, so that no name or setting can change the
// document's structure.
CString Escaped(const CString& text)
{
    CString escaped;
    // One pass over the source text, so the ampersand of an inserted entity is not escaped a
    // second time.
    for (int i = 0; i < text.GetLength(); ++i)
    {
        switch (text[i])
        {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        case u'"':
            escaped += u"&quot;";
            break;
        // An apostrophe also passes unchanged, which is enough because the documents put their
        // attribute values in double quotes.
        default:
            escaped += text[i];
        }
    }
    return escaped;
}

} // namespace

MGprsManager::MGprsManager()
{
    // Bound at run time: without the library or the export the pointer stays null and
    // FindByDetailedStatus answers false. The library stays loaded until the destructor, as the
    // pointer is valid only that long.
    m_cellcore = LoadLibraryW(u"cellcore.dll");
    if (m_cellcore)
        m_queryDetailedStatus = reinterpret_cast<PFN_ConnMgrQueryDetailedStatus>(
            GetProcAddressW(m_cellcore, u"ConnMgrQueryDetailedStatus"));
    Refresh();
}

MGprsManager::~MGprsManager()
{
    if (m_cellcore)
        FreeLibrary(m_cellcore);
}

void MGprsManager::Refresh()
{
    // One guard spans all three reloads, so Fill can't join a new list with an old one or see a
    // list half read.
    MLockGuard guard(&m_lock);
    MProxyEntry::Reload();
    MGprsEntry::Reload();
    MNetWorkEntry::Reload();
}

bool MGprsManager::Fill(ConnectionInfo& info, const CString& key, int mode)
{
    MLockGuard guard(&m_lock);
    MNetWorkEntry::Record network;
    if (mode == kByNetwork)
    {
        if (!MNetWorkEntry::Find(key, network))
            return false;
        // Both records are optional for a network. They are reset first, so that a network without
        // a proxy or cellular entry does not keep the values of an earlier call.
        info.proxy = MProxyEntry::Record();
        info.cellular = MGprsEntry::Record();
        MProxyEntry::Find(network.destId, info.proxy);
        MGprsEntry::Find(network.destId, info.cellular);
    }
    else if (mode == kByCellularEntry)
    {
        // Looked up into a local, so that a failure leaves info untouched; FindByDetailedStatus
        // relies on this when it ignores the result of Fill.
        MGprsEntry::Record cellular;
        if (!MGprsEntry::Find(key, cellular) || !MNetWorkEntry::Find(cellular.destId, network))
            return false;
        info.cellular = cellular;
        info.proxy = MProxyEntry::Record();
        MProxyEntry::Find(network.destId, info.proxy);
    }
    else
        return false;
    info.networkName = network.name;
    info.networkDestId = network.destId;
    return true;
}

bool MGprsManager::FindActiveConnection(HRASCONN& ras, ConnectionInfo& info)
{
    // Fill takes the same lock again further down, so m_lock must let the thread that holds it
    // enter once more.
    MLockGuard guard(&m_lock);
    std::vector<RASCONN> connections(kRasBufferBytes / sizeof(RASCONN));
    // RAS requires the structure size in the first record before the call.
    connections[0].dwSize = sizeof(RASCONN);
    DWORD bytes = static_cast<DWORD>(connections.size() * sizeof(RASCONN));
    DWORD count = 0;
    // If more connections are active than the buffer holds, the call returns an error and the
    // search goes on with the detailed status.
    if (RasEnumConnections(connections.data(), &bytes, &count) == 0)
    {
        for (DWORD i = 0; i < count && i < connections.size(); ++i)
        {
            const CString entry = connections[i].szEntryName;
            // An active connection that is missing from the lists is passed over, and the next one
            // is tried.
            if (entry != u"DMA" && entry != u"USB" && Fill(info, entry, kByCellularEntry))
            {
                ras = connections[i].hrasconn;
                return true;
            }
        }
    }
    // ras is not written on this path: true can come back while it still has the caller's value.
    return FindByDetailedStatus(info);
}

bool MGprsManager::FindByDetailedStatus(ConnectionInfo& info)
{
    if (!m_queryDetailedStatus)
        return false;
    DWORD size = 0;
    // The first call, without a buffer, only asks for the size in bytes.
    m_queryDetailedStatus(nullptr, &size);
    if (size == 0)
        return false;
    // The extra element makes up for the division rounding down: a size of two and a half records
    // gives 2 + 1 = 3 elements.
    std::vector<CONNMGR_CONNECTION_DETAILED_STATUS> list(size / sizeof(CONNMGR_CONNECTION_DETAILED_STATUS) +
                                                         1);
    if (FAILED(m_queryDetailedStatus(list.data(), &size)))
        return false;
    // The records are linked by pNext and lie in list, which must live until the loop is done.
    for (const CONNMGR_CONNECTION_DETAILED_STATUS* status = list.data(); status; status = status->pNext)
    {
        if (status->dwType != CM_CONNTYPE_CELLULAR || status->dwConnectionStatus != CONNMGR_STATUS_CONNECTED)
            continue;
        const CString description = status->szDescription ? status->szDescription : u"";
        // Taken from the status itself first, so that a connection without an entry in the lists
        // still has a name and a destination. Fill then replaces these when it knows the entry;
        // otherwise the result is true all the same.
        info.networkName = description;
        info.networkDestId = GuidToText(status->guidDestNet);
        GetCarrierName(description, info.cellular.carrierName);
        Fill(info, description, kByCellularEntry);
        return true;
    }
    return false;
}

bool MGprsManager::FillDefault(ConnectionInfo& info)
{
    return IsPocketPC() ? FillByProxyPrefix(info) : FillByExternalPath(info);
}

bool MGprsManager::FillByProxyPrefix(ConnectionInfo& info)
{
    MLockGuard guard(&m_lock);
    MProxyEntry::Record proxy;
    if (!FindByPrefix(false, proxy))
        return false;
    info.proxy = proxy;
    // Optional: without a matching entry info.cellular keeps what it held before.
    MGprsEntry::Find(proxy.srcId, info.cellular);
    MNetWorkEntry::Record network;
    // The network is required. info.proxy is already set by now, so after false the contents of
    // info must not be used.
    if (!MNetWorkEntry::Find(proxy.srcId, network))
        return false;
    info.networkName = network.name;
    info.networkDestId = network.destId;
    return true;
}

bool MGprsManager::FillByExternalPath(ConnectionInfo& info)
{
    MRegEditer settings;
    BYTE bytes[kMaxExternalPathBytes] = {};
    // A GUID takes 16 bytes, so a shorter value is refused; bytes beyond the first 16 are ignored.
    if (!ConnMgrKeys::OpenExisting(m_internetSettingsKey, settings, HKEY_CURRENT_USER) ||
        settings.GetBinary(u"ConnMgrExternalPath", bytes, sizeof bytes) < 16)
        return false;
    // The GUID as the phone keeps it: a 32-bit and two 16-bit numbers with the low byte first, then 8 bytes.
    GUID guid = {};
    // The bytes 78 56 34 12 (hex) give 0x12345678. The highest byte is widened to DWORD before the
    // shift, since shifting it as an int could reach the sign bit.
    guid.Data1 =
        static_cast<DWORD>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24);
    guid.Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
    guid.Data3 = static_cast<WORD>(bytes[6] | bytes[7] << 8);
    std::copy(bytes + 8, bytes + 16, guid.Data4);
    return Fill(info, GuidToText(guid), kByNetwork);
}

bool MGprsManager::IsOwnEntry(const CString& name)
{
    CString destId;
    return MNetWorkEntry::FindDestGuidByName(name, destId) && destId == kOwnWapDestId;
}

bool MGprsManager::HasCarrier(const WCHAR* first, const WCHAR* second)
{
    MLockGuard guard(&m_lock);
    // Disabled entries count here too, unlike in MGprsEntry::Find. Load stores carrier names in
    // upper case, so the names passed in must be upper case as well.
    for (const MGprsEntry::Record& record : MGprsEntry::Records())
        if (record.carrierName == first || record.carrierName == second)
            return true;
    return false;
}

bool MGprsManager::HasCdmaEntries()
{
    return HasCarrier(u"CTNET", u"CTWAP");
}

bool MGprsManager::HasUniEntries()
{
    return HasCarrier(u"UNINET", u"UNIWAP");
}

bool MGprsManager::ProvisionEntry(CString& label, const CString& entryName, const CString& accessPointName)
{
    label.Empty();
    // "CMNET" gives direct and kOwnNetDestId, "CMWAP" gives neither and so kOwnWapDestId. The
    // comparison heeds case.
    const bool direct = accessPointName.Find(u"CMNET") >= 0;
    const CString destId = accessPointName == u"CMNET" ? kOwnNetDestId : kOwnWapDestId;
    CString networkName;
    CString document;
    // CDMA is tested first: a device with both "CTNET" and "UNINET" entries gets the dial-up
    // document.
    if (HasCdmaEntries())
    {
        networkName = direct ? u"CTNET" : u"CTWAP";
        document = MakeDialUpDocument(entryName, destId, direct ? GetCdmaNetUserName() : GetCdmaWapUserName(),
                                      GetCdmaPassword());
    }
    else
    {
        // This affects the label only, the document carries accessPointName itself. "CMNET" is
        // labelled "UNINET" on a device with a "UNIWAP" entry, and "CMNET" on one without.
        networkName = HasUniEntries() ? (direct ? u"UNINET" : u"UNIWAP") : accessPointName;
        document = MakeGprsDocument(entryName, destId, accessPointName);
    }
    LPWSTR result = nullptr;
    DMProcessConfigXML(document, CFGFLAG_PROCESS, &result);
    // Success is judged by whether a result document came back. That text belongs to the caller,
    // who has to free it with delete[].
    if (!result)
        return false;
    delete[] result;
    label = networkName;
    return true;
}

CString MGprsManager::MakeGprsDocument(const CString& entryName, const CString& destId,
                                       const CString& accessPoint)
{
    CString document;
    // The same DestId in both sections ties the entry to its network. It is inserted unescaped, so
    // callers must pass GUID text, as ProvisionEntry does with its two constants. The arguments
    // must keep the order of the five placeholders.
    document.Format(u"<wap-provisioningdoc>"
                    u"<characteristic type=\"CM_Networks\"><characteristic type=\"%s\">"
                    u"<parm name=\"DestId\" value=\"%s\" /></characteristic></characteristic>"
                    u"<characteristic type=\"CM_GPRSEntries\"><characteristic type=\"%s\">"
                    u"<parm name=\"DestId\" value=\"%s\" />"
                    u"<characteristic type=\"DevSpecificCellular\">"
                    u"<parm name=\"BearerInfoValid\" value=\"1\" />"
                    u"<parm name=\"GPRSInfoValid\" value=\"1\" />"
                    u"<parm name=\"GPRSInfoProtocolType\" value=\"2\" />"
                    u"<parm name=\"GPRSInfoL2ProtocolType\" value=\"PPP\" />"
                    u"<parm name=\"GPRSInfoAccessPointName\" value=\"%s\" />"
                    u"<parm name=\"GPRSInfoAddress\" value=\"\" />"
                    u"<parm name=\"GPRSInfoDataCompression\" value=\"1\" />"
                    u"<parm name=\"GPRSInfoHeaderCompression\" value=\"1\" />"
                    u"<parm name=\"GPRSInfoParameters\" value=\"\" />"
                    u"</characteristic></characteristic></characteristic>"
                    u"</wap-provisioningdoc>",
                    Escaped(entryName), destId, Escaped(entryName), destId, Escaped(accessPoint));
    return document;
}

CString MGprsManager::MakeDialUpDocument(const CString& entryName, const CString& destId,
                                         const CString& userName, const CString& password)
{
    CString document;
    // Six placeholders, filled in the order of the arguments. User name and password come from the
    // device profile and may contain any character, hence the escaping.
    document.Format(u"<wap-provisioningdoc>"
                    u"<characteristic type=\"CM_Networks\"><characteristic type=\"%s\">"
                    u"<parm name=\"DestId\" value=\"%s\" /></characteristic></characteristic>"
                    u"<characteristic type=\"CM_PPPEntries\"><characteristic type=\"%s\">"
                    u"<parm name=\"DestId\" value=\"%s\"/>"
                    u"<parm name=\"Phone\" value=\"#777\"/>"
                    u"<parm name=\"UserName\" value=\"%s\"/>"
                    u"<parm name=\"Password\" value=\"%s\"/>"
                    u"<parm name=\"Domain\" value=\"\"/>"
                    u"<parm name=\"DeviceType\" value=\"modem\"/>"
                    u"<characteristic type=\"DevSpecificCellular\">"
                    u"<parm name=\"BearerInfoValid\" value=\"1\" />"
                    u"<parm name=\"BearerInfoSpeed\" value=\"15\" />"
                    u"<parm name=\"BearerInfoService\" value=\"1\" />"
                    u"<parm name=\"BearerInfoConnectionElement\" value=\"2\" />"
                    u"<parm name=\"GPRSInfoProtocolType\" value=\"0\"/>"
                    u"<parm name=\"GPRSInfoL2ProtocolType\" value=\"\"/>"
                    u"</characteristic></characteristic></characteristic>"
                    u"</wap-provisioningdoc>",
                    Escaped(entryName), destId, Escaped(entryName), destId, Escaped(userName),
                    Escaped(password));
    return document;
}
