/*
 * Keeps the one live state of the phone's connections and the operations on it. Code reaches that
 * state by constructing a LockedPhone, which takes the mutex and reloads the connections if the
 * device folder has changed. The mutex is not recursive, so nothing that runs while a LockedPhone
 * lives, notification sinks included, may construct another on the same thread. The links run
 * parallel to the networks: position i in one belongs to position i in the other, and code that
 * changes the number of networks must keep them in step.
 */
#include "platform/conn/detail/PhoneState.h"

#include "platform/conn/Ndis.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/detail/ModuleTable.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>

namespace tovix::conn
{
namespace
{

struct Phone
{
    std::mutex lock;
    PhoneState state;
};

Phone& ThePhone()
{
    // Built on the first call and not destroyed, so static constructors and destructors elsewhere
    // can still use it.
    static Phone* phone = new Phone; // used until the process ends
    return *phone;
}

// The phone's devices and cellcore.dll exist whenever this layer is linked in.
struct Registrar
{
    Registrar()
    {
        tovix::kernel::RegisterDevice(u"NDS0:", &OpenAdapterList);
        tovix::kernel::RegisterDevice(u"UIO1:", &OpenAdapterIo);
        tovix::kernel::RegisterModule(u"cellcore.dll", &CellcoreExport);
    }
};
// Constructing this object is what registers the devices and the module, during static
// initialisation.
const Registrar g_registrar;

// Every network down, every handle stale: the connections have just been (re)loaded.
void ResetLinks(PhoneState& state)
{
    // IsUp and TakeDown index the links by network position, so there must be one for each
    // network.
    state.links.assign(state.connections.networks.size(), Link{});
    // The id counter is not reset, so a stale handle cannot match one given out later.
    state.handles.clear();
}

ULONGLONG Now()
{
    return tovix::kernel::CurrentClock().Ticks();
}

// Returns the number of records when none matches, which is also the position a new one takes:
// with two networks, an unknown name gives 2 and is saved as "network3".
template <class Record>
size_t IndexByName(const std::vector<Record>& records, const std::u16string& name,
                   std::u16string Record::*field)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Record& record) { return record.*field == name; });
    return static_cast<size_t>(found - records.begin());
}

} // namespace

NotificationSink::~NotificationSink() = default;

LockedPhone::LockedPhone() : m_lock(ThePhone().lock), m_state(ThePhone().state)
{
    const std::string folder = tovix::profile::DeviceFolder();
    if (folder == m_state.folder)
        return;
    // Loading and writing the registry run under the lock, so no other thread sees half-replaced
    // connections. Sinks, the journal and the id counter carry over to the new device.
    m_state.folder = folder;
    m_state.connections = ReadConnections();
    ResetLinks(m_state);
    WriteRegistry(m_state.connections);
}

int FindNetwork(const PhoneState& state, const GUID& network)
{
    for (size_t i = 0; i < state.connections.networks.size(); ++i)
        if (state.connections.networks[i].guid == network)
            return static_cast<int>(i);
    return -1;
}

// No timer ends a cache time; the check here does. With downAt at 5000 and no handle left, the
// network is up at tick 4999 and taken down by a look at 5000. Code that reads link.up directly
// misses this.
bool IsUp(PhoneState& state, size_t network)
{
    Link& link = state.links[network];
    if (link.up && link.handles == 0 && Now() >= link.downAt)
        TakeDown(state, network);
    return link.up;
}

// The handle count stays, because handles are held whether or not the network is up.
void TakeDown(PhoneState& state, size_t network)
{
    Link& link = state.links[network];
    link.up = false;
    link.downAt = 0;
    link.ras = 0;
}

// Disabled entries are found too. The pointer leads into the state's own vector, so it must not be
// used after the lock is released or the entries change.
const Entry* FirstEntryOf(const PhoneState& state, const GUID& network)
{
    for (const Entry& entry : state.connections.entries)
        if (entry.network == network)
            return &entry;
    return nullptr;
}

std::string Utf8(std::u16string_view text)
{
    std::string out;
    tovix::kernel::Utf16ToUtf8(text, out);
    return out;
}

std::uintptr_t NextId(PhoneState& state)
{
    return state.nextId++;
}

Connections CurrentConnections()
{
    LockedPhone phone;
    return phone->connections;
}

// The lock comes first and settles any device change, so the next LockedPhone finds the folder
// unchanged and keeps these connections.
void UseConnections(const Connections& connections)
{
    LockedPhone phone;
    phone->connections = connections;
    ResetLinks(phone.State());
    WriteRegistry(connections);
}

bool SaveNetwork(const Network& network)
{
    LockedPhone phone;
    Connections& connections = phone->connections;
    // The defaults must be stored first. Otherwise a new network would go in as "network2" with no
    // "network1" before it, and reading would ignore it.
    if (!ProfileHasConnections() && !WriteProfile(connections))
        return false;
    const size_t index = IndexByName(connections.networks, network.description, &Network::description);
    if (!tovix::profile::SetString("connections", "network" + std::to_string(index + 1),
                                   NetworkText(network)))
        return false;
    // Memory changes after the profile has taken the text, so a failed write leaves the phone as
    // it was. A new network gets a link of its own; a replaced one keeps its link and stays up if
    // it was.
    if (index == connections.networks.size())
    {
        connections.networks.push_back(network);
        phone->links.emplace_back();
    }
    else
        connections.networks[index] = network;
    WriteRegistry(connections);
    return true;
}

bool SaveEntry(const Entry& entry)
{
    LockedPhone phone;
    Connections& connections = phone->connections;
    // Without a network1 the profile's entries are not read, so an entry saved alone would be lost
    // at the next load.
    if (!ProfileHasConnections() && !WriteProfile(connections))
        return false;
    const size_t index = IndexByName(connections.entries, entry.name, &Entry::name);
    if (!tovix::profile::SetString("connections", "entry" + std::to_string(index + 1), EntryText(entry)))
        return false;
    if (index == connections.entries.size())
        connections.entries.push_back(entry);
    else
        connections.entries[index] = entry;
    WriteRegistry(connections);
    return true;
}

bool SetMediaState(std::u16string_view adapter, bool connected)
{
    LockedPhone phone;
    for (Adapter& known : phone->connections.adapters)
    {
        if (known.name != adapter)
            continue;
        // An unchanged link is a success but notifies nobody.
        if (known.connected == connected)
            return true;
        known.connected = connected;
        std::erase_if(phone->sinks, [](const auto& sink) { return sink.expired(); });
        const DWORD type =
            connected ? NDISUIO_NOTIFICATION_MEDIA_CONNECT : NDISUIO_NOTIFICATION_MEDIA_DISCONNECT;
        // Locking the weak pointer keeps the sink alive for the length of the call.
        for (const std::weak_ptr<NotificationSink>& weak : phone->sinks)
            if (const std::shared_ptr<NotificationSink> sink = weak.lock())
                sink->Notify(type, adapter);
        return true;
    }
    return false;
}

bool DropNetwork(const GUID& network)
{
    LockedPhone phone;
    const int index = FindNetwork(phone.State(), network);
    if (index < 0)
        return false;
    TakeDown(phone.State(), static_cast<size_t>(index));
    return true;
}

std::vector<std::string> TakeJournal()
{
    LockedPhone phone;
    std::vector<std::string> journal;
    // Swapping with an empty vector takes the lines and clears the journal in one step under the
    // lock.
    journal.swap(phone->journal);
    return journal;
}

} // namespace tovix::conn
