#pragma once

#include "base/stream/MFileFinder.h"
#include "device/FavoriteRecord.h"

#include <memory>

// Walks the Internet shortcuts of the system's Favorites folder and of its subfolders (one level down).
class FavoritesIterator
{
public:
    FavoritesIterator();
    ~FavoritesIterator();
    FavoritesIterator(const FavoritesIterator&) = delete;
    FavoritesIterator& operator=(const FavoritesIterator&) = delete;

    // The next shortcut; false when none is left. A file of a subfolder that is no shortcut ends the reading
    // of that subfolder.
    bool Next(FavoriteRecord& out);

private:
    std::unique_ptr<MFileFinder> m_top;
    std::unique_ptr<MFileFinder> m_sub;
};
