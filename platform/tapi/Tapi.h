#pragma once

// The telephony API as far as the program reads the radio's identity. The line devices are the names of the
// device profile's [tapi] lines (comma-separated, default "Cellular Line"); the general information of a line
// named "Cellular Line" carries the profile's [device] imei as its serial number, written as the radio
// reports it (it may hold dashes). No line events are delivered. Every call answers 0 or a negative LINEERR_*
// code.

#include "platform/win/WinTypes.h"

using HLINEAPP = struct HLINEAPP__*;
using HLINE = struct HLINE__*;
using LPHLINEAPP = HLINEAPP*;
using LPHLINE = HLINE*;
using LINECALLBACK = void (*)(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2, DWORD_PTR param3);

constexpr LONG LINEERR_BADDEVICEID = static_cast<LONG>(0x80000002);
constexpr LONG LINEERR_INCOMPATIBLEAPIVERSION = static_cast<LONG>(0x8000000C);
constexpr LONG LINEERR_INCOMPATIBLEEXTVERSION = static_cast<LONG>(0x8000000D);
constexpr LONG LINEERR_INVALAPPHANDLE = static_cast<LONG>(0x80000014);
constexpr LONG LINEERR_INVALLINEHANDLE = static_cast<LONG>(0x8000002B);
constexpr LONG LINEERR_INVALPARAM = static_cast<LONG>(0x80000032);
constexpr LONG LINEERR_INVALPOINTER = static_cast<LONG>(0x80000035);
constexpr LONG LINEERR_OPERATIONFAILED = static_cast<LONG>(0x80000048);
constexpr LONG LINEERR_STRUCTURETOOSMALL = static_cast<LONG>(0x8000004D);

constexpr DWORD LINEINITIALIZEEXOPTION_USEEVENT = 0x00000002;
constexpr DWORD LINECALLPRIVILEGE_NONE = 0x00000001;
constexpr DWORD LINECALLPRIVILEGE_OWNER = 0x00000004;
constexpr DWORD LINEMEDIAMODE_DATAMODEM = 0x00000010;
constexpr DWORD STRINGFORMAT_UNICODE = 0x00000003;

// The API versions the phone offers (1.3 to 2.0) and the version of the cellular extension.
constexpr DWORD TAPI_LOWEST_VERSION = 0x00010003;
constexpr DWORD TAPI_CURRENT_VERSION = 0x00020000;
constexpr DWORD CELLTSP_EXTENSION_VERSION = 0x00010000;

struct LINEINITIALIZEEXPARAMS
{
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwOptions;
    union
    {
        HANDLE hEvent;
        HANDLE hCompletionPort;
    } Handles;
    DWORD dwCompletionKey;
};

struct LINEEXTENSIONID
{
    DWORD dwExtensionID0;
    DWORD dwExtensionID1;
    DWORD dwExtensionID2;
    DWORD dwExtensionID3;
};

// The leading part of a line's capabilities; the variable part (the line name, UTF-16 with its zero) follows
// the fixed part inside dwTotalSize. When it does not fit, dwNeededSize tells the size to ask with.
struct LINEDEVCAPS
{
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwProviderInfoSize;
    DWORD dwProviderInfoOffset;
    DWORD dwSwitchInfoSize;
    DWORD dwSwitchInfoOffset;
    DWORD dwPermanentLineID;
    DWORD dwLineNameSize;
    DWORD dwLineNameOffset;
    DWORD dwStringFormat;
    DWORD dwAddressModes;
    DWORD dwNumAddresses;
    DWORD dwBearerModes;
    DWORD dwMaxRate;
    DWORD dwMediaModes;
};

// The cellular extension's general line information (52 bytes); strings are UTF-16 with their zero, sizes in
// bytes, offsets from the start of the structure.
struct LINEGENERALINFO
{
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwManufacturerSize;
    DWORD dwManufacturerOffset;
    DWORD dwModelSize;
    DWORD dwModelOffset;
    DWORD dwRevisionSize;
    DWORD dwRevisionOffset;
    DWORD dwSerialNumberSize;
    DWORD dwSerialNumberOffset;
    DWORD dwSubscriberNumberSize;
    DWORD dwSubscriberNumberOffset;
};
using LPLINEINITIALIZEEXPARAMS = LINEINITIALIZEEXPARAMS*;
using LPLINEEXTENSIONID = LINEEXTENSIONID*;
using LPLINEDEVCAPS = LINEDEVCAPS*;
using LPLINEGENERALINFO = LINEGENERALINFO*;
struct LINECALLPARAMS;

// Starts a telephony application; *numDevs is the number of line devices, *apiVersion (in: the highest the
// caller knows) becomes the version used. params->dwTotalSize must cover the structure
// (LINEERR_STRUCTURETOOSMALL).
LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE instance, LINECALLBACK callback, LPCWSTR appName,
                      LPDWORD numDevs, LPDWORD apiVersion, LPLINEINITIALIZEEXPARAMS params);
// The highest version in [low, high] that the phone offers; LINEERR_INCOMPATIBLEAPIVERSION when none is, and
// LINEERR_BADDEVICEID for a device that does not exist. The extension id is zeroed.
LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiLowVersion, DWORD apiHighVersion,
                             LPDWORD apiVersion, LPLINEEXTENSIONID extensionId);
// Fills the capabilities within caps->dwTotalSize (at least sizeof(LINEDEVCAPS)); the line name is left out,
// and dwNeededSize says how much is needed, when it does not fit.
LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion, LPLINEDEVCAPS caps);
// Opens a line; the privileges the program uses are NONE and OWNER.
LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD apiVersion, DWORD extVersion,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD mediaModes,
              const LINECALLPARAMS* callParams);
// The cellular extension (CELLTSP_EXTENSION_VERSION) exists only on a "Cellular Line";
// LINEERR_INCOMPATIBLEEXTVERSION otherwise.
LONG lineNegotiateExtVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extLowVersion,
                             DWORD extHighVersion, LPDWORD extVersion);
// The general information of an open line; LINEERR_STRUCTURETOOSMALL, with dwNeededSize set, when the strings
// do not fit in info->dwTotalSize. Only a "Cellular Line" has it (LINEERR_OPERATIONFAILED otherwise).
LONG lineGetGeneralInfo(HLINE line, LPLINEGENERALINFO info);
LONG lineClose(HLINE line);
// Ends the application and closes the lines it still has open.
LONG lineShutdown(HLINEAPP lineApp);
