#pragma once

// The registered hot keys, as the key delivery asks for them.

#include "platform/win/WinTypes.h"

#include <vector>

namespace tovix::window
{

struct HotKey
{
    HWND window = nullptr;
    int id = 0;
    UINT modifiers = 0;
    UINT virtualKey = 0;
};

// The registrations of the key, the latest first (their windows may have gone since).
std::vector<HotKey> HotKeysOf(UINT virtualKey);

} // namespace tovix::window
