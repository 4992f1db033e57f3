#pragma once

// The screen's one hook at the idle moments of its UI thread: it shows the frame in the desktop window, then
// plays a script's next step.

namespace tovix::screen
{

// Installs the hook for the calling thread (the screen's UI thread).
void InstallIdleHook();

namespace detail
{
// The script's next step, when one is playing and the program is ready for it.
void PlayNextStep();
} // namespace detail

} // namespace tovix::screen
