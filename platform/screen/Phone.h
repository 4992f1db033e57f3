#pragma once

// What the program's entry builds before it runs the program: the phone, from the entry's command line.

#include "platform/screen/Screen.h"

#include <string>

namespace tovix::screen
{

// Opens the device folder (deviceFolder when not empty, else $TOVIX_DEVICE, else the user's default one,
// made with defaults when missing) and starts the display on the calling thread, the UI thread, which SIGTERM
// ends from then on as the program's own exit does. false, with a line on standard error, when either fails.
bool StartPhone(const std::string& deviceFolder, Display display);

} // namespace tovix::screen
