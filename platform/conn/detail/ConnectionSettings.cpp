/*
 * Turns the profile's connections section into a Connections value and back. Reading splits a
 * numbered item's text into a name and key=value fields, then a parser for its record type picks
 * out the keys it knows and leaves the rest at the struct's defaults. Writing works the other way
 * round and mostly leaves out values equal to those defaults, so a default changed in a struct or
 * parser must be changed in the matching text function too. Nothing here takes the phone's lock;
 * the callers that need it hold it.
 */
#include "platform/conn/ConnMgr.h"
#include "platform/conn/detail/PhoneState.h"
#include "platform/kernel/Guid.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>
#include <charconv>

namespace tovix::conn
{
namespace
{

constexpr const char* kSection = "connections";

std::u16string Utf16(std::string_view text)
{
    return tovix::kernel::Utf8ToUtf16(text);
}

// The text has braces: 38 characters and the closing null, which fit in the 40 of the buffer.
std::string GuidText(const GUID& guid)
{
    WCHAR text[40];
    StringFromGUID2(guid, text, 40);
    return Utf8(text);
}

// The conversion's result is not looked at; starting from GUID_NULL keeps the value defined if the
// call writes nothing.
GUID GuidOf(std::string_view text)
{
    GUID guid = GUID_NULL;
    CLSIDFromString(Utf16(text).c_str(), &guid);
    return guid;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The match is exact and case-sensitive: "Yes", "on" and an empty text all count as no.
bool IsYes(std::string_view text)
{
    return text == "yes" || text == "1" || text == "true";
}

// The whole text must be a decimal int, or the fallback is returned: "250" gives 250, but "250ms",
// " 250", "+250" and a number too large for int do not parse.
int Number(std::string_view text, int fallback)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (text.empty() || error != std::errc() || end != text.data() + text.size()) ? fallback : value;
}

// An item's text "NAME, key=value, ...": the name and the fields in order.
struct Item
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;
};

// Cuts at commas, with no quoting, so a value cannot hold one. "Office, guid={...}, delay=200"
// gives the name "Office" and the fields guid and delay. A later part without '=' is dropped, and
// only the first '=' splits, so "user=a=b" gives the value "a=b".
Item ParseItem(std::string_view text)
{
    Item item;
    bool first = true;
    while (true)
    {
        const size_t comma = text.find(',');
        // Without a further comma, find returns npos and substr takes all that is left, so the
        // last part needs no case of its own.
        const std::string_view part = Trim(text.substr(0, comma));
        if (first)
            item.name = std::string(part);
        else if (const size_t equals = part.find('='); equals != std::string_view::npos)
            item.fields.emplace_back(std::string(Trim(part.substr(0, equals))),
                                     std::string(Trim(part.substr(equals + 1))));
        first = false;
        if (comma == std::string_view::npos)
            return item;
        text.remove_prefix(comma + 1);
    }
}

// Splits at spaces and drops empty words, so "a  b" with two spaces still gives two words.
std::vector<std::u16string> Words(std::string_view text)
{
    std::vector<std::u16string> words;
    while (!text.empty())
    {
        const size_t space = text.find(' ');
        if (const std::string_view word = text.substr(0, space); !word.empty())
            words.push_back(Utf16(word));
        if (space == std::string_view::npos)
            break;
        text.remove_prefix(space + 1);
    }
    return words;
}

// Unknown keys are ignored, and when a key is repeated the last one wins. A negative or unreadable
// delay becomes 0, since the value ends up in an unsigned DWORD: "-5" is raised to 0 before the
// cast.
Network ParseNetwork(const Item& item)
{
    Network network;
    network.description = Utf16(item.name);
    for (const auto& [key, value] : item.fields)
    {
        if (key == "guid")
            network.guid = GuidOf(value);
        else if (key == "connect")
            network.connects = IsYes(value);
        else if (key == "delay")
            network.delay = static_cast<DWORD>(std::max(0, Number(value, 0)));
        else if (key == "map")
            network.mapped = Words(value);
    }
    return network;
}

// Any kind other than "dialup" is read as GPRS, and an unreadable type becomes -1, which stands
// for none.
Entry ParseEntry(const Item& item)
{
    Entry entry;
    entry.name = Utf16(item.name);
    for (const auto& [key, value] : item.fields)
    {
        if (key == "network")
            entry.network = GuidOf(value);
        else if (key == "kind")
            entry.kind = value == "dialup" ? EntryKind::DialUp : EntryKind::Gprs;
        else if (key == "apn")
            entry.apn = Utf16(value);
        else if (key == "phone")
            entry.phone = Utf16(value);
        else if (key == "user")
            entry.user = Utf16(value);
        else if (key == "password")
            entry.password = Utf16(value);
        else if (key == "enabled")
            entry.enabled = IsYes(value);
        else if (key == "type")
            entry.type = Number(value, -1);
    }
    return entry;
}

// An unreadable type falls back to 1, the same value the struct has when the key is absent.
Proxy ParseProxy(const Item& item)
{
    Proxy proxy;
    proxy.name = Utf16(item.name);
    for (const auto& [key, value] : item.fields)
    {
        if (key == "source")
            proxy.source = GuidOf(value);
        else if (key == "destination")
            proxy.destination = GuidOf(value);
        else if (key == "server")
            proxy.server = Utf16(value);
        else if (key == "type")
            proxy.type = Number(value, 1);
        else if (key == "enabled")
            proxy.enabled = IsYes(value);
    }
    return proxy;
}

// The items "<kind>1", "<kind>2", ... up to the first missing or empty one.
template <class Record> std::vector<Record> ReadItems(const char* kind, Record (*parse)(const Item&))
{
    std::vector<Record> records;
    // A gap hides what follows: with entry1 and entry3 but no entry2, one record is returned.
    // Whoever adds an item must therefore use the next free number.
    for (int number = 1;; ++number)
    {
        const std::string text = tovix::profile::GetString(kSection, kind + std::to_string(number));
        if (text.empty())
            return records;
        records.push_back(parse(ParseItem(text)));
    }
}

// Joins the names with ", "; the separator depends on the text so far, not on the adapter's
// position, so skipped adapters leave no stray comma.
std::string Names(const std::vector<Adapter>& adapters, bool connectedOnly)
{
    std::string text;
    for (const Adapter& adapter : adapters)
        if (!connectedOnly || adapter.connected)
            text += (text.empty() ? "" : ", ") + Utf8(adapter.name);
    return text;
}

std::string Flag(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

Connections DefaultConnections()
{
    Connections connections;
    connections.networks.push_back({u"The Internet", IID_DestNetInternet, true, 0, {u"*"}});
    Entry entry;
    entry.name = u"GPRS";
    entry.network = IID_DestNetInternet;
    entry.apn = u"internet";
    connections.entries.push_back(entry);
    Proxy proxy;
    proxy.name = u"HTTP-" + Utf16(GuidText(IID_DestNetInternet));
    proxy.source = IID_DestNetInternet;
    proxy.destination = IID_DestNetInternet;
    connections.proxies.push_back(proxy);
    return connections;
}

// The first number decides, because a list without its number 1 reads as empty.
bool ProfileHasConnections()
{
    return !tovix::profile::GetString(kSection, "network1").empty();
}

Connections ReadConnections()
{
    Connections connections = DefaultConnections();
    // The three lists are replaced together. A profile with a network1 but no entry1 has no
    // cellular connection at all, rather than the default "GPRS".
    if (ProfileHasConnections())
    {
        connections.networks = ReadItems("network", ParseNetwork);
        connections.entries = ReadItems("entry", ParseEntry);
        connections.proxies = ReadItems("proxy", ParseProxy);
    }
    // Adapters and the single settings are read whether or not the profile has networks. A name
    // listed as connected but missing from the adapters adds nothing.
    const std::vector<std::string> connected = tovix::profile::GetList(kSection, "connected");
    for (const std::string& name : tovix::profile::GetList(kSection, "adapters"))
        connections.adapters.push_back(
            {Utf16(name), std::find(connected.begin(), connected.end(), name) != connected.end()});
    connections.detailedStatus = IsYes(tovix::profile::GetString(kSection, "detailed_status", "yes"));
    connections.cradled = IsYes(tovix::profile::GetString(kSection, "cradled", "no"));
    connections.desktop = GuidOf(tovix::profile::GetString(kSection, "desktop"));
    connections.externalPath = GuidOf(tovix::profile::GetString(kSection, "external_path"));
    return connections;
}

// Writes what ParseNetwork reads. A network with a delay of 200 that maps every host becomes
// "Office, guid={...}, delay=200, map=*"; connect is missing there because its default is yes.
std::string NetworkText(const Network& network)
{
    std::string text = Utf8(network.description) + ", guid=" + GuidText(network.guid);
    if (!network.connects)
        text += ", connect=no";
    if (network.delay != 0)
        text += ", delay=" + std::to_string(network.delay);
    if (!network.mapped.empty())
    {
        text += ", map=";
        // Hosts are separated by spaces since a comma would end the field; Words splits them
        // again.
        for (size_t i = 0; i < network.mapped.size(); ++i)
            text += (i ? " " : "") + Utf8(network.mapped[i]);
    }
    return text;
}

// GPRS is the default kind and is not named. Only the fields of the entry's own kind are written,
// so an apn set on a dial-up entry does not reach the profile.
std::string EntryText(const Entry& entry)
{
    std::string text = Utf8(entry.name) + ", network=" + GuidText(entry.network);
    if (entry.kind == EntryKind::Gprs)
        text += ", apn=" + Utf8(entry.apn);
    else
        text += ", kind=dialup, phone=" + Utf8(entry.phone) + ", user=" + Utf8(entry.user) +
                ", password=" + Utf8(entry.password);
    if (!entry.enabled)
        text += ", enabled=0";
    // 0 is a real type and is written; a negative one means none and is left out.
    if (entry.type >= 0)
        text += ", type=" + std::to_string(entry.type);
    return text;
}

// A missing server reads back as empty and a missing type as 1, so neither is written in those
// cases.
std::string ProxyText(const Proxy& proxy)
{
    std::string text = Utf8(proxy.name) + ", source=" + GuidText(proxy.source) +
                       ", destination=" + GuidText(proxy.destination);
    if (!proxy.server.empty())
        text += ", server=" + Utf8(proxy.server);
    if (proxy.type != 1)
        text += ", type=" + std::to_string(proxy.type);
    if (!proxy.enabled)
        text += ", enabled=0";
    return text;
}

bool WriteProfile(const Connections& connections)
{
    bool written = true;
    // The && skips SetString once a call has failed, so later keys are not attempted while those
    // already stored stay.
    const auto set = [&](const std::string& key, const std::string& value)
    { written = written && tovix::profile::SetString(kSection, key, value); };
    // Positions count from 0 and the keys from 1: the network at position 0 goes to "network1",
    // where ReadItems starts.
    for (size_t i = 0; i < connections.networks.size(); ++i)
        set("network" + std::to_string(i + 1), NetworkText(connections.networks[i]));
    for (size_t i = 0; i < connections.entries.size(); ++i)
        set("entry" + std::to_string(i + 1), EntryText(connections.entries[i]));
    for (size_t i = 0; i < connections.proxies.size(); ++i)
        set("proxy" + std::to_string(i + 1), ProxyText(connections.proxies[i]));
    set("adapters", Names(connections.adapters, false));
    set("connected", Names(connections.adapters, true));
    set("detailed_status", Flag(connections.detailedStatus));
    set("cradled", Flag(connections.cradled));
    set("desktop", connections.desktop == GUID_NULL ? "" : GuidText(connections.desktop));
    set("external_path", connections.externalPath == GUID_NULL ? "" : GuidText(connections.externalPath));
    return written;
}

} // namespace tovix::conn
