#pragma once

// SIGTERM ends the program as its own exit does, from whatever loop it is in.

namespace tovix::screen
{

// From now on SIGTERM posts WM_QUIT (status 0) to the calling thread, the UI thread: every loop it runs ends,
// modal ones first, whose questions answer as cancelled, and the program leaves through its own exit. Call
// it on the UI thread; later calls change nothing.
void EndOnTermSignal();

} // namespace tovix::screen
