#pragma once

// Keyboard focus and pen capture, both kept per thread: a thread's calls see and change only its own
// windows'. The screen sends key messages to the focus window (or, without one, to the topmost top-level
// window) and pen messages, in client coordinates, to the capture window or else to the window under the pen
// (Window.h: WindowFromPoint).

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

// Gives the focus to a window of the calling thread (NULL: to none) and answers the previous focus window.
// WM_KILLFOCUS (wParam = the new window) goes to the one that loses it, then WM_SETFOCUS (wParam = the old
// one) to the one that gets it; nothing is sent when it does not change. NULL with
// ERROR_WINDOW_OF_OTHER_THREAD for another thread's window, ERROR_INVALID_WINDOW_HANDLE for an unknown one.
HWND SetFocus(HWND window);
// The calling thread's focus window, or NULL.
HWND GetFocus();

// Every pen message goes to the window until ReleaseCapture (coordinates relative to its client area, also
// when the pen is outside it). Answers the previous capture window; the window losing the capture gets
// WM_CAPTURECHANGED (lParam = the new one).
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Whether a key is down, as of the last key message the calling thread dispatched (DispatchMessageW of
// WM_KEYDOWN or WM_KEYUP): the high bit set while it is down.
SHORT GetKeyState(int virtualKey);
