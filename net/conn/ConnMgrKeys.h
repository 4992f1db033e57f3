#pragma once

// Where the phone keeps its connection settings in the registry: under HKEY_LOCAL_MACHINE, below SOFTWARE on
// a device of version 2003 and below COMM on later ones.

#include "base/store/MRegEditer.h"
#include "platform/mfc/CString.h"

#include <functional>

namespace ConnMgrKeys
{

// "SOFTWARE\Microsoft\ConnMgr" on version 2003, "COMM\ConnMgr" otherwise, and the path below it.
CString Path(const WCHAR* below);

// Opens the key when it is there: reading makes no key.
bool OpenExisting(const CString& path, MRegEditer& key, HKEY root = HKEY_LOCAL_MACHINE);
// Calls visit with each subkey of the key (name and an editor on it); nothing when the key is missing.
void ForEachSubKey(const CString& path,
                   const std::function<void(const CString& name, MRegEditer& key)>& visit);

// A DWORD value, or fallback when it is missing.
DWORD ReadNumber(MRegEditer& key, const WCHAR* name, DWORD fallback);
// A text value, or empty.
CString ReadText(MRegEditer& key, const WCHAR* name);

} // namespace ConnMgrKeys
