#pragma once

#include "platform/win/WinTypes.h"

// The favourite edit page's request and result (commands 0x1707 and 0x1708); the record lives for the
// synchronous call only.
struct FavouriteEditRequest
{
    int index = -1;
    BYTE direct = 0;
    // 0 a new link, 1 a link edited, 2 a new folder, 3 a folder edited.
    int mode = 0;
    const WCHAR* title = nullptr;
    const WCHAR* url = nullptr;
    const WCHAR* folder = nullptr;
};

// The page properties page's addresses (command 0x171E); null for none.
struct PagePropertiesRequest
{
    const WCHAR* pageUrl = nullptr;
    const WCHAR* linkUrl = nullptr;
    const WCHAR* imageUrl = nullptr;
};
