#pragma once

#include "platform/win/WinTypes.h"

namespace tovix::shell
{

// The screen less the task bar while it is shown (FullScreen.h).
bool WorkArea(RECT& area);

} // namespace tovix::shell
