#pragma once

#include "base/ServiceSlot.h"
#include "platform/mfc/CString.h"

#include <vector>

// The stored favourites as the shell's command router reads them; the personal data registers the one store
// in ServiceSlot<IFavoriteStore>.
class IFavoriteStore
{
public:
    virtual ~IFavoriteStore() = default;

    // The upload text of every stored favourite, in order; empty when none is stored.
    virtual CString FormatStoredFavorites() = 0;
    // The address of every stored favourite link, in order (folders have none).
    virtual void LoadFavoriteUrls(std::vector<CString>& out) = 0;
};
