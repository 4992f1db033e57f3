/*
 * Answers the remote access calls from the shared phone state, holding a LockedPhone while a call
 * looks things up and copies them out. Entries are found by name, active connections by walking
 * the networks; networks and links are parallel, so index i means the same network in both. The
 * number in links[i].ras goes out as an HRASCONN from RasEnumConnections and is matched again in
 * RasHangUp.
 */
#include "platform/conn/Ras.h"

#include "platform/conn/detail/PhoneState.h"

#include <algorithm>
#include <cstring>

namespace
{

using tovix::conn::Entry;
using tovix::conn::LockedPhone;
using tovix::conn::PhoneState;

// Copies a text into a fixed field, cut to fit with its terminator.
template <size_t N> void CopyText(WCHAR (&field)[N], std::u16string_view text)
{
    // The array size N comes from the field's type: in a field of 21 characters a 25-character
    // text is cut to 20 and terminated.
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), length, field);
    field[length] = u'\0';
}

// The result points into the phone state, so it may be used only while the caller keeps its
// LockedPhone. Names are compared exactly, case included.
const Entry* FindEntry(const PhoneState& state, LPCWSTR name)
{
    if (!name)
        return nullptr;
    for (const Entry& entry : state.connections.entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

void FillEntry(const Entry& entry, RASENTRY& out)
{
    out.dwfOptions = 0;
    // The joined access point text is a temporary that lives until CopyText has returned, long
    // enough for the view of it.
    CopyText(out.szLocalPhoneNumber,
             entry.kind == tovix::conn::EntryKind::Gprs ? u"~GPRS!" + entry.apn : entry.phone);
    CopyText(out.szDeviceType, u"modem");
    CopyText(out.szDeviceName, u"Cellular Line");
}

// Clears and fills the whole structure, cbSize included; nothing the caller put there is read.
void FillGprs(const Entry& entry, CELLGPRSCONNECTIONINFO& out)
{
    std::memset(&out, 0, sizeof out);
    out.cbSize = sizeof out;
    out.dwProtocolType = 2; // IP
    CopyText(out.wszGPRSAccessPointName, entry.apn);
    out.dwDataCompression = 1;
    out.dwHeaderCompression = 1;
}

} // namespace

DWORD RasEnumConnections(LPRASCONN connections, LPDWORD bytes, LPDWORD count)
{
    if (!connections || !bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (connections->dwSize != sizeof(RASCONN))
        return ERROR_INVALID_SIZE;
    LockedPhone phone;
    std::vector<RASCONN> active;
    for (size_t i = 0; i < phone->connections.networks.size(); ++i)
    {
        const Entry* entry = tovix::conn::FirstEntryOf(phone.State(), phone->connections.networks[i].guid);
        if (!entry || !tovix::conn::IsUp(phone.State(), i))
            continue;
        RASCONN connection = {};
        connection.dwSize = sizeof connection;
        connection.hrasconn = reinterpret_cast<HRASCONN>(phone->links[i].ras);
        CopyText(connection.szEntryName, entry->name);
        active.push_back(connection);
    }
    // With two active connections and room for one, *count becomes 2, *bytes twice
    // sizeof(RASCONN), and connections is left untouched. With none active, 0 bytes are needed and
    // the call succeeds.
    const DWORD needed = static_cast<DWORD>(active.size() * sizeof(RASCONN));
    *count = static_cast<DWORD>(active.size());
    if (*bytes < needed)
    {
        *bytes = needed;
        return ERROR_BUFFER_TOO_SMALL;
    }
    std::copy(active.begin(), active.end(), connections);
    *bytes = needed;
    return 0;
}

DWORD RasHangUp(HRASCONN connection)
{
    LockedPhone phone;
    for (size_t i = 0; i < phone->links.size(); ++i)
    {
        // The link must also be up, so a handle kept from a connection that is now down ends in
        // ERROR_INVALID_HANDLE.
        if (phone->links[i].ras != reinterpret_cast<std::uintptr_t>(connection) ||
            !tovix::conn::IsUp(phone.State(), i))
            continue;
        const Entry* entry = tovix::conn::FirstEntryOf(phone.State(), phone->connections.networks[i].guid);
        phone->journal.push_back("hang up " + tovix::conn::Utf8(entry ? entry->name : u""));
        tovix::conn::TakeDown(phone.State(), i);
        return 0;
    }
    return ERROR_INVALID_HANDLE;
}

DWORD RasGetEntryProperties(LPCWSTR phonebook, LPCWSTR entryName, LPRASENTRY entry, LPDWORD entrySize,
                            LPBYTE deviceInfo, LPDWORD deviceInfoSize)
{
    LockedPhone phone;
    const Entry* found = FindEntry(phone.State(), entryName);
    if (!found)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    const bool gprs = found->kind == tovix::conn::EntryKind::Gprs;
    const DWORD neededInfo = gprs ? sizeof(CELLGPRSCONNECTIONINFO) : 0;
    // A null size pointer means that part is not checked for room. When either part does not fit,
    // neither buffer is written, so one call with null buffers and sizes of 0 learns both sizes.
    const bool entryFits = !entrySize || (entry && *entrySize >= sizeof(RASENTRY));
    const bool infoFits = !deviceInfoSize || neededInfo == 0 || (deviceInfo && *deviceInfoSize >= neededInfo);
    if (!entryFits || !infoFits)
    {
        if (entrySize)
            *entrySize = sizeof(RASENTRY);
        if (deviceInfoSize)
            *deviceInfoSize = neededInfo;
        return ERROR_BUFFER_TOO_SMALL;
    }
    if (entry)
    {
        if (entry->dwSize != sizeof(RASENTRY))
            return ERROR_INVALID_SIZE;
        FillEntry(*found, *entry);
    }
    if (deviceInfoSize)
    {
        if (gprs)
            FillGprs(*found, *reinterpret_cast<CELLGPRSCONNECTIONINFO*>(deviceInfo));
        *deviceInfoSize = neededInfo;
    }
    return 0;
}

DWORD RasGetEntryDialParams(LPCWSTR phonebook, LPRASDIALPARAMS params, LPBOOL passwordSaved)
{
    if (!params)
        return ERROR_INVALID_PARAMETER;
    if (params->dwSize != sizeof(RASDIALPARAMS))
        return ERROR_INVALID_SIZE;
    LockedPhone phone;
    // szEntryName is the input; it and dwSize are left as the caller set them.
    const Entry* found = FindEntry(phone.State(), params->szEntryName);
    if (!found)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    CopyText(params->szPhoneNumber, found->phone);
    CopyText(params->szCallbackNumber, u"");
    CopyText(params->szUserName, found->user);
    CopyText(params->szPassword, found->password);
    CopyText(params->szDomain, u"");
    if (passwordSaved)
        *passwordSaved = found->password.empty() ? FALSE : TRUE;
    return 0;
}
