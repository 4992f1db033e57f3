#pragma once

// What the phone's screen is shown on, chosen once at start-up by the program's entry or a test: headless (a
// frame buffer in memory, the default) or a desktop window (SDL2). Both show the same composed windows and
// give the program the same messages, so it cannot tell which is in use. The pen and key calls below script
// input for either; in a desktop window the mouse is the pen, the keyboard the phone's keys and F1/F2 the
// soft keys.

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

namespace tovix::screen
{

enum class Display
{
    Headless,
    Window,
};

// Starts the display on the calling thread, which becomes the screen's UI thread (the one that makes the
// program's windows and pumps their messages). `scale` is the desktop window's whole zoom factor (0: the
// largest from 1 to 4 that fits the desktop). false when a display was started already or the window cannot
// be opened. Without Start the screen is headless.
bool Start(Display display, int scale = 0);
// Closes the desktop window; the screen is headless again.
void Stop();
Display Current();
// The desktop window's zoom factor; 1 when headless.
int Scale();

// The screen's pixels as they are shown (0x00RRGGBB, top-down, GetSystemMetrics' width x height), composed
// from the windows at this moment. Call on the UI thread.
std::vector<std::uint32_t> Pixels();
// Writes Pixels() as a PNG file at a host path; false when it cannot be written.
bool Snapshot(const std::string& hostPath);

// Pen and keys, in screen coordinates; they reach the windows as the phone delivers them (WM_LBUTTONDOWN, or
// WM_LBUTTONDBLCLK for the second of a double tap (Messages.h: GetDoubleClickTime), WM_MOUSEMOVE with
// MK_LBUTTON, WM_LBUTTONUP in the target's client coordinates; WM_KEYDOWN/WM_KEYUP with the virtual key;
// WM_CHAR per UTF-16 unit of a text). From any thread; false when no window takes the input.
bool PenDown(int x, int y);
bool PenMove(int x, int y);
bool PenUp(int x, int y);
// PenDown and PenUp at one point.
bool Tap(int x, int y);
bool KeyDown(UINT virtualKey);
bool KeyUp(UINT virtualKey);
// KeyDown and KeyUp.
bool PressKey(UINT virtualKey);
bool TypeText(const std::u16string& text);

enum class RunResult
{
    Idle, // no message left to run, no paint pending, no timer due
    Quit, // WM_QUIT came (it is posted again for the program's own loop)
    Busy, // still not idle after `maxMessages`
};

// Runs the calling thread's messages until it is idle, as the program's loop would.
RunResult RunUntilIdle(int maxMessages = 100000);

} // namespace tovix::screen
