#pragma once

// The phone's Connection Manager. Its networks (destinations), the cellular connections that reach them and
// what connecting to each gives (success or failure, after a delay on the kernel clock) come from the device
// profile's [connections] section (see detail/PhoneConnections.h); nothing of the host's network is touched.
// A network stays connected while a handle holds it and, after its last handle is released, for the cache
// time that release asked (seconds on the kernel clock); RasHangUp takes it down at once. Connection handles
// are the Connection Manager's own: they are given back with ConnMgrReleaseConnection, never CloseHandle.

#include "platform/win/WinTypes.h"

// The standard networks.
inline constexpr GUID IID_DestNetInternet = {
    0x436EF144, 0xB4FB, 0x4863, {0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72}};
inline constexpr GUID IID_DestNetCorp = {
    0xA1182988, 0x0D73, 0x439E, {0x87, 0xAD, 0x2A, 0x5B, 0x36, 0x9F, 0x80, 0x8B}};
inline constexpr GUID IID_DestNetWAP = {
    0x7022E968, 0x5A97, 0x4051, {0xBC, 0x1C, 0xC5, 0x78, 0xE2, 0xFB, 0xA5, 0xD9}};
inline constexpr GUID IID_DestNetSecureWAP = {
    0xF28D1F74, 0x72BE, 0x4394, {0xA4, 0xA7, 0x4E, 0x29, 0x62, 0x19, 0x39, 0x0C}};

constexpr DWORD CONNMGR_PARAM_GUIDDESTNET = 0x1;
constexpr DWORD CONNMGR_FLAG_PROXY_HTTP = 0x1;
constexpr DWORD CONNMGR_FLAG_PROXY_WAP = 0x2;
constexpr DWORD CONNMGR_FLAG_PROXY_SOCKS4 = 0x4;
constexpr DWORD CONNMGR_FLAG_PROXY_SOCKS5 = 0x8;
constexpr DWORD CONNMGR_PRIORITY_USERINTERACTIVE = 0x8000;

constexpr DWORD CONNMGR_STATUS_UNKNOWN = 0x00;
constexpr DWORD CONNMGR_STATUS_CONNECTED = 0x10;
constexpr DWORD CONNMGR_STATUS_DISCONNECTED = 0x20;
constexpr DWORD CONNMGR_STATUS_CONNECTIONFAILED = 0x21;
constexpr DWORD CONNMGR_STATUS_NOPATHTODESTINATION = 0x24;
constexpr DWORD CONNMGR_STATUS_WAITINGCONNECTION = 0x40;

constexpr DWORD CM_CONNTYPE_UNKNOWN = 0;
constexpr DWORD CM_CONNTYPE_CELLULAR = 1;

constexpr int CONNMGR_MAX_DESC = 128;

struct CONNMGR_CONNECTIONINFO
{
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwFlags;
    DWORD dwPriority;
    BOOL bExclusive;
    BOOL bDisabled;
    GUID guidDestNet;
    HWND hWnd;
    UINT uMsg;
    LPARAM lParam;
    ULONG ulMaxCost;
    ULONG ulMinRcvBw;
    ULONG ulMaxConnLatency;
};

struct CONNMGR_DESTINATION_INFO
{
    GUID guid;
    WCHAR szDescription[CONNMGR_MAX_DESC];
    BOOL fSecure;
};

constexpr DWORD CONNMGRDETAILEDSTATUS_VERSION = 1;
constexpr DWORD CONNMGRDETAILEDSTATUS_PARAM_TYPE = 0x1;
constexpr DWORD CONNMGRDETAILEDSTATUS_PARAM_DESTNET = 0x4;
constexpr DWORD CONNMGRDETAILEDSTATUS_PARAM_DESCRIPTION = 0x40;
constexpr DWORD CONNMGRDETAILEDSTATUS_PARAM_ADAPTERNAME = 0x80;
constexpr DWORD CONNMGRDETAILEDSTATUS_PARAM_CONNSTATUS = 0x100;

struct CONNMGR_CONNECTION_IPADDR;

// One connection of the detailed status list; pNext, the texts and pIPAddr point into the caller's buffer.
struct CONNMGR_CONNECTION_DETAILED_STATUS
{
    CONNMGR_CONNECTION_DETAILED_STATUS* pNext;
    DWORD dwVer;
    DWORD dwParams;
    DWORD dwType;
    DWORD dwSubtype;
    DWORD dwFlags;
    DWORD dwSecure;
    GUID guidDestNet;
    GUID guidSourceNet;
    WCHAR* szDescription;
    WCHAR* szAdapterName;
    DWORD dwConnectionStatus;
    SYSTEMTIME LastConnectTime;
    DWORD dwSignalQuality;
    CONNMGR_CONNECTION_IPADDR* pIPAddr;
};

// Connects to info->guidDestNet (dwParams must hold CONNMGR_PARAM_GUIDDESTNET and cbSize be the structure's,
// else E_INVALIDARG) and waits for the answer up to timeout milliseconds. S_OK with *status
// CONNMGR_STATUS_CONNECTED and a new handle in *connection when the network connects (at once when it is up
// already); E_FAIL with no handle and *status CONNMGR_STATUS_NOPATHTODESTINATION for a network the phone has
// not, CONNMGR_STATUS_CONNECTIONFAILED when connecting fails, CONNMGR_STATUS_WAITINGCONNECTION when the
// network's delay is longer than the time-out (the wait then lasts the time-out).
HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout,
                                       DWORD* status);
// CONNMGR_STATUS_CONNECTED while the handle's network is up, else CONNMGR_STATUS_DISCONNECTED; E_INVALIDARG
// for a handle released or never given.
HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status);
// Gives the handle back. When it was its network's last, the network stays up for cache seconds (0: goes down
// at once). E_INVALIDARG for a handle released or never given.
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache);
// The network for a URL (or a bare host): the first network from position *index on (0 when index is null)
// whose mapped hosts hold the URL's host; *index gets that network's position, so a caller that goes on asks
// again from *index + 1. E_FAIL when none is left.
HRESULT ConnMgrMapURL(LPCWSTR url, GUID* network, DWORD* index);
// The index-th network in the profile's order; E_FAIL past the last.
HRESULT ConnMgrEnumDestinations(int index, CONNMGR_DESTINATION_INFO* info);

// cellcore.dll exports ConnMgrQueryDetailedStatus, of this type, on a device whose profile says it has it
// (LoadLibraryW, GetProcAddressW). It lists every cellular connection (type CM_CONNTYPE_CELLULAR, the entry's
// name as description, the network it reaches, the network's status) as a chain in the buffer; with a buffer
// smaller than *size bytes (or none), *size gets the size needed and the answer is
// HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER).
using PFN_ConnMgrQueryDetailedStatus = HRESULT (*)(CONNMGR_CONNECTION_DETAILED_STATUS* status, DWORD* size);
