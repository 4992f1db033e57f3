#pragma once

#include "platform/win/WinTypes.h"

// The user's short keys as the browser windows offer them the keys nothing else took. The short-key map
// registers itself (ServiceSlot<IShortKeys>) when it is made; without it no key is a short key.
class IShortKeys
{
public:
    // A key press: non-zero when it was a short key. A key the short key gives back for the page (the key
    // "5") is stored in handBack; a key that is none leaves handBack alone. singleOnly: no combinations (the
    // download window).
    virtual int OnKey(UINT key, bool singleOnly, UINT& handBack) = 0;

protected:
    ~IShortKeys() = default;
};
