#pragma once

#include "contracts/DownloadRequest.h"
#include "platform/mfc/CString.h"

// The settings kept beside the settings record: the chosen connection and the download folder, which is
// kept twice (the key-value store for the program, the registry for the download workers).
namespace SettingsStore
{

inline constexpr const WCHAR* kSystemConnection = u"System";

CString GetDownloadFolder();
void SetDownloadFolder(const CString& folder);
CString GetConnection();
void SetConnection(const CString& choice);

} // namespace SettingsStore
