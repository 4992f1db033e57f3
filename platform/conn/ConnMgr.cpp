/*
 * Answers the Connection Manager calls from the phone's state instead of a real network. The entry
 * points reach that state through a LockedPhone, and the helpers that take a PhoneState rely on
 * their caller holding one. Connecting looks the network up, lets the state go while it waits,
 * then looks it up again before giving a handle. Each handle maps to a network's GUID and counts
 * on that network's link; releasing the last one takes the link down at once or sets the time for
 * it. Refused and new connections, and releases, are written to the journal.
 */
#include "platform/conn/ConnMgr.h"

#include "platform/conn/detail/PhoneState.h"
#include "platform/kernel/Guid.h"
#include "platform/kernel/detail/Clock.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>

namespace
{

using tovix::conn::LockedPhone;
using tovix::conn::PhoneState;

constexpr const char16_t* kCellularAdapter = u"Cellular Line";

// Waits on the kernel clock, so that a test clock decides when a slow network answers.
void WaitOnClock(DWORD milliseconds)
{
    if (milliseconds == 0)
        return;
    // Nobody else can reach this mutex or condition, and the predicate stays false, so the wait
    // ends by the clock's time and not by a notification.
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    tovix::kernel::CurrentClock().WaitFor(lock, never, milliseconds, [] { return false; });
}

std::u16string GuidText(const GUID& guid)
{
    // A GUID's text form takes 38 characters with its braces, plus the terminator, so 40 is
    // enough.
    WCHAR text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

// A new handle on the network, which is up.
HRESULT Hold(PhoneState& state, size_t network, HANDLE* connection, DWORD* status)
{
    // The handle is just a number from the state's own counter, cast to HANDLE. It is stored with
    // the network's GUID rather than its position, so later calls find the network afresh. The
    // caller must pass a valid position, and the count raised here is lowered by
    // ConnMgrReleaseConnection.
    const std::uintptr_t id = tovix::conn::NextId(state);
    state.handles[id] = state.connections.networks[network].guid;
    ++state.links[network].handles;
    *connection = reinterpret_cast<HANDLE>(id);
    if (status)
        *status = CONNMGR_STATUS_CONNECTED;
    return S_OK;
}

// Fails a connect with its status and a journal line.
HRESULT Refuse(PhoneState& state, std::u16string_view network, const char* what, DWORD reason, DWORD* status)
{
    // The handle is not touched here: ConnMgrEstablishConnectionSync has already set it to null
    // before it can refuse.
    state.journal.push_back("connect " + tovix::conn::Utf8(network) + ": " + what);
    if (status)
        *status = reason;
    return E_FAIL;
}

// The network a handle holds, or -1.
int NetworkOfHandle(PhoneState& state, HANDLE connection)
{
    const auto found = state.handles.find(reinterpret_cast<std::uintptr_t>(connection));
    return found == state.handles.end() ? -1 : tovix::conn::FindNetwork(state, found->second);
}

// The host of a URL or of a bare host name, in lower case.
std::u16string HostOf(std::u16string_view url)
{
    if (const size_t scheme = url.find(u"://"); scheme != std::u16string_view::npos)
        url.remove_prefix(scheme + 3);
    std::u16string host(url.substr(0, url.find_first_of(u"/:?#")));
    for (char16_t& ch : host)
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
    return host;
}

bool MapsHost(const tovix::conn::Network& network, const std::u16string& host)
{
    // Mapped entries go through HostOf as well, so they may be written as URLs or in capitals. A
    // "*" matches every host, so such a network hides the ones after it from a caller that stops
    // at the first match.
    return std::any_of(network.mapped.begin(), network.mapped.end(),
                       [&](const std::u16string& mapped)
                       { return mapped == u"*" || HostOf(mapped) == host; });
}

// Bytes of a text with its terminator.
size_t TextBytes(const std::u16string& text)
{
    return (text.size() + 1) * sizeof(WCHAR);
}

HRESULT QueryDetailedStatus(CONNMGR_CONNECTION_DETAILED_STATUS* buffer, DWORD* size)
{
    if (!size)
        return E_POINTER;
    LockedPhone phone;
    const std::vector<tovix::conn::Entry>& entries = phone->connections.entries;
    // The buffer holds the array of structures first and all the texts behind it. An entry named
    // "Net" adds (4 + 14) * 2 = 36 bytes of text, terminators included. The size must count the
    // same texts that are placed below, or the copies would run past the buffer.
    size_t needed = entries.size() * sizeof(CONNMGR_CONNECTION_DETAILED_STATUS);
    for (const tovix::conn::Entry& entry : entries)
        needed += TextBytes(entry.name) + TextBytes(kCellularAdapter);
    if (!buffer || *size < needed)
    {
        *size = static_cast<DWORD>(needed);
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    // Zeroing leaves the fields not announced in dwParams, such as pIPAddr and the signal quality,
    // at zero or null.
    std::memset(buffer, 0, needed);
    auto* text = reinterpret_cast<WCHAR*>(buffer + entries.size());
    // Copies a text with its terminator to the next free place and returns where it starts, moving
    // text on for the next one.
    const auto place = [&](const std::u16string& value)
    {
        WCHAR* start = text;
        std::memcpy(start, value.c_str(), TextBytes(value));
        text += value.size() + 1;
        return start;
    };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        CONNMGR_CONNECTION_DETAILED_STATUS& status = buffer[i];
        status.pNext = i + 1 < entries.size() ? &buffer[i + 1] : nullptr;
        status.dwVer = CONNMGRDETAILEDSTATUS_VERSION;
        status.dwParams = CONNMGRDETAILEDSTATUS_PARAM_TYPE | CONNMGRDETAILEDSTATUS_PARAM_DESTNET |
                          CONNMGRDETAILEDSTATUS_PARAM_DESCRIPTION | CONNMGRDETAILEDSTATUS_PARAM_ADAPTERNAME |
                          CONNMGRDETAILEDSTATUS_PARAM_CONNSTATUS;
        status.dwType = CM_CONNTYPE_CELLULAR;
        status.guidDestNet = entries[i].network;
        status.szDescription = place(entries[i].name);
        status.szAdapterName = place(kCellularAdapter);
        // Only the connection that carries an up network is connected.
        const int network = tovix::conn::FindNetwork(phone.State(), entries[i].network);
        // Several entries may reach one network, and only its first entry is shown as connected.
        // That is decided by address, so entries must stay a reference to the state's own list;
        // with a copy no entry would match.
        const bool up = network >= 0 && tovix::conn::IsUp(phone.State(), static_cast<size_t>(network)) &&
                        tovix::conn::FirstEntryOf(phone.State(), entries[i].network) == &entries[i];
        status.dwConnectionStatus = up ? CONNMGR_STATUS_CONNECTED : CONNMGR_STATUS_DISCONNECTED;
    }
    *size = static_cast<DWORD>(needed);
    return S_OK;
}

} // namespace

namespace tovix::conn
{

FARPROC CellcoreExport(std::u16string_view name)
{
    if (name != u"ConnMgrQueryDetailedStatus" || !CurrentConnections().detailedStatus)
        return nullptr;
    // Going through the typed pointer lets the compiler check the signature against
    // PFN_ConnMgrQueryDetailedStatus, which the cast to FARPROC would not.
    const PFN_ConnMgrQueryDetailedStatus function = &QueryDetailedStatus;
    return reinterpret_cast<FARPROC>(function);
}

} // namespace tovix::conn

HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout,
                                       DWORD* status)
{
    // The outputs are set before the arguments are checked, so a caller that ignores the error
    // finds a null handle and not an old one.
    if (connection)
        *connection = nullptr;
    if (status)
        *status = CONNMGR_STATUS_UNKNOWN;
    if (!info || !connection || info->cbSize != sizeof(CONNMGR_CONNECTIONINFO) ||
        (info->dwParams & CONNMGR_PARAM_GUIDDESTNET) == 0)
        return E_INVALIDARG;
    const GUID target = info->guidDestNet;
    DWORD delay = 0;
    bool connects = false;
    {
        // This scope ends before the wait, so other threads can use the phone meanwhile. The delay
        // and the outcome are copied out because nothing in the state may be relied on once it is
        // let go.
        LockedPhone phone;
        const int network = tovix::conn::FindNetwork(phone.State(), target);
        if (network < 0)
            return Refuse(phone.State(), GuidText(target), "no path", CONNMGR_STATUS_NOPATHTODESTINATION,
                          status);
        if (tovix::conn::IsUp(phone.State(), static_cast<size_t>(network)))
            return Hold(phone.State(), static_cast<size_t>(network), connection, status);
        delay = phone->connections.networks[network].delay;
        connects = phone->connections.networks[network].connects;
    }
    // With a delay of 5000 and a time-out of 3000 this waits 3000 and the connect is then refused;
    // with both at 3000 it goes on, since only a longer delay times out.
    WaitOnClock(std::min(delay, timeout));
    LockedPhone phone;
    // The network may have gone or moved during the wait, so its position is looked up again.
    const int network = tovix::conn::FindNetwork(phone.State(), target);
    if (network < 0)
        return Refuse(phone.State(), GuidText(target), "no path", CONNMGR_STATUS_NOPATHTODESTINATION, status);
    const std::u16string& name = phone->connections.networks[network].description;
    // Tested before connects: a network that is both too slow and set to fail reports the
    // time-out, as its answer would not have come yet.
    if (delay > timeout)
        return Refuse(phone.State(), name, "timed out", CONNMGR_STATUS_WAITINGCONNECTION, status);
    if (!connects)
        return Refuse(phone.State(), name, "failed", CONNMGR_STATUS_CONNECTIONFAILED, status);
    tovix::conn::Link& link = phone->links[network];
    // Another caller may have brought the network up during the wait. The link then keeps its ras
    // id and this call merely adds a handle.
    if (!tovix::conn::IsUp(phone.State(), static_cast<size_t>(network)))
    {
        link.up = true;
        link.ras = tovix::conn::NextId(phone.State());
        phone->journal.push_back("connect " + tovix::conn::Utf8(name) + ": connected");
    }
    return Hold(phone.State(), static_cast<size_t>(network), connection, status);
}

HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status)
{
    if (!status)
        return E_POINTER;
    LockedPhone phone;
    // An unknown handle is told apart from a known one whose network is gone: the first is an
    // error, the second reads as disconnected.
    if (!phone->handles.count(reinterpret_cast<std::uintptr_t>(connection)))
        return E_INVALIDARG;
    const int network = NetworkOfHandle(phone.State(), connection);
    *status = network >= 0 && tovix::conn::IsUp(phone.State(), static_cast<size_t>(network))
                  ? CONNMGR_STATUS_CONNECTED
                  : CONNMGR_STATUS_DISCONNECTED;
    return S_OK;
}

HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache)
{
    LockedPhone phone;
    const auto id = reinterpret_cast<std::uintptr_t>(connection);
    if (!phone->handles.count(id))
        return E_INVALIDARG;
    // Must come before the erase, because the lookup goes through the handle table.
    const int network = NetworkOfHandle(phone.State(), connection);
    phone->handles.erase(id);
    // The network is no longer in the state, so there is no link to count down; the handle itself
    // is still given back.
    if (network < 0)
        return S_OK;
    tovix::conn::Link& link = phone->links[network];
    --link.handles;
    phone->journal.push_back("release " +
                             tovix::conn::Utf8(phone->connections.networks[network].description) + " cache " +
                             std::to_string(cache));
    // A link that is already down needs nothing more than the lower count.
    if (link.handles == 0 && link.up)
    {
        // A negative cache acts like 0. A cache of 30 sets downAt 30000 ticks ahead; the cast
        // widens the value first, so that a large cache does not overflow 32 bits when multiplied.
        if (cache <= 0)
            tovix::conn::TakeDown(phone.State(), static_cast<size_t>(network));
        else
            link.downAt = tovix::kernel::CurrentClock().Ticks() + static_cast<ULONGLONG>(cache) * 1000;
    }
    return S_OK;
}

HRESULT ConnMgrMapURL(LPCWSTR url, GUID* network, DWORD* index)
{
    if (!url || !network)
        return E_INVALIDARG;
    const std::u16string host = HostOf(url);
    LockedPhone phone;
    const std::vector<tovix::conn::Network>& networks = phone->connections.networks;
    // If networks 0 and 2 map the host, starting at 0 finds 0, starting at 1 finds 2 and starting
    // at 3 fails. On failure *network and *index keep their values.
    for (size_t i = index ? *index : 0; i < networks.size(); ++i)
    {
        if (!MapsHost(networks[i], host))
            continue;
        *network = networks[i].guid;
        if (index)
            *index = static_cast<DWORD>(i);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT ConnMgrEnumDestinations(int index, CONNMGR_DESTINATION_INFO* info)
{
    if (!info)
        return E_INVALIDARG;
    LockedPhone phone;
    const std::vector<tovix::conn::Network>& networks = phone->connections.networks;
    // The negative case is tested first, since the cast would turn it into a huge position.
    if (index < 0 || static_cast<size_t>(index) >= networks.size())
        return E_FAIL;
    const tovix::conn::Network& network = networks[static_cast<size_t>(index)];
    std::memset(info, 0, sizeof *info);
    info->guid = network.guid;
    // At most 127 characters are copied, so the zeroed last place still ends the text; a longer
    // description is cut.
    const size_t length = std::min<size_t>(network.description.size(), CONNMGR_MAX_DESC - 1);
    std::copy_n(network.description.begin(), length, info->szDescription);
    return S_OK;
}
