#pragma once

#include "platform/win/WinTypes.h"

#include <span>

// The built-in colour table of skin 0 ("Черная"), 1 ("Розовая"), 2 ("По умолчанию") or 3 ("Ночь"): 322
// words in static data. The index must be 0 to 3.
std::span<const DWORD> GetSkinColorTable(int index);
