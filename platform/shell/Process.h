#pragma once

// Starting the phone's own programs. Only the programs listed here can be started: "\Windows\tmail.exe"
// (messaging) and "\Windows\cprog.exe" (the phone), and the maker's media player, a file "QZPLAYER.exe" of
// the phone's storage (any folder, named by its absolute path) that exists; they are handed off with the
// arguments of the command line (see platform/shell/HandOff.h), never through a shell, and the player's file
// is never run. Any other image, and so every other file of the phone's storage, is refused with
// ERROR_FILE_NOT_FOUND.

#include "platform/kernel/Kernel.h"
#include "platform/win/WinTypes.h"

struct STARTUPINFOW;
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// imageName is the program's phone path (names compared without case); commandLine (may be null) holds its
// arguments by the phone's rules. On success processInfo (may be null) gets two handles for CloseHandle,
// which cannot be waited on, and non-zero ids.
BOOL CreateProcessW(LPCWSTR imageName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInfo);
