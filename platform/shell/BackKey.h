#pragma once

// The shell's hand-back of the Back key: a hot key that took the Back key (VK_ESCAPE) while a text box had
// the focus gives it back to that box as its delete-behind key.

#include "platform/win/WinTypes.h"

// The focus window of the calling thread is posted the press of VK_BACK (its key down and up), which the
// message loop turns into the backspace character. The arguments are the hot key's message, unused. FALSE
// when the thread has no focus window.
BOOL SHSendBackToFocusWindow(UINT message, WPARAM wParam, LPARAM lParam);
