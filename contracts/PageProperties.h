#pragma once

#include "platform/win/WinTypes.h"

// The argument of the page properties command (0x171E): the addresses the properties page shows. It lives
// for the synchronous call only; an address may be empty.
struct PageProperties
{
    const WCHAR* pageUrl = nullptr;
    const WCHAR* linkUrl = nullptr;
    const WCHAR* imageUrl = nullptr;
};
