#pragma once

// The shell's open action: a file of the phone's storage is handed to the desktop's opener as its one
// argument (see platform/shell/detail/HandOff.h). Nothing is run: only viewer types are opened (pictures,
// sound, video, PDF, plain text and HTML), told by the extension and the file's first bytes together (see
// platform/shell/detail/ViewerFile.h); every other file, one with an execute permission on the host, and
// anything but a regular file are refused with ERROR_ACCESS_DENIED. NOTE: the phone's installer packages
// (".cab") are refused too: they cannot be installed here.

#include "platform/win/WinTypes.h"

constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

struct SHELLEXECUTEINFO
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;

// Opens info->lpFile (a phone path; the verb null or "open", no parameters). hInstApp gets a value above 32
// on success. FALSE with ERROR_INVALID_PARAMETER for another verb, parameters or a wrong cbSize,
// ERROR_FILE_NOT_FOUND for a missing file, ERROR_ACCESS_DENIED as above, ERROR_NO_ASSOCIATION when the opener
// cannot be started. The shell shows no message of its own here, with or without SEE_MASK_FLAG_NO_UI.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
