#pragma once

// The phone's data connections, behind the Connection Manager, RAS and the network adapters' driver. They are
// read from the device profile's [connections] section, N counting from 1 and each list ending at the first
// number missing:
//   networkN=DESCRIPTION, guid={GUID}[, connect=no][, delay=MS][, map=HOST HOST ...]
//       a Connection Manager network; connecting to it fails with connect=no and answers after MS ms on the
//       kernel clock; ConnMgrMapURL sends the hosts of map to it ("*": every host)
//   entryN=NAME, network={GUID}, apn=APN[, enabled=0][, type=N]
//       a GPRS connection to a network (type: the registry's EntryType, none by default)
//   entryN=NAME, network={GUID}, kind=dialup[, phone=NUMBER][, user=NAME][, password=TEXT][, enabled=0]
//       a dial-up (CDMA) connection
//   proxyN=NAME, source={GUID}, destination={GUID}[, server=HOST:PORT][, type=N][, enabled=0]
//       a proxy entry between two networks (type 1 HTTP, the default, 2 WAP)
//   adapters=NAME, ...       the network adapters (none: the adapters' devices do not open)
//   connected=NAME, ...      the adapters whose link is up
//   detailed_status=no       cellcore.dll has no ConnMgrQueryDetailedStatus
//   cradled=yes              the phone sits in a desktop cradle
//   desktop={GUID}           the network of the desktop pass-through
//   external_path={GUID}     the network named by HKCU's ConnMgrExternalPath (the first network by default)
// Without any networkN the phone has one network "The Internet" (IID_DestNetInternet, every host mapped) that
// connects at once, a GPRS connection "GPRS" to it with the APN "internet", the proxy entry
// "HTTP-{436EF144-B4FB-4863-A041-8F905A62C572}" from and to it without a server, and no adapter.
//
// The phone keeps the Connection Manager's registry keys from these, under HKEY_LOCAL_MACHINE's
// "SOFTWARE\Microsoft\ConnMgr" on a device of OS version 4 and "COMM\ConnMgr" on later ones:
//   Providers\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}\NAME                   a proxy entry
//   Providers\{7C4B7A38-5FF7-4bc1-80F6-5DA7870BB1AA}\Connections\NAME      a cellular connection
//   Destinations\DESCRIPTION                                                a network
//   Providers\{f792e23c-dc19-4668-9be4-f8688b4c18d6}\CurrentDTPTNetwork    the desktop pass-through network
// with the cradle under "COMM\Tcpip\Hosts" (version 4) or "System\State\Hardware", and ConnMgrExternalPath
// under HKEY_CURRENT_USER's "SOFTWARE\Microsoft\Windows\CurrentVersion\Internet Settings"; they are
// written again whenever the connections change or the device does.

#include "platform/win/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovix::conn
{

struct Network
{
    std::u16string description;
    GUID guid = GUID_NULL;
    bool connects = true;
    DWORD delay = 0;
    std::vector<std::u16string> mapped;
};

enum class EntryKind
{
    Gprs,
    DialUp,
};

struct Entry
{
    std::u16string name;
    GUID network = GUID_NULL;
    EntryKind kind = EntryKind::Gprs;
    std::u16string apn;
    std::u16string phone;
    std::u16string user;
    std::u16string password;
    bool enabled = true;
    int type = -1; // none
};

struct Proxy
{
    std::u16string name;
    GUID source = GUID_NULL;
    GUID destination = GUID_NULL;
    std::u16string server;
    bool enabled = true;
    int type = 1;
};

struct Adapter
{
    std::u16string name;
    bool connected = false;
};

struct Connections
{
    std::vector<Network> networks;
    std::vector<Entry> entries;
    std::vector<Proxy> proxies;
    std::vector<Adapter> adapters;
    bool detailedStatus = true;
    bool cradled = false;
    GUID desktop = GUID_NULL;
    GUID externalPath = GUID_NULL; // GUID_NULL: the first network's
};

// What the current device's profile says.
Connections ReadConnections();
// What the phone uses now: the profile's, or what a test made it use.
Connections CurrentConnections();
// Makes these the phone's connections until the device changes, without writing the profile (a test's
// script): the registry keys are written again, every network is down and every handle given before is
// stale.
void UseConnections(const Connections& connections);

// Adds a network to the profile and to the phone's connections, or replaces the one of the same description
// (an entry: of the same name). The profile's connections are written out in full first when it had none of
// its own (the defaults stood). false when the profile cannot be written.
bool SaveNetwork(const Network& network);
bool SaveEntry(const Entry& entry);

// Changes an adapter's link, as a cable or a radio would, and tells every queue registered for such changes.
// false for an adapter the phone has not.
bool SetMediaState(std::u16string_view adapter, bool connected);
// Takes a network down as a lost link does; false for a network the phone has not.
bool DropNetwork(const GUID& network);

// What the phone's connections did, a line each, oldest first, forgotten once taken:
//   "connect The Internet: connected" (": failed", ": no path", ": timed out")
//   "release The Internet cache 1200"      "hang up GPRS"
std::vector<std::string> TakeJournal();

} // namespace tovix::conn
