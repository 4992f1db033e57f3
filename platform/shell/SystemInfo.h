#pragma once

// What the device says of itself, from the device profile: [device] platform ("PocketPC" or "Smartphone"),
// os_major, os_minor and oem.

#include "platform/win/WinTypes.h"

constexpr UINT SPI_GETPLATFORMTYPE = 257;
constexpr UINT SPI_GETOEMINFO = 258;

// SPI_GETPLATFORMTYPE and SPI_GETOEMINFO copy the text with its zero into buffer, whose size uiParam counts
// characters. A longer OEM text is cut to uiParam - 1 characters and the zero; a platform type that does not
// fit, or a size of 0, gives FALSE with ERROR_INSUFFICIENT_BUFFER (the buffer untouched). SPI_GETWORKAREA
// (FullScreen.h) fills the RECT in buffer: the screen below the task bar's strip. Other actions:
// FALSE with ERROR_CALL_NOT_IMPLEMENTED.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* buffer, UINT winIni);

constexpr DWORD VER_PLATFORM_WIN32_CE = 3;

struct OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

// The profile's OS version (default 5.2), platform VER_PLATFORM_WIN32_CE. FALSE with ERROR_INVALID_PARAMETER
// when dwOSVersionInfoSize is not the structure's size.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
