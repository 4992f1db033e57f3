#pragma once

#include "platform/mfc/CString.h"

// One favourite: a title and an address in a folder (empty: the root); a folder itself is an entry without an
// address. Titles and addresses hold no "|": the edit page replaces it by the full-width bar.
struct MFavoriteItem
{
    CString title;
    CString url;
    CString folder;
    unsigned char direct = 0; // 1: opened on the direct road ("ext:go:local:")
    int id = 0;               // last-opened rank: 0 never, the last opened highest
    int position = 0;         // scratch while ranking by id; never stored

    // Same URL, title and folder, exactly; direct and id do not count.
    bool Equals(const MFavoriteItem& other) const
    {
        return url == other.url && title == other.title && folder == other.folder;
    }

    // Title, folder and address from "title|folder|url" (the address is all after the second bar); false,
    // and the item unchanged, when a bar is missing.
    bool Parse(const CString& text)
    {
        const int first = text.Find(u'|');
        const int second = first < 0 ? -1 : text.Find(u'|', first + 1);
        if (second < 0)
            return false;
        title = text.Left(first);
        folder = text.Mid(first + 1, second - first - 1);
        url = text.Mid(second + 1);
        return true;
    }

    // "title|folder|url||`", the form the favourites upload sends.
    void FormatUpload(CString& out) const { out = title + u"|" + folder + u"|" + url + u"||`"; }
};
