#pragma once

#include "platform/window/detail/WindowState.h"

namespace tovix::window
{

// The class a name (or atom) stands for, or null (lock held).
const WindowClass* FindClass(State& state, LPCWSTR name);

} // namespace tovix::window
