#pragma once

#include "platform/win/WinTypes.h"

namespace tovix::window
{

// Keeps the calling thread's key state (GetKeyState) up to a key message it dispatches.
void NoteKeyMessage(UINT message, WPARAM key);

} // namespace tovix::window
