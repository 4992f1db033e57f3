/*
 * Reads the phone's connection settings from the registry: Path picks the root by system version,
 * OpenExisting opens only keys that exist, and ForEachSubKey hands each subkey's editor to a
 * visitor, which can use the two value readers.
 */
#include "net/conn/ConnMgrKeys.h"

#include "device/DeviceInfo.h"

#include <memory>

namespace ConnMgrKeys
{

CString Path(const WCHAR* below)
{
    return CString(GetOsVersionCode() == 2003 ? u"SOFTWARE\\Microsoft\\ConnMgr\\" : u"COMM\\ConnMgr\\") +
           below;
}

bool OpenExisting(const CString& path, MRegEditer& key, HKEY root)
{
    HKEY probe = nullptr;
    // RegOpenKeyExW fails on a missing key and never creates it, so key.Open is reached only after
    // the key was found.
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &probe) != ERROR_SUCCESS)
        return false;
    RegCloseKey(probe);
    return key.Open(path, root);
}

void ForEachSubKey(const CString& path,
                   const std::function<void(const CString& name, MRegEditer& key)>& visit)
{
    MRegEditer list;
    if (!OpenExisting(path, list))
        return;
    CString name;
    for (int index = 0; list.EnumKeyName(index, name); ++index)
    {
        std::unique_ptr<MRegEditer> key(list.OpenSubKey(name));
        if (key)
            visit(name, *key);
    }
}

DWORD ReadNumber(MRegEditer& key, const WCHAR* name, DWORD fallback)
{
    DWORD value = 0;
    // A value that does not give exactly 4 bytes counts as missing.
    return key.GetBinary(name, reinterpret_cast<BYTE*>(&value), sizeof value) == sizeof value ? value
                                                                                              : fallback;
}

CString ReadText(MRegEditer& key, const WCHAR* name)
{
    CString text;
    key.GetString(name, text);
    return text;
}

} // namespace ConnMgrKeys
