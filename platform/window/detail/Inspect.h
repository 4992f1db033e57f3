#pragma once

// What tests look at inside the window layer.

#include "platform/win/WinTypes.h"

#include <cstddef>

namespace tovix::window
{

// How many threads are blocked sending to the window, their messages not yet taken.
std::size_t SendsWaitingFor(HWND window);

} // namespace tovix::window
