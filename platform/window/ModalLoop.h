#pragma once

// The loop every modal window runs (message box, popup menu, dialog, dialog page): the calling thread's
// messages until the window is done.

#include "platform/window/Messages.h"

#include <functional>

namespace tovix::window
{

// Runs the thread's messages (only those of `only` and its descendants when given) until `done` answers true;
// `preview` may take a message before it is translated and dispatched. A WM_QUIT ends the loop and is posted
// again, so that every loop around this one ends too: the answer is false then, and when GetMessageW fails
// (`only` was destroyed).
bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& preview = nullptr,
                  HWND only = nullptr);

// Whether a question or a choice waits for the user: the calling thread runs a modal loop, or another thread
// (a loading thread's message box) waits in one, with every message given to it so far taken.
bool QuestionWaits();

} // namespace tovix::window
