/*
 * Answers the shell's questions about the stored favourites by loading a fresh list for each call;
 * an addition loads the list, changes it and writes it back.
 */
#include "userdata/MFavoriteStore.h"

#include "userdata/MFavoriteList.h"

MFavoriteStore::MFavoriteStore()
{
    ServiceSlot<IFavoriteStore>::Set(this);
}

MFavoriteStore::~MFavoriteStore()
{
    // Another object may have registered since, and its registration must outlive this one.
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

void MFavoriteStore::LoadFavoriteUrls(std::vector<CString>& out)
{
    MFavoriteList list;
    LoadFavorites(list);
    out.clear();
    for (int index = 0; index < list.GetCount(); ++index)
        if (!list.GetAt(index)->url.IsEmpty())
            out.push_back(list.GetAt(index)->url);
}

void MFavoriteStore::AddFavorite(const MFavoriteItem& item)
{
    MFavoriteList list;
    LoadFavorites(list);
    // A duplicate answers 0 and spares the write.
    if (list.AddCopy(item))
        SaveFavorites(list);
}
