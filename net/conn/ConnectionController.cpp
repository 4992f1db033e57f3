/*
 * Brings the data connection up and sets the proxy use that fits it. Connect tries the WLAN, then
 * a connection already up, then the destination from ChooseDestination and, where allowed, the
 * mapped and enumerated ones; the entry found for the network then goes to DecideProxy. The held
 * connection, the reconnect flag and the network names are shared under m_lock, while
 * m_connectLock lets one Connect run at a time. ReleaseIfIdle, Reset and SetPreferredNetwork can
 * raise the reconnect flag, which makes the next Connect work out its destination again.
 */
#include "net/conn/ConnectionController.h"

#include "base/text/TextConversion.h"
#include "base/thread/MUIBridge.h"
#include "contracts/WindowCommands.h"
#include "device/DeviceInfo.h"
#include "net/conn/GuidText.h"
#include "net/conn/WapProxySetting.h"
#include "platform/kernel/Kernel.h"

namespace
{

constexpr int kAskYes = 0;
constexpr int kAskNo = 1;
constexpr int kAskNotYet = 2;
constexpr DWORD kMaxMappedDestinations = 10;
constexpr int kMaxEnumeratedDestinations = 20;
constexpr int kWapEntryRenames = 3;

std::atomic<ConnectionController*> g_instance{nullptr};

GUID GuidOf(const CString& text)
{
    GUID guid = GUID_NULL;
    TextToGuid(text, guid);
    return guid;
}

bool IsOneOf(const CString& text, std::initializer_list<const WCHAR*> names)
{
    for (const WCHAR* name : names)
        if (text == name)
            return true;
    return false;
}

// Digits and dots only.
bool IsDottedAddress(const CString& text)
{
    // Without this test an empty text would pass the loop and count as an address.
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!(text[i] == u'.' || (text[i] >= u'0' && text[i] <= u'9')))
            return false;
    return true;
}

} // namespace

bool IsStandardDestination(const GUID& destination)
{
    return destination == IID_DestNetInternet || destination == IID_DestNetCorp ||
           destination == IID_DestNetWAP || destination == IID_DestNetSecureWAP;
}

bool IsNonDirectEntryName(const CString& carrier)
{
    // A carrier that is not listed, even an empty one, counts as non-direct.
    return !IsOneOf(carrier, {u"CMNET", u"CTNET"});
}

// The idle time starts at construction, so ReleaseIfIdle has nothing to do in the first 30
// seconds.
ConnectionController::ConnectionController() : m_ndis(*this), m_lastConnectTime(GetMonthSeconds())
{
    g_instance = this;
    SetConnectionController(this);
}

ConnectionController::~ConnectionController()
{
    ConnectionController* self = this;
    // Unregisters only while this object is still the registered one, so a controller made later
    // keeps its place. The exchange needs a copy of the pointer because it overwrites it on
    // failure.
    if (g_instance.compare_exchange_strong(self, nullptr))
        SetConnectionController(nullptr);
    // The watcher was given a reference to this object, so it is stopped before the members go.
    m_ndis.Stop();
    MLockGuard guard(&m_lock);
    if (m_connection)
        ConnMgrReleaseConnection(m_connection, 0);
    m_connection = nullptr;
}

ConnectionController* ConnectionController::GetInstance()
{
    return g_instance;
}

int ConnectionController::Connect(int ask)
{
    MLockGuard serial(&m_connectLock);
    if (!m_watcherStarted)
    {
        // Only the first Connect starts the watcher; m_connectLock protects this flag, not m_lock.
        m_watcherStarted = true;
        m_ndis.StartWatching();
    }
    // An answer from the user holds for one Connect only.
    m_askState = kAskNotYet;
    // This way out leaves m_lastConnectTime alone, so a connection still held can go idle while
    // the WLAN carries the requests.
    if (m_ndis.IsWlanInUseNow())
    {
        m_kind = kKindWlan;
        return 1;
    }
    BYTE reconnect = 0;
    {
        MLockGuard guard(&m_lock);
        m_lastConnectTime = GetMonthSeconds();
        reconnect = m_reconnect;
    }
    HRASCONN ras = nullptr;
    // Starts from the stored info because IsConnected leaves it unchanged when the held connection
    // is still up.
    ConnectionInfo info = m_info.Get();
    bool up = IsConnected(ras, info);
    m_gprs.Refresh();
    if (!up)
        ClearConnection(info);
    const CString chosen = GetChosenNetwork();
    // A new choice does not stop here: SetPreferredNetwork raises the reconnect flag when it
    // differs from the connected network.
    if (up && !reconnect)
    {
        CompleteByNetwork(info);
        SetInfo(info);
        return 1;
    }
    // With the reconnect flag set, a connection that is up is adopted when nothing is chosen, hung
    // up when it is not the chosen network, and otherwise kept as the destination.
    if (up && chosen.IsEmpty())
    {
        m_destination = GuidOf(info.networkDestId);
        SetConnectedNetwork(info.networkName);
    }
    else if (up && chosen != info.networkName)
    {
        HangUp(ras);
        ClearConnection(info);
        up = false;
    }
    else if (up)
        m_destination = GuidOf(info.networkDestId);
    if (!up)
        ChooseDestination(info, chosen);
    SetInfo(info);
    // Runs for a link that is up as well: after an idle release the phone may still keep the link
    // while m_connection is null, and this call obtains a handle again.
    if (!ConnectDestination(m_destination))
        return ConnectOtherwise(ask, chosen, info);
    CompleteByNetwork(info);
    SetInfo(info);
    MLockGuard guard(&m_lock);
    // Cleared only after success, so a failed connect leaves the flag raised for the next one.
    m_reconnect = 0;
    return m_releasedOnce ? 1 : 2;
}

void ConnectionController::ChooseDestination(ConnectionInfo& info, const CString& chosen)
{
    m_gprs.Refresh();
    const CString connected = GetConnectedNetwork();
    // ClearConnection has emptied the connected network and the info by the time Connect gets
    // here, so without a choice the cradle or the default entry decides.
    if (!chosen.IsEmpty() || !connected.IsEmpty())
    {
        // When the network is not found, m_destination keeps its earlier value, and Connect tries
        // that.
        if (m_gprs.Fill(info, chosen.IsEmpty() ? connected : chosen, MGprsManager::kByNetwork))
            m_destination = GuidOf(info.networkDestId);
        return;
    }
    CString desktop;
    if (info.networkDestId.IsEmpty() && m_gprs.GetCradleDestId(desktop))
    {
        info.networkDestId = desktop;
        m_gprs.Fill(info, desktop, MGprsManager::kByNetwork);
        SetConnectedNetwork(info.networkName);
    }
    else if (info.networkDestId.IsEmpty())
        m_gprs.FillDefault(info);
    m_destination = GuidOf(info.networkDestId);
}

int ConnectionController::ConnectOtherwise(int ask, const CString& chosen, ConnectionInfo& info)
{
    // A network the user chose is not replaced by another one, even when ask is set.
    if (!chosen.IsEmpty() || !ask)
        return 0;
    CString label;
    if (!ConnectByMapping(label))
    {
        // Proxy use is switched on although nothing connected; m_kind keeps its last value.
        WapProxySetting::GetInstance().SetUse(true);
        return 0;
    }
    info.networkName = label;
    // Without an entry for the label the proxy setting and m_kind stay as they are, but the
    // connection still counts as made.
    if (m_gprs.Fill(info, label, MGprsManager::kByNetwork))
        DecideProxy(info);
    SetInfo(info);
    SetConnectedNetwork(label);
    SetReconnect(0);
    return 2;
}

void ConnectionController::CompleteByNetwork(ConnectionInfo& info)
{
    // On failure the connected network, the proxy setting and m_kind keep their values.
    if (!m_gprs.Fill(info, info.networkDestId, MGprsManager::kByNetwork))
        return;
    SetConnectedNetwork(info.networkName);
    DecideProxy(info);
}

bool ConnectionController::IsConnected(HRASCONN& ras, ConnectionInfo& info)
{
    {
        MLockGuard guard(&m_lock);
        if (m_connection)
        {
            DWORD status = 0;
            // ras and info are not filled on this path; the caller's own values stay.
            if (SUCCEEDED(ConnMgrConnectionStatus(m_connection, &status)) &&
                status == CONNMGR_STATUS_CONNECTED)
                return true;
            // A handle that is no longer connected is given up before the search, so that
            // ConnectDestination starts with none held.
            ConnMgrReleaseConnection(m_connection, 0);
            m_connection = nullptr;
        }
    }
    // Cleared so that fields of the lost connection do not mix with those of the one found.
    info.Clear();
    return m_gprs.FindActiveConnection(ras, info);
}

void ConnectionController::ClearConnection(ConnectionInfo& info)
{
    SetConnectedNetwork(CString());
    WapProxySetting::GetInstance().SetHost(nullptr);
    info.Clear();
    SetInfo(info);
    m_gprs.Refresh();
}

void ConnectionController::DecideProxy(const ConnectionInfo& info)
{
    WapProxySetting& setting = WapProxySetting::GetInstance();
    const CString& carrier = info.cellular.carrierName;
    if (IsOneOf(carrier, {u"UNINET", u"CMNET", u"CTNET"}))
        setting.SetUse(false);
    else if (carrier == u"CTWAP")
    {
        setting.SetUse(true);
        setting.SetHost(WapProxySetting::GetCdmaHost().c_str());
        setting.SetPort(WapProxySetting::GetDefaultPort());
    }
    else if (IsOneOf(carrier, {u"UNIWAP", u"CMWAP"}))
    {
        setting.SetUse(true);
        setting.SetHost(nullptr);
    }
    else if (info.proxy.enabled && !info.proxy.proxy.IsEmpty())
    {
        // A ":" at the start does not count; the entry's own port is not used.
        const int colon = info.proxy.proxy.Find(u':', 1);
        // "1.2:80" gives the host "1.2", used with the default port. "gate:80" is not dotted and
        // turns the proxy off, and a text without a counted colon turns it on with a null host.
        const CString host = colon > 0 ? info.proxy.proxy.Left(colon) : CString();
        if (colon < 0)
        {
            setting.SetUse(true);
            setting.SetHost(nullptr);
        }
        else if (IsDottedAddress(host))
        {
            setting.SetUse(true);
            setting.SetHost(ToUtf8String(host).c_str());
            setting.SetPort(WapProxySetting::GetDefaultPort());
        }
        else
            setting.SetUse(false);
    }
    else
        setting.SetUse(false);
    // Overrides every case above: on the cradle, with nothing chosen, requests do not use the
    // proxy.
    if (GetChosenNetwork().IsEmpty() && m_gprs.IsCradled())
        setting.SetUse(false);
    // Read back last, so that the kind follows the override too; MayUseDestination tests it later.
    m_kind = setting.IsProxyMode() ? kKindWapProxy : kKindDirect;
}

bool ConnectionController::ConnectDestination(const GUID& destination)
{
    CONNMGR_CONNECTIONINFO request = {};
    request.cbSize = sizeof request;
    request.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    request.dwFlags = CONNMGR_FLAG_PROXY_HTTP | CONNMGR_FLAG_PROXY_WAP | CONNMGR_FLAG_PROXY_SOCKS4 |
                      CONNMGR_FLAG_PROXY_SOCKS5;
    request.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    request.guidDestNet = destination;
    HANDLE connection = nullptr;
    DWORD status = 0;
    // Can block for up to 30000 ms, so m_lock is not held here; otherwise ReleaseIfIdle would
    // stall the UI thread.
    const HRESULT result = ConnMgrEstablishConnectionSync(&request, &connection, kConnectTimeout, &status);
    // The handle is stored even when the attempt failed, so that a later release still reaches it.
    if (connection)
    {
        MLockGuard guard(&m_lock);
        // NOTE: a handle held before is given back, not left open for the run.
        if (m_connection && m_connection != connection)
            ConnMgrReleaseConnection(m_connection, 0);
        m_connection = connection;
    }
    return SUCCEEDED(result) || status == CONNMGR_STATUS_CONNECTED;
}

int ConnectionController::ConnectByMapping(CString& label)
{
    const CString gateway = Utf8ToString(WapProxySetting::GetDefaultHost());
    DWORD index = 0;
    while (index < kMaxMappedDestinations)
    {
        GUID destination = GUID_NULL;
        if (FAILED(ConnMgrMapURL(gateway, &destination, &index)))
            break;
        // The permission test comes first, so a refused destination is never dialled.
        if (MayUseDestination(destination) == 1 || !ConnectDestination(destination))
        {
            // Moves the search past a destination that was refused or did not connect; without it
            // the same mapping would be asked for again.
            ++index;
            continue;
        }
        m_destination = destination;
        // NOTE: the mapping gives only a GUID; its destination's description is the label, so that the
        // connection can be completed and its proxy decided.
        MNetWorkEntry::FindDestNameByGuid(GuidToText(destination), label);
        return 2;
    }
    // The second pass goes through the phone's own list, at most 20 destinations, once no mapped
    // one has connected.
    for (int i = 0; i < kMaxEnumeratedDestinations; ++i)
    {
        CONNMGR_DESTINATION_INFO destination = {};
        if (FAILED(ConnMgrEnumDestinations(i, &destination)))
            break;
        if (MayUseDestination(destination.guid) == 1 || !ConnectDestination(destination.guid))
            continue;
        m_destination = destination.guid;
        // Ends the text inside the buffer before it is copied as a string.
        destination.szDescription[CONNMGR_MAX_DESC - 1] = u'\0';
        label = destination.szDescription;
        return 2;
    }
    return 0;
}

int ConnectionController::MayUseDestination(const GUID& destination)
{
    if (IsPocketPC() && IsStandardDestination(destination))
        return 1;
    // The user is asked only about a named CMNET or CTNET entry while the kind is not direct.
    // "CMWAP" gives 2 at once; "CMNET" after a proxy connection goes on to the question.
    ConnectionInfo info;
    if (!m_gprs.Fill(info, GuidToText(destination), MGprsManager::kByNetwork) ||
        info.cellular.name.IsEmpty() || IsNonDirectEntryName(info.cellular.carrierName) ||
        m_kind == kKindDirect)
        return 2;
    // One question serves all the destinations of a Connect. The stored answer is also the result:
    // 0 (yes) uses the destination, 1 (no) passes it over.
    if (m_askState != kAskNotYet)
        return m_askState;
    // Any reply other than 1 counts as no.
    const bool yes = MUIBridge::GetInstance().SendCommand(WindowCommand::kAskOtherNetwork, 0) == 1;
    m_askState = yes ? kAskYes : kAskNo;
    return m_askState;
}

void ConnectionController::Reset(int hangUp)
{
    if (!hangUp)
    {
        SetReconnect(1);
        return;
    }
    HRASCONN ras = nullptr;
    ConnectionInfo info;
    if (IsConnected(ras, info) && ras)
        HangUp(ras);
}

void ConnectionController::HangUp(HRASCONN ras)
{
    {
        MLockGuard guard(&m_lock);
        if (m_connection)
            ConnMgrReleaseConnection(m_connection, 0);
        m_connection = nullptr;
    }
    // Hung up after m_lock is given back, so other threads do not wait for it.
    if (ras)
        RasHangUp(ras);
}

void ConnectionController::ReleaseIfIdle()
{
    MLockGuard guard(&m_lock);
    const DWORD now = GetMonthSeconds();
    // From 2764799 (day 31, 23:59:59) to 86410 (day 1, 00:00:10) the difference wraps to
    // 4292288907, so the connection is released although 11 seconds have passed.
    if (now - m_lastConnectTime <= kIdleSeconds) // unsigned: the turn of a month counts too
        return;
    if (m_connection)
        ConnMgrReleaseConnection(m_connection, kIdleCacheSeconds);
    m_connection = nullptr;
    // Set even when no connection was held, so the next Connect passes through ConnectDestination
    // unless the WLAN is in use.
    m_reconnect = 1;
    m_releasedOnce = 1;
    m_lastConnectTime = now;
}

void ConnectionController::SetWlanFlag(int flag)
{
    m_wlanInUse = flag ? 1 : 0;
    WapProxySetting::GetInstance().SetWlan(flag != 0);
}

void ConnectionController::SetPreferredNetwork(const CString& label)
{
    CString chosen;
    if (!label.IsEmpty() && label != u"System")
    {
        // Undoes the form ListNetworkChoices builds: "CMNET-Work" has its dash at 5 and gives
        // "Work".
        const int dash = label.Find(u'-', 1);
        chosen = dash > 0 ? label.Mid(dash + 1) : label;
    }
    bool differs = false;
    {
        MLockGuard guard(&m_lock);
        m_chosenNetwork = chosen;
        differs = chosen != m_connectedNetwork;
    }
    // Runs outside the block above because Reset takes m_lock itself. Going back to the system's
    // choice leaves the present connection alone.
    if (!chosen.IsEmpty() && differs)
        Reset(0);
}

void ConnectionController::ListNetworkChoices(std::vector<CString>& out)
{
    m_gprs.Refresh();
    out.assign(1, CString());
    CONNMGR_DESTINATION_INFO destination = {};
    for (int i = 0; SUCCEEDED(ConnMgrEnumDestinations(i, &destination)); ++i)
    {
        if (IsPocketPC() && IsStandardDestination(destination.guid))
            continue;
        destination.szDescription[CONNMGR_MAX_DESC - 1] = u'\0';
        CString choice = destination.szDescription;
        ConnectionInfo info;
        // A destination without a known carrier keeps its bare description.
        if (m_gprs.Fill(info, GuidToText(destination.guid), MGprsManager::kByNetwork) &&
            !info.cellular.carrierName.IsEmpty())
            choice = info.cellular.carrierName + u"-" + choice;
        out.push_back(choice);
    }
}

void ConnectionController::GetCarrierEntryLabel(CString& out)
{
    out.Empty();
    const ConnectionInfo info = m_info.Get();
    const CString& carrier = info.cellular.carrierName;
    // UNINET and UNIWAP entries give an empty label too.
    if (IsOneOf(carrier, {u"CMNET", u"CMWAP", u"CTNET", u"CTWAP"}) && !info.networkName.IsEmpty())
        out = carrier + u"-" + info.networkName;
}

bool ConnectionController::ProvisionWapEntry(CString& label)
{
    CString name = u"wap";
    std::vector<CString> choices;
    for (int renames = 0;; ++renames)
    {
        ListNetworkChoices(choices);
        bool taken = false;
        for (const CString& choice : choices)
            taken = taken || choice.Find(name) >= 0;
        // The search is for a substring, so a choice with "wap1" also makes "wap" taken. The names
        // tried are "wap", "wap1", "wap2" and "wap3"; the last is used even when taken, which ends
        // the loop.
        if (!taken || m_gprs.IsOwnEntry(name) || renames == kWapEntryRenames)
            break;
        name.Format(u"wap%d", renames + 1);
    }
    CString network;
    m_gprs.ProvisionEntry(network, name, u"CMWAP");
    // The result is true either way, so the form of the label is what tells the caller whether a
    // network was given.
    label = network.IsEmpty() ? name : network + u"-" + name;
    return true;
}

DWORD ConnectionController::GetMonthSeconds()
{
    SYSTEMTIME now = {};
    GetSystemTime(&now);
    // Days count from 1, so values run from 86400 to 2764799 and drop back at the turn of a month.
    // UTC keeps daylight-saving changes out of the differences.
    return now.wDay * 86400u + now.wHour * 3600u + now.wMinute * 60u + now.wSecond;
}

CString ConnectionController::GetChosenNetwork() const
{
    MLockGuard guard(&m_lock);
    return m_chosenNetwork;
}

CString ConnectionController::GetConnectedNetwork() const
{
    MLockGuard guard(&m_lock);
    return m_connectedNetwork;
}

void ConnectionController::SetConnectedNetwork(const CString& network)
{
    MLockGuard guard(&m_lock);
    m_connectedNetwork = network;
}

// Takes m_lock itself; its callers here do not hold it.
void ConnectionController::SetReconnect(BYTE reconnect)
{
    MLockGuard guard(&m_lock);
    m_reconnect = reconnect;
}
