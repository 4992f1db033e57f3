#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

#include <vector>

struct MFavoriteItem;

// The stored favourites as the shell reads and adds to them; the personal data registers the one store
// in ServiceSlot<IFavoriteStore>.
class IFavoriteStore
{
public:
    virtual ~IFavoriteStore() = default;

    // The upload text of every stored favourite, in order; empty when none is stored.
    virtual CString FormatStoredFavorites() = 0;
    // The address of every stored favourite link, in order (folders have none).
    virtual void LoadFavoriteUrls(std::vector<CString>& out) = 0;
    // Loads the favourites, adds the item unless an equal one is there, and saves them.
    virtual void AddFavorite(const MFavoriteItem& item) = 0;
};
