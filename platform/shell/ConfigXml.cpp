/*
 * Reads a provisioning document and stores the networks and connections it describes.
 * DMProcessConfigXML checks its arguments and passes on to Process, which records the text, parses
 * all of it into a Settings and only then lets Apply save anything, so a document refused while
 * reading changes no setting. The record is shared by all callers under its own lock and is
 * emptied by TakeConfigDocuments.
 */
#include "platform/shell/ConfigXml.h"

#include "platform/conn/detail/PhoneConnections.h"
#include "platform/kernel/Guid.h"
#include "platform/shell/detail/ConfigRecord.h"
#include "platform/shell/detail/XmlElements.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace
{

using tovix::shell::XmlElement;

// Documents in the order they were given, held until TakeConfigDocuments fetches them.
struct ConfigRecord
{
    std::mutex lock;
    std::vector<std::u16string> documents;
};

ConfigRecord& Record()
{
    static ConfigRecord* record = new ConfigRecord; // used until the process ends
    return *record;
}

// What a document asks for.
struct Settings
{
    std::vector<tovix::conn::Network> networks;
    std::vector<tovix::conn::Entry> entries;
};

// The readers below dereference the type attribute without a test, so an element must pass this
// check before it reaches them.
bool IsCharacteristic(const XmlElement& element)
{
    return element.name == u"characteristic" && element.Attribute(u"type");
}

// The value of the parm of that name among the element's children; empty when there is none.
std::u16string Parm(const XmlElement& element, std::u16string_view name)
{
    for (const XmlElement& child : element.children)
        if (child.name == u"parm" && child.Attribute(u"name") && *child.Attribute(u"name") == name)
            if (const std::u16string* value = child.Attribute(u"value"))
                return *value;
    return {};
}

// Fails when CLSIDFromString does not accept the DestId, which makes the whole document invalid.
bool ReadGuid(const XmlElement& element, GUID& guid)
{
    return SUCCEEDED(CLSIDFromString(Parm(element, u"DestId").c_str(), &guid));
}

bool ReadNetwork(const XmlElement& element, Settings& settings)
{
    tovix::conn::Network network;
    network.description = *element.Attribute(u"type");
    if (!ReadGuid(element, network.guid))
        return false;
    settings.networks.push_back(std::move(network));
    return true;
}

bool ReadEntry(const XmlElement& element, tovix::conn::EntryKind kind, Settings& settings)
{
    tovix::conn::Entry entry;
    entry.name = *element.Attribute(u"type");
    entry.kind = kind;
    if (!ReadGuid(element, entry.network))
        return false;
    if (kind == tovix::conn::EntryKind::DialUp)
    {
        entry.phone = Parm(element, u"Phone");
        entry.user = Parm(element, u"UserName");
        entry.password = Parm(element, u"Password");
    }
    // An access point name counts only for a GPRS entry; in a dial-up entry the same
    // characteristic is passed over. If there are several, the last one wins.
    for (const XmlElement& child : element.children)
        if (IsCharacteristic(child) && *child.Attribute(u"type") == u"DevSpecificCellular" &&
            kind == tovix::conn::EntryKind::Gprs)
            entry.apn = Parm(child, u"GPRSInfoAccessPointName");
    settings.entries.push_back(std::move(entry));
    return true;
}

// One characteristic of the document's root; false for one this processor does not know.
bool ReadCharacteristic(const XmlElement& element, Settings& settings)
{
    if (!IsCharacteristic(element))
        return false;
    const std::u16string& type = *element.Attribute(u"type");
    // An unknown type is refused here, so the choice below can take whatever is not one of the
    // first two as CM_PPPEntries.
    if (type != u"CM_Networks" && type != u"CM_GPRSEntries" && type != u"CM_PPPEntries")
        return false;
    for (const XmlElement& item : element.children)
    {
        if (!IsCharacteristic(item))
            return false;
        const bool read = type == u"CM_Networks" ? ReadNetwork(item, settings)
                          : type == u"CM_GPRSEntries"
                              ? ReadEntry(item, tovix::conn::EntryKind::Gprs, settings)
                              : ReadEntry(item, tovix::conn::EntryKind::DialUp, settings);
        if (!read)
            return false;
    }
    return true;
}

bool ReadSettings(LPCWSTR document, Settings& settings)
{
    XmlElement root;
    if (!tovix::shell::ReadXmlElements(document, root) || root.name != u"wap-provisioningdoc")
        return false;
    // Stops at the first characteristic that fails. Settings may then be partly filled, and
    // Process drops it without applying it.
    return std::all_of(root.children.begin(), root.children.end(),
                       [&](const XmlElement& child) { return ReadCharacteristic(child, settings); });
}

// Saves the networks first, then the entries that refer to them by GUID, and stops at the first
// that cannot be stored.
bool Apply(const Settings& settings)
{
    for (const tovix::conn::Network& network : settings.networks)
        if (!tovix::conn::SaveNetwork(network))
            return false;
    for (const tovix::conn::Entry& entry : settings.entries)
        if (!tovix::conn::SaveEntry(entry))
            return false;
    return true;
}

HRESULT Process(LPCWSTR document, DWORD flags, LPWSTR* result)
{
    {
        // Recording comes before any check of the flags or content, so refused documents are kept
        // too. The block frees the lock before the parsing and saving.
        ConfigRecord& record = Record();
        std::lock_guard guard(record.lock);
        record.documents.emplace_back(document);
    }
    // Only this bit is tested: CFGFLAG_METADATA alone ends here, while both flags together
    // (0x0003) are processed as usual.
    if ((flags & CFGFLAG_PROCESS) == 0)
        return E_NOTIMPL;
    Settings settings;
    if (!ReadSettings(document, settings))
        return E_INVALIDARG;
    const std::u16string_view text(document);
    // The answer is allocated before Apply, so running out of memory here leaves the phone's
    // settings untouched.
    auto* copy = new WCHAR[text.size() + 1];
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    if (!Apply(settings))
    {
        delete[] copy;
        return E_FAIL;
    }
    *result = copy;
    return S_OK;
}

} // namespace

namespace tovix::shell
{

std::vector<std::u16string> TakeConfigDocuments()
{
    ConfigRecord& record = Record();
    std::lock_guard guard(record.lock);
    std::vector<std::u16string> documents;
    // The swap empties the record, so each document is handed out once.
    documents.swap(record.documents);
    return documents;
}

} // namespace tovix::shell

HRESULT DMProcessConfigXML(LPCWSTR document, DWORD flags, LPWSTR* result)
{
    // Cleared before anything can fail, so the caller can use delete[] on *result after an error
    // as well.
    if (result)
        *result = nullptr;
    if (!document || !result)
        return E_INVALIDARG;
    try
    {
        return Process(document, flags, result);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
