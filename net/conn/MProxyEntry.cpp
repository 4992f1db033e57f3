/*
 * Loads the proxy entries from one provider's registry key and picks one of them by network id or
 * by name prefix. Both searches walk m_records in load order, so Load has to run first, and both
 * prefer a certain type over the entry's position.
 */
#include "net/conn/MProxyEntry.h"

#include "net/conn/ConnMgrKeys.h"

void MProxyEntry::Load()
{
    ConnMgrKeys::ForEachSubKey(ConnMgrKeys::Path(u"Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}"),
                               [this](const CString& name, MRegEditer& key)
                               {
                                   Record record;
                                   record.name = name;
                                   record.destId = ConnMgrKeys::ReadText(key, u"DestId");
                                   record.srcId = ConnMgrKeys::ReadText(key, u"SrcId");
                                   // Any nonzero number becomes 1. A missing type becomes 0xFFFF,
                                   // which neither search prefers or mistakes for type 0, 1 or 2.
                                   record.enabled = ConnMgrKeys::ReadNumber(key, u"Enable", 0) ? 1 : 0;
                                   record.type =
                                       static_cast<WORD>(ConnMgrKeys::ReadNumber(key, u"Type", 0xFFFF));
                                   if (record.type == 1 || record.type == 2)
                                       record.proxy = ConnMgrKeys::ReadText(key, u"Proxy");
                                   m_records.push_back(record);
                               });
}

bool MProxyEntry::Find(const CString& key, Record& out) const
{
    if (!MBaseEntry::Find(key, out))
        return false;
    // The type is the outer loop, so a matching type 1 entry at the end of the list still beats a
    // type 2 entry at its start.
    for (WORD type : {WORD{1}, WORD{2}})
        for (const Record& record : m_records)
            if ((record.srcId == key || record.destId == key) && record.type == type)
            {
                out = record;
                return true;
            }
    return false;
}

bool MProxyEntry::FindByPrefix(bool corp, Record& out) const
{
    const WCHAR* prefix = corp ? u"null-corp-" : u"HTTP-";
    bool found = false;
    for (const Record& record : m_records)
    {
        if (!record.enabled || record.name.Left(CString(prefix).GetLength()) != CString(prefix))
            continue;
        // Each match overwrites the one before until a type 0 entry ends the loop: types 1, 2 give
        // the second, types 1, 0, 2 also the second.
        out = record;
        found = true;
        if (record.type == 0)
            break;
    }
    return found;
}
