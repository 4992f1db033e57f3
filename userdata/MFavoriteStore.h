#pragma once

#include "contracts/IFavoriteStore.h"

// The stored favourites for the shell: registered in ServiceSlot<IFavoriteStore> while this object exists.
// Every question loads the list afresh, so the answer is what is stored now.
class MFavoriteStore : public IFavoriteStore
{
public:
    MFavoriteStore();
    // Ends the registration when it is still this object's.
    ~MFavoriteStore() override;
    MFavoriteStore(const MFavoriteStore&) = delete;
    MFavoriteStore& operator=(const MFavoriteStore&) = delete;

    CString FormatStoredFavorites() override;
    void LoadFavoriteUrls(std::vector<CString>& out) override;
    void AddFavorite(const MFavoriteItem& item) override;
};
