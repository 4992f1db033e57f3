#pragma once

#include "base/ServiceSlot.h"
#include "platform/mfc/CString.h"

// The stored favourites as the shell's command router reads them; the personal data registers the one store
// in ServiceSlot<IFavoriteStore>.
class IFavoriteStore
{
public:
    virtual ~IFavoriteStore() = default;

    // The upload text of every stored favourite, in order; empty when none is stored.
    virtual CString FormatStoredFavorites() = 0;
};
