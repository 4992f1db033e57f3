#pragma once

// The phone's remote access service, as far as it knows the cellular connections of the Connection Manager
// (ConnMgr.h): one entry per cellular connection of the device profile, an active RAS connection for each
// whose network is up (the first cellular connection of that network). Every call answers 0 or an error code.

#include "platform/win/WinTypes.h"

using HRASCONN = struct HRASCONN__*;

constexpr int RAS_MaxEntryName = 20;
constexpr int RAS_MaxPhoneNumber = 128;
constexpr int RAS_MaxCallbackNumber = 48;
constexpr int RAS_MaxDeviceType = 16;
constexpr int RAS_MaxDeviceName = 128;
constexpr int UNLEN = 256;
constexpr int PWLEN = 256;
constexpr int DNLEN = 15;

constexpr DWORD ERROR_BUFFER_TOO_SMALL = 603;
constexpr DWORD ERROR_CANNOT_FIND_PHONEBOOK_ENTRY = 623;
constexpr DWORD ERROR_INVALID_SIZE = 632;

struct RASCONN
{
    DWORD dwSize;
    HRASCONN hrasconn;
    WCHAR szEntryName[RAS_MaxEntryName + 1];
};
using LPRASCONN = RASCONN*;

// The leading fields of an entry that this phone keeps.
struct RASENTRY
{
    DWORD dwSize;
    DWORD dwfOptions;
    WCHAR szLocalPhoneNumber[RAS_MaxPhoneNumber + 1];
    WCHAR szDeviceType[RAS_MaxDeviceType + 1];
    WCHAR szDeviceName[RAS_MaxDeviceName + 1];
};
using LPRASENTRY = RASENTRY*;

constexpr int MAXLENGTH_GPRSACCESSPOINTNAME = 64;
constexpr int MAXLENGTH_GPRSADDRESS = 64;
constexpr int MAXLENGTH_GPRSPARAMETERS = 32;

// The device configuration of a GPRS entry, as RasGetEntryProperties hands it out.
struct CELLGPRSCONNECTIONINFO
{
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwProtocolType;
    DWORD dwL2ProtocolType;
    WCHAR wszGPRSAccessPointName[MAXLENGTH_GPRSACCESSPOINTNAME + 1];
    WCHAR wszAddress[MAXLENGTH_GPRSADDRESS + 1];
    DWORD dwDataCompression;
    DWORD dwHeaderCompression;
    DWORD dwParameterLength;
    BYTE bParameters[MAXLENGTH_GPRSPARAMETERS];
};

struct RASDIALPARAMS
{
    DWORD dwSize;
    WCHAR szEntryName[RAS_MaxEntryName + 1];
    WCHAR szPhoneNumber[RAS_MaxPhoneNumber + 1];
    WCHAR szCallbackNumber[RAS_MaxCallbackNumber + 1];
    WCHAR szUserName[UNLEN + 1];
    WCHAR szPassword[PWLEN + 1];
    WCHAR szDomain[DNLEN + 1];
};
using LPRASDIALPARAMS = RASDIALPARAMS*;

// The active connections into connections[0 .. *count). connections->dwSize must be sizeof(RASCONN)
// (ERROR_INVALID_SIZE); with fewer than the needed *bytes, *bytes gets the size needed, *count the number,
// and the answer is ERROR_BUFFER_TOO_SMALL.
DWORD RasEnumConnections(LPRASCONN connections, LPDWORD bytes, LPDWORD count);
// Takes the connection's network down at once (its Connection Manager handles then report it disconnected);
// ERROR_INVALID_HANDLE for a connection that is not active.
DWORD RasHangUp(HRASCONN connection);
// The entry of that name (the phone has one phonebook: phonebook is not read); entry->dwSize must be
// sizeof(RASENTRY) when entry is given. A GPRS entry's device information is its CELLGPRSCONNECTIONINFO; a
// dial-up entry has none (*deviceInfoSize 0). A buffer smaller than *entrySize or *deviceInfoSize (or a null
// one) gets nothing: both sizes say what is needed and the answer is ERROR_BUFFER_TOO_SMALL.
// ERROR_CANNOT_FIND_PHONEBOOK_ENTRY for an unknown name.
DWORD RasGetEntryProperties(LPCWSTR phonebook, LPCWSTR entryName, LPRASENTRY entry, LPDWORD entrySize,
                            LPBYTE deviceInfo, LPDWORD deviceInfoSize);
// The dial-up values of the entry named in params->szEntryName (params->dwSize sizeof(RASDIALPARAMS)): phone
// number, user name, password and domain; *passwordSaved (may be null) tells whether a password is kept.
// ERROR_CANNOT_FIND_PHONEBOOK_ENTRY for an unknown name.
DWORD RasGetEntryDialParams(LPCWSTR phonebook, LPRASDIALPARAMS params, LPBOOL passwordSaved);
