#pragma once

// The Connection Manager's proxy entries: each links a source network to a destination network, with the
// proxy's address for HTTP (type 1) and WAP (type 2) entries.

#include "net/conn/MBaseEntry.h"

struct MProxyEntryRecord
{
    CString srcId;
    CString destId;
    CString proxy; // "host:port"
    CString name;
    BYTE enabled = 0;
    WORD type = 0xFFFF; // not set
};

class MProxyEntry : public MBaseEntry<MProxyEntryRecord>
{
public:
    using Record = MProxyEntryRecord;

    void Load() override;
    // Among the entries whose SrcId or DestId is the key: the first of type 1, else the first of type 2.
    bool Find(const CString& key, Record& out) const override;
    // Among the enabled entries whose name begins with "HTTP-" ("null-corp-" with corp): the first of type 0,
    // else the last.
    bool FindByPrefix(bool corp, Record& out) const;
};
