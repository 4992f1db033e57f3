/*
 * Builds the list of cellular entries from the registry and gives each a carrier name obtained
 * from RAS. Load makes one record per subkey and calls GetCarrierName, which tries the GPRS access
 * point name first and the dial-up user name second. Find searches the loaded records only, so a
 * registry change shows after the next reload.
 */
#include "net/conn/MGprsEntry.h"

#include "base/text/TextConversion.h"
#include "net/conn/ConnMgrKeys.h"
#include "platform/conn/Ras.h"
#include "platform/profile/DeviceSettings.h"

#include <algorithm>

namespace
{

CString Setting(const char* key, const char* fallback)
{
    return Utf8ToString(GetDeviceSetting("cdma", key, fallback));
}

bool AccessPointName(const CString& entryName, CString& carrier)
{
    RASENTRY entry = {};
    entry.dwSize = sizeof entry;
    DWORD entrySize = sizeof entry;
    CELLGPRSCONNECTIONINFO gprs = {};
    DWORD gprsSize = sizeof gprs;
    // A device block shorter than the structure counts as no GPRS entry, which lets GetCarrierName
    // go on to DialUpCarrier.
    if (RasGetEntryProperties(nullptr, entryName, &entry, &entrySize, reinterpret_cast<BYTE*>(&gprs),
                              &gprsSize) != 0 ||
        gprsSize < sizeof gprs)
        return false;
    gprs.wszGPRSAccessPointName[MAXLENGTH_GPRSACCESSPOINTNAME] = u'\0';
    carrier = gprs.wszGPRSAccessPointName;
    carrier.MakeUpper();
    return !carrier.IsEmpty();
}

bool DialUpCarrier(const CString& entryName, CString& carrier)
{
    RASDIALPARAMS params = {};
    params.dwSize = sizeof params;
    // Cut to what szEntryName can hold; params is zeroed, so the copied name stays terminated.
    std::u16string_view name = entryName.View().substr(0, RAS_MaxEntryName);
    std::copy(name.begin(), name.end(), params.szEntryName);
    BOOL saved = FALSE;
    if (RasGetEntryDialParams(nullptr, &params, &saved) != 0)
        return false;
    CString user = params.szUserName;
    user.MakeUpper();
    if (user == CString(GetCdmaWapUserName()).MakeUpper() || user == u"WAP")
        carrier = u"CTWAP";
    else if (user == CString(GetCdmaNetUserName()).MakeUpper() || user == u"CARD")
        carrier = u"CTNET";
    else
        return false;
    return true;
}

} // namespace

void MGprsEntry::Load()
{
    ConnMgrKeys::ForEachSubKey(
        ConnMgrKeys::Path(u"Providers\\{7C4B7A38-5FF7-4bc1-80F6-5DA7870BB1AA}\\Connections"),
        [this](const CString& name, MRegEditer& key)
        {
            Record record;
            record.name = name;
            record.destId = ConnMgrKeys::ReadText(key, u"DestId");
            record.enabled = ConnMgrKeys::ReadNumber(key, u"Enabled", 0) ? 1 : 0;
            // A missing value reads as 0xFFFF, which can't match the type 2 that Find prefers.
            record.entryType = static_cast<WORD>(ConnMgrKeys::ReadNumber(key, u"EntryType", 0xFFFF));
            // The result is ignored: an entry without a known carrier still belongs in the list.
            GetCarrierName(name, record.carrierName);
            m_records.push_back(record);
        });
}

bool MGprsEntry::Find(const CString& key, Record& out) const
{
    if (!MBaseEntry::Find(key, out))
        return false;
    bool found = false;
    for (const Record& record : m_records)
    {
        if (!record.enabled || !((!record.destId.IsEmpty() && record.destId == key) ||
                                 (!record.name.IsEmpty() && record.name == key)))
            continue;
        // A later match replaces an earlier one: types 1, 2, 1 end at the second record, types 1,
        // 1 also leave the second in out. Without a match out is not written.
        out = record;
        found = true;
        if (record.entryType == 2)
            break;
    }
    return found;
}

bool GetCarrierName(const CString& entryName, CString& carrier)
{
    return AccessPointName(entryName, carrier) || DialUpCarrier(entryName, carrier);
}

CString GetCdmaWapUserName()
{
    return Setting("wap_user", "ctwap@mycdma.cn");
}

CString GetCdmaNetUserName()
{
    return Setting("net_user", "ctnet@mycdma.cn");
}

CString GetCdmaPassword()
{
    return Setting("password", "kqrz.wtdl");
}
