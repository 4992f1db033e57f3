#pragma once

// The platform's own windows (menus, message boxes, soft-key bars, the class library's windows) are of
// classes with only a name and a procedure.

#include "platform/window/Window.h"

namespace tovix::window
{

// Registers the class; 0 when it cannot be. A caller keeps the answer, so that it registers once.
ATOM RegisterPlainClass(LPCWSTR name, WNDPROC procedure);

} // namespace tovix::window
