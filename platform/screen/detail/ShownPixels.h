#pragma once

// What the desktop window shows, for the tests of the display.

#include <cstdint>
#include <vector>

namespace tovix::screen
{

// The desktop window's pixels as it shows them now (0x00RRGGBB, its own size: the screen's times Scale());
// false when no desktop window is open.
bool ReadShownPixels(std::vector<std::uint32_t>& pixels, int& width, int& height);

} // namespace tovix::screen
