/*
 * Reads and writes two text settings in the key-value store, and copies the download folder to the
 * registry as well.
 */
#include "localpages/page/SettingsStore.h"

#include "base/store/MDataBase.h"
#include "base/store/MRegEditer.h"
#include "platform/registry/Registry.h"

namespace
{

constexpr const WCHAR* kConnectionKey = u"DIALENTRY";
constexpr const WCHAR* kRegistryPath = u"Software\\TOVIX6";

} // namespace

namespace SettingsStore
{

CString GetDownloadFolder()
{
    CString folder;
    MDataBase::GetInstance()->ReadString(DownloadFolderSetting::kKey, folder);
    return folder;
}

void SetDownloadFolder(const CString& folder)
{
    // The store is written first and whatever the registry does; if the key cannot be opened, only
    // the registry copy is left out.
    MDataBase::GetInstance()->WriteString(DownloadFolderSetting::kKey, folder);
    MRegEditer registry;
    if (registry.Open(kRegistryPath, HKEY_LOCAL_MACHINE))
        registry.SetString(DownloadFolderSetting::kUploadValue, folder.GetString());
}

// The choice is handed back as stored, without checking it against known connections.
CString GetConnection()
{
    CString choice;
    MDataBase::GetInstance()->ReadString(kConnectionKey, choice);
    return choice;
}

void SetConnection(const CString& choice)
{
    MDataBase::GetInstance()->WriteString(kConnectionKey, choice);
}

} // namespace SettingsStore
