#pragma once

// Hot keys: a key registered for a window no longer goes to the focus as WM_KEYDOWN and WM_KEYUP while the
// window is in the foreground (its top-level window, or a window it owns itself such as its menu bar, is the
// foreground window; a dialog of its frame keeps its own keys); the window is posted WM_HOTKEY with the id,
// the modifier word and the key instead, on the key's way down and, when registered with MOD_KEYUP, on its
// way up. The phone's soft-key bars take the soft keys so. A later registration of a key is served before
// the earlier ones, which serve again once it goes.

#include "platform/win/WinTypes.h"

// FALSE with ERROR_INVALID_WINDOW_HANDLE for an unknown window. Modifiers: 0 or MOD_KEYUP.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
// FALSE when the window has no hot key of the id.
BOOL UnregisterHotKey(HWND window, int id);
