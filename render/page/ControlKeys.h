#pragma once

#include "platform/win/WinTypes.h"

// The key commands controls get from the view (the argument is the virtual key), and the soft keys.
namespace ControlKey
{
constexpr UINT kUp = 0xA04;   // a key released
constexpr UINT kDown = 0xA05; // a key pressed
constexpr UINT_PTR kLeftSoftKey = 0x70;
constexpr UINT_PTR kRightSoftKey = 0x71;
} // namespace ControlKey
