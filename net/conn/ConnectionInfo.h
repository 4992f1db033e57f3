#pragma once

// The connection in use as the entry lists describe it.

#include "net/conn/MGprsEntry.h"
#include "net/conn/MProxyEntry.h"

struct ConnectionInfo
{
    MProxyEntry::Record proxy;
    MGprsEntry::Record cellular;
    CString networkName;
    CString networkDestId; // a GUID as text

    void Clear() { *this = ConnectionInfo(); }
};
