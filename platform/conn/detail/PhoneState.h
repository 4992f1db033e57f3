#pragma once

// Inside platform/conn: the live state behind the Connection Manager, RAS and the adapters' devices, under
// one lock.

#include "platform/conn/detail/PhoneConnections.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/DeviceTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::conn
{

// Whoever wants to hear of adapter changes (an open "UIO1:" with notifications asked for).
class NotificationSink
{
public:
    virtual ~NotificationSink();
    // Called with the phone's lock held.
    virtual void Notify(DWORD type, std::u16string_view adapter) = 0;
};

struct Link
{
    bool up = false;
    int handles = 0;        // held whether the network is up or not
    ULONGLONG downAt = 0;   // up with no handle left: the kernel tick its cache time ends
    std::uintptr_t ras = 0; // the active RAS connection while up
};

struct PhoneState
{
    std::string folder; // the device folder the connections belong to
    Connections connections;
    std::vector<Link> links;                // one a network
    std::map<std::uintptr_t, GUID> handles; // Connection Manager handles and their networks
    std::uintptr_t nextId = 0x1000;         // for handles and RAS connections, never reused
    std::vector<std::weak_ptr<NotificationSink>> sinks;
    std::vector<std::string> journal; // see TakeJournal
};

// Holds the phone's lock while it lives. The state is the current device's: loaded from its profile (and the
// registry keys written) when the device changed since the last look.
class LockedPhone
{
public:
    LockedPhone();
    PhoneState* operator->() { return &m_state; }
    PhoneState& State() { return m_state; }

private:
    std::unique_lock<std::mutex> m_lock;
    PhoneState& m_state;
};

// The network's position, or -1.
int FindNetwork(const PhoneState& state, const GUID& network);
// Whether the network is up now; a cache time that has ended takes it down first.
bool IsUp(PhoneState& state, size_t network);
void TakeDown(PhoneState& state, size_t network);
// The first cellular connection to the network, or null.
const Entry* FirstEntryOf(const PhoneState& state, const GUID& network);
std::string Utf8(std::u16string_view text);
std::uintptr_t NextId(PhoneState& state);

// The settings as profile text and back (ConnectionSettings.cpp).
Connections DefaultConnections();
// Whether the profile has connections of its own (a network1).
bool ProfileHasConnections();
std::string NetworkText(const Network& network);
std::string EntryText(const Entry& entry);
std::string ProxyText(const Proxy& proxy);
// Writes every setting of the connections into the profile; false when it cannot.
bool WriteProfile(const Connections& connections);

// Writes the Connection Manager's registry keys for the connections (ConnectionRegistry.cpp).
void WriteRegistry(const Connections& connections);

// What the registrar hands to the kernel (NdisDevices.cpp, ConnMgr.cpp).
std::shared_ptr<tovix::kernel::DeviceObject> OpenAdapterList(DWORD access);
std::shared_ptr<tovix::kernel::DeviceObject> OpenAdapterIo(DWORD access);
FARPROC CellcoreExport(std::u16string_view name);

} // namespace tovix::conn
