/*
 * Turns a folder id into a phone path, fixed for the documents and taken from the profile for the
 * favorites, and copies it out once the folder exists or creation was not asked for.
 */
#include "platform/shell/SpecialFolders.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/detail/PhonePath.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <string>

namespace
{

bool FolderPath(int folder, std::u16string& path)
{
    switch (folder)
    {
    case CSIDL_PERSONAL:
        path = u"\\My Documents";
        return true;
    case CSIDL_FAVORITES:
        if (!tovix::fs::ToUtf16(tovix::profile::GetString("folders", "favorites", "\\Windows\\Favorites"),
                                path))
            return false;
        // "\Windows\Favorites\" loses its last separator, while a lone "\" is kept because the
        // loop stops at one character.
        while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/'))
            path.pop_back();
        return !path.empty();
    default:
        return false;
    }
}

} // namespace

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL create)
{
    std::u16string folderPath;
    // A path of exactly MAX_PATH characters is refused too, since the terminating null needs the
    // last place.
    if (!path || !FolderPath(folder, folderPath) || folderPath.size() >= MAX_PATH)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (create && GetFileAttributesW(folderPath.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !CreateDirectoryW(folderPath.c_str(), nullptr))
        return FALSE;
    folderPath.copy(path, folderPath.size());
    path[folderPath.size()] = u'\0';
    return TRUE;
}
