#pragma once

// Builders of the phone's connections that a test scripts (platform/conn/detail/PhoneConnections.h). Header
// only: the test programs that use it link platform/conn.

#include "platform/conn/ConnMgr.h"
#include "platform/conn/detail/PhoneConnections.h"
#include "platform/kernel/Guid.h"

#include <string>
#include <vector>

namespace tovix::test
{

inline tovix::conn::Network Network(const char16_t* description, const GUID& guid,
                                    std::vector<std::u16string> mapped = {})
{
    tovix::conn::Network network;
    network.description = description;
    network.guid = guid;
    network.mapped = std::move(mapped);
    return network;
}

inline tovix::conn::Entry Gprs(const char16_t* name, const GUID& network, const char16_t* apn)
{
    tovix::conn::Entry entry;
    entry.name = name;
    entry.network = network;
    entry.apn = apn;
    return entry;
}

inline tovix::conn::Entry DialUp(const char16_t* name, const GUID& network, const char16_t* user)
{
    tovix::conn::Entry entry;
    entry.name = name;
    entry.network = network;
    entry.kind = tovix::conn::EntryKind::DialUp;
    entry.phone = u"#777";
    entry.user = user;
    return entry;
}

// An HTTP proxy entry "HTTP-{GUID}" from and to the network.
inline tovix::conn::Proxy HttpProxy(const GUID& network, const char16_t* server)
{
    WCHAR text[40];
    StringFromGUID2(network, text, 40);
    tovix::conn::Proxy proxy;
    proxy.name = std::u16string(u"HTTP-") + text;
    proxy.source = network;
    proxy.destination = network;
    proxy.server = server;
    return proxy;
}

// A Connection Manager handle on the network, connected as another program would; null when it does not
// connect. The caller gives it back with ConnMgrReleaseConnection.
inline HANDLE ConnectFromOutside(const GUID& network)
{
    CONNMGR_CONNECTIONINFO info = {};
    info.cbSize = sizeof info;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.guidDestNet = network;
    HANDLE handle = nullptr;
    DWORD status = 0;
    return SUCCEEDED(ConnMgrEstablishConnectionSync(&info, &handle, 1000, &status)) ? handle : nullptr;
}

} // namespace tovix::test
