/*
 * Reads the Connection Manager's networks from the registry and pairs each with the description of
 * its destination, which the enumeration API supplies. Load fills m_records, and Find searches
 * them by id or name, falling back on a live lookup of the description. The cradle queries read
 * the registry at each call and use no records, so they work without Load.
 */
#include "net/conn/MNetWorkEntry.h"

#include "device/DeviceInfo.h"
#include "net/conn/ConnMgrKeys.h"
#include "net/conn/GuidText.h"
#include "platform/conn/ConnMgr.h"

#include <functional>

namespace
{

// Calls visit with each destination of the Connection Manager in order.
void ForEachDestination(const std::function<void(const CONNMGR_DESTINATION_INFO&)>& visit)
{
    // One structure serves every step, so a visitor must copy what it wants to keep. The first
    // index that the enumeration refuses ends the loop.
    CONNMGR_DESTINATION_INFO info = {};
    for (int index = 0; SUCCEEDED(ConnMgrEnumDestinations(index, &info)); ++index)
    {
        // Ends the description inside its array, so that comparing or copying it as text cannot
        // run past the last element.
        info.szDescription[CONNMGR_MAX_DESC - 1] = u'\0';
        visit(info);
    }
}

bool IsCradled2003()
{
    // Once set, the flag stays set: later hosts cannot clear it. An address of 0, 0, 0, 0 does not
    // count, nor does a value that is not exactly four bytes long.
    bool cradled = false;
    ConnMgrKeys::ForEachSubKey(u"COMM\\Tcpip\\Hosts",
                               [&](const CString& name, MRegEditer& key)
                               {
                                   BYTE address[4] = {};
                                   if (name != u"peer" && key.GetBinary(u"ipaddr", address, 4) == 4 &&
                                       address[0] != 0)
                                       cradled = true;
                               });
    return cradled;
}

} // namespace

void MNetWorkEntry::Load()
{
    ConnMgrKeys::ForEachSubKey(ConnMgrKeys::Path(u"Destinations"),
                               [this](const CString&, MRegEditer& key)
                               {
                                   Record record;
                                   record.destId = ConnMgrKeys::ReadText(key, u"DestId");
                                   // The result is ignored on purpose of the record: an id that
                                   // matches no destination still gives a record, with an empty
                                   // name.
                                   FindDestNameByGuid(record.destId, record.name);
                                   m_records.push_back(record);
                               });
}

bool MNetWorkEntry::Find(const CString& key, Record& out) const
{
    if (!MBaseEntry::Find(key, out))
        return false;
    // One pass tests both fields, so an earlier record that matches by name wins over a later one
    // that matches by DestId. The check for an empty name keeps an empty key from matching unnamed
    // records.
    const auto match = [&](const CString& wanted)
    {
        for (const Record& record : m_records)
            if (record.destId == wanted || (!record.name.IsEmpty() && record.name == wanted))
            {
                out = record;
                return true;
            }
        return false;
    };
    CString described;
    // The description is looked up only when the key itself matched nothing. The GUID text found
    // then has to equal a record's DestId as text.
    return match(key) || (FindDestGuidByName(key, described) && match(described));
}

bool MNetWorkEntry::IsCradled() const
{
    if (GetOsVersionCode() == 2003)
        return IsCradled2003();
    MRegEditer hardware;
    return ConnMgrKeys::OpenExisting(u"System\\State\\Hardware", hardware) &&
           ConnMgrKeys::ReadNumber(hardware, u"Cradled", 0) == 1;
}

bool MNetWorkEntry::GetCradleDestId(CString& out) const
{
    if (!IsCradled())
        return false;
    const CString path =
        ConnMgrKeys::Path(u"Providers\\{f792e23c-dc19-4668-9be4-f8688b4c18d6}\\CurrentDTPTNetwork");
    MRegEditer desktop;
    if (!ConnMgrKeys::OpenExisting(path, desktop))
        return false;
    // A missing or empty DestId gives false, but out has been overwritten by then.
    out = ConnMgrKeys::ReadText(desktop, u"DestId");
    return !out.IsEmpty();
}

bool MNetWorkEntry::FindDestGuidByName(const CString& name, CString& out)
{
    // The enumeration is not stopped at a match, so a later destination of the same description
    // replaces an earlier one. Without a match, out keeps its value.
    bool found = false;
    ForEachDestination(
        [&](const CONNMGR_DESTINATION_INFO& info)
        {
            if (name == info.szDescription)
            {
                out = GuidToText(info.guid);
                found = true;
            }
        });
    return found;
}

bool MNetWorkEntry::FindDestNameByGuid(const CString& destId, CString& out)
{
    GUID guid = GUID_NULL;
    if (!TextToGuid(destId, guid))
        return false;
    // Here the flag makes the first match win, although the enumeration still runs to its end.
    bool found = false;
    ForEachDestination(
        [&](const CONNMGR_DESTINATION_INFO& info)
        {
            if (!found && info.guid == guid)
            {
                out = info.szDescription;
                found = true;
            }
        });
    return found;
}
