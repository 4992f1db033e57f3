#pragma once

#include "platform/win/WinTypes.h"

namespace tovix::shell
{

// The screen below the task bar's strip (FullScreen.h).
bool WorkArea(RECT& area);

} // namespace tovix::shell
