/*
 * Yields the shortcuts of the Favorites folder one per call, turning into each subfolder where the
 * top-level walk meets it. When the folder lookup fails there is no top finder, and Next answers
 * false at once.
 */
#include "device/FavoritesIterator.h"

#include "device/SystemFavorites.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/SpecialFolders.h"

FavoritesIterator::FavoritesIterator()
{
    WCHAR folder[MAX_PATH] = {};
    if (SHGetSpecialFolderPath(nullptr, folder, CSIDL_FAVORITES, FALSE))
        m_top = std::make_unique<MFileFinder>(folder, 0);
}

FavoritesIterator::~FavoritesIterator() = default;

bool FavoritesIterator::Next(FavoriteRecord& out)
{
    FileItem item;
    while (true)
    {
        if (m_sub)
        {
            const bool accepted = m_sub->Next(item, false) && ParseUrlFile(item, out);
            if (accepted)
                return true;
            // Without the sub finder the loop falls back to the top level, which goes on with the
            // entry after this subfolder.
            m_sub.reset();
            continue;
        }
        if (!m_top || !m_top->Next(item, true))
            return false;
        if (!item.isFile)
            m_sub = std::make_unique<MFileFinder>(item.directory + u"\\" + item.name, 0);
        else if (ParseUrlFile(item, out))
            return true;
    }
}
