#pragma once

// The shell's special folders: CSIDL_FAVORITES is the profile's [folders] favorites (default
// "\Windows\Favorites"), CSIDL_PERSONAL is "\My Documents".

#include "platform/win/WinTypes.h"

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_FAVORITES = 0x0006;

// Copies the folder's phone path, without a trailing "\", into path (MAX_PATH characters). With create the
// folder is made when missing. FALSE for another folder id (ERROR_INVALID_PARAMETER) or when the folder
// cannot be made.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);
