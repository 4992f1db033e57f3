#pragma once

#include "platform/mfc/CString.h"

// One favourite: a title and an address in a folder; a folder itself is an entry without an address.
struct MFavoriteItem
{
    CString title;
    CString url;
    CString folder;
    int flag = 0;
    int id = 0;

    // Title, folder and address from "title|folder|url"; false, and the item unchanged, when a bar is
    // missing.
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
};
