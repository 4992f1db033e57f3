#pragma once

// The cellular connection entries of the Connection Manager, each with its carrier name from RAS.

#include "net/conn/MBaseEntry.h"

struct MGprsEntryRecord
{
    CString name;
    CString destId;
    CString carrierName; // see GetCarrierName
    BYTE enabled = 0;
    WORD entryType = 0xFFFF; // not set
};

class MGprsEntry : public MBaseEntry<MGprsEntryRecord>
{
public:
    using Record = MGprsEntryRecord;

    void Load() override;
    // Among the enabled entries, those whose DestId or name (when not empty) is the key: the first of entry
    // type 2, else the last.
    bool Find(const CString& key, Record& out) const override;
};

// The carrier of a RAS entry, in upper case: a GPRS entry's access point name; for a dial-up entry, "CTWAP"
// for the CDMA carrier's WAP user name or "WAP", "CTNET" for its direct user name or "CARD". The CDMA user
// names are settings of the device profile ([cdma] wap_user=ctwap@mycdma.cn, net_user=ctnet@mycdma.cn).
// false when the entry is unknown or neither applies.
bool GetCarrierName(const CString& entryName, CString& carrier);

// The CDMA carrier's dial-up user names and password, from the device profile ([cdma]; the password
// password=kqrz.wtdl by default).
CString GetCdmaWapUserName();
CString GetCdmaNetUserName();
CString GetCdmaPassword();
