#pragma once

#include "platform/win/WinTypes.h"

// The argument of the favourite edit page's command (0x1707) and of its result (0x1708): a favourite to add
// or change. Built on the caller's stack, it lives for the synchronous call only.
struct FavoriteEditRequest
{
    // The list index of the item edited; 0 for a new one.
    int index = 0;
    BYTE direct = 0;
    // 0 new link, 1 edit link, 2 new folder, 3 edit folder.
    int mode = 0;
    const WCHAR* title = nullptr;
    const WCHAR* url = nullptr;
    const WCHAR* folder = nullptr;
};
