#pragma once

// The screen turned on its side or back upright: its width and height swap, and every top-level window that
// spans the screen's width is fitted to the turned screen as the phone's shell does (its top kept, its
// bottom as far from the screen's bottom as before), which sends it WM_SIZE.

namespace tovix::window
{

void TurnScreen(bool sideways);

} // namespace tovix::window
