#pragma once

// The storage cards of the device (the profile's [storage] cards, each a folder under "\"), and the files of
// their projects, as the phone's projects library lists them.

#include "platform/fs/FileSystem.h"
#include "platform/win/WinTypes.h"

// The first card: its folder entry (cFileName is the card's name) with dwOID naming the card for
// EnumProjectsFiles. Close the search with FindClose. INVALID_HANDLE_VALUE with ERROR_NO_MORE_FILES when the
// device has no card.
HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW findData);
// The next card; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFlashCard(HANDLE flashCard, LPWIN32_FIND_DATAW findData);

// Called with the full phone path of each file found; answer FALSE to stop.
using PFN_ENUMPROJECTSFILESPROC = BOOL (*)(LPCWSTR path, LPARAM parameter);
// Calls back for every file matching fileName ("*.*") in the card's projects: its top folder and each folder
// directly inside it. projectName, when given, limits the search to that project folder. FALSE when the card
// is unknown (ERROR_INVALID_PARAMETER) or the callback stopped the enumeration.
BOOL EnumProjectsFiles(PFN_ENUMPROJECTSFILESPROC callback, DWORD flashCardOid, LPCWSTR fileName,
                       LPCWSTR projectName, LPARAM parameter);
