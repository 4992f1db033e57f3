#pragma once

// What a GetMessageW or PeekMessageW call takes, and the made messages (paint, timer) it may take. With the
// window state's lock held.

#include "platform/window/detail/WindowState.h"

namespace tovix::window
{

struct MessageFilter
{
    HWND window; // NULL: all; (HWND)-1: thread messages only; else the window and its descendants
    UINT first;
    UINT last;

    bool TakesWindow(State& state, HWND target) const;
    bool TakesNumber(UINT message) const;
    bool Takes(State& state, const MSG& message) const;
};

// A WM_PAINT for a shown window of the queue's thread with an invalid area.
bool FindPaint(State& state, const Queue& queue, const MessageFilter& filter, MSG& message);
// A WM_TIMER for the queue's earliest due timer; `remove` starts its next period from now.
bool TakeDueTimer(State& state, Queue& queue, const MessageFilter& filter, bool remove, MSG& message);
// Milliseconds until the next of the queue's timers that the filter takes is due (0: one is due), INFINITE
// without one: a loop for one window does not wake for the thread's own timers.
DWORD UntilNextTimer(State& state, const Queue& queue, const MessageFilter& filter);
// A message made now for the window.
MSG MadeMessage(State& state, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tovix::window
