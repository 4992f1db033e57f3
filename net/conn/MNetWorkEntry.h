#pragma once

// The Connection Manager's networks, each named by the description of its destination, and whether the phone
// sits in a desktop cradle.

#include "net/conn/MBaseEntry.h"

struct MNetWorkEntryRecord
{
    CString name;
    CString destId;
};

class MNetWorkEntry : public MBaseEntry<MNetWorkEntryRecord>
{
public:
    using Record = MNetWorkEntryRecord;

    void Load() override;
    // The network whose DestId is the key, else one whose (non-empty) name is; else the network of the
    // destination described by the key.
    bool Find(const CString& key, Record& out) const override;

    // Version 2003: a host of "COMM\Tcpip\Hosts" other than "peer" has a four-byte "ipaddr" not starting
    // with 0; otherwise "System\State\Hardware" has "Cradled" 1.
    bool IsCradled() const;
    // When cradled, the DestId of the desktop pass-through network.
    bool GetCradleDestId(CString& out) const;

    // The GUID text of the last destination described exactly by name.
    static bool FindDestGuidByName(const CString& name, CString& out);
    // The description of the destination with the GUID text.
    static bool FindDestNameByGuid(const CString& destId, CString& out);
};
