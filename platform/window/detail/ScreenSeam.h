#pragma once

// What platform/screen needs of the windows: the composed picture, input to deliver as the phone does, and a
// call at each idle moment of the screen's thread.

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::window
{

// The screen as it shows now (width x height words 0x00RRGGBB, top-down): the desktop, then every shown
// top-level window in order, each with its children over it, clipped to their parents. Call it on the
// thread that draws the windows.
std::vector<std::uint32_t> ComposeScreen(int width, int height);

enum class PenAction
{
    Down,
    Move,
    Up,
};

// Posts the pen message for a screen point to the capture window of the topmost top-level window's thread, or
// else to the window under the point, in its client coordinates; false when no window takes it.
bool DeliverPen(PenAction action, POINT screenPoint);
// Posts WM_KEYDOWN, WM_KEYUP (the virtual key) or WM_CHAR (a UTF-16 unit) to the focus window of the topmost
// top-level window's thread, or else to that window; false without one.
bool DeliverKey(UINT message, WPARAM key);
// The program's end, from any thread: PostQuitMessage on behalf of the thread (the UI thread) and of every
// thread that runs a modal loop now (a question a loading thread asks), so that every loop they run ends,
// modal ones first (each passes the quit on), their questions answering as cancelled. false when the thread
// has no queue.
bool QuitProgram(DWORD threadId, int exitCode);

// Calls `hook` on `threadId` whenever its queue has nothing to take (before GetMessageW waits, when
// PeekMessageW finds nothing); null removes it.
void SetPumpHook(DWORD threadId, void (*hook)());
// The hook runs again after `milliseconds` even when nothing comes, in any loop of its thread (a modal loop
// for one window too); asked from the hook for its next call only.
void WakePumpIn(DWORD milliseconds);

// From now on the drawing layer remembers where texts land (the script's text steps); off forgets them.
void RememberShownTexts(bool on);
// The middle of the text as it shows on the screen, in the topmost window that shows it; false when none
// does.
bool FindShownText(const std::u16string& text, POINT& middle);

// A copy of a window's own pixels and their size; false for an unknown window or one that never drew.
bool WindowPixels(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height);

} // namespace tovix::window
