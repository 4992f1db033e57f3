#pragma once

// Queries of the device the program runs on: Pocket PC or Smartphone and the Windows Mobile generation, the
// OEM text, the IMEI, the program's folder, the folders offered as download destinations, free space. Values
// that cannot change while the program runs are cached on first use; all calls are safe from any thread.

#include "platform/mfc/CString.h"

#include <vector>

// True when the platform type is "PocketPC" (any case). Cached; a failed query answers false and is asked
// again on the next call.
bool IsPocketPC();
// 2000 + the major OS version; version 4, and a failed query, give 2003.
int GetOsVersionCode();
// 1 Pocket PC 2003, 2 later Pocket PC, 3 Smartphone 2003, 4 later Smartphone. Cached.
int GetPlatformKind();
// The OEM information text; empty when the query fails.
void GetOemInfo(CString& out);
// Appends an 8-bit text of the phone's code page, widened.
void AppendText(CString& text, const char* narrow);
// The program file's folder without a trailing "\" ("\Program Files\TOVIX"); empty when the module path has
// no "\" after its first character. Cached.
const CString& GetProgramDir();
// The IMEI as decimal digits; empty when the radio cannot tell it.
void GetImei(CString& out);
// Free bytes of the volume holding the path, capped at 0x2FFFFFFF, which is also the answer when the query
// fails.
DWORD GetFreeDiskSpace(const CString& path);
// Appends the storage folders offered as download destinations: the storage cards and the top folders of the
// files of their projects, each once, never empty, "My Documents" or "Windows".
void ListStorageFolders(std::vector<CString>& out);
