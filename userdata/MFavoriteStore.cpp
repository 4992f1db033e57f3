#include "userdata/MFavoriteStore.h"

#include "userdata/MFavoriteList.h"

MFavoriteStore::MFavoriteStore()
{
    ServiceSlot<IFavoriteStore>::Set(this);
}

MFavoriteStore::~MFavoriteStore()
{
    if (ServiceSlot<IFavoriteStore>::Get() == this)
        ServiceSlot<IFavoriteStore>::Set(nullptr);
}

CString MFavoriteStore::FormatStoredFavorites()
{
    MFavoriteList list;
    LoadFavorites(list);
    CString text;
    list.FormatAll(text);
    return text;
}
