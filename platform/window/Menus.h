#pragma once

// The phone's native menus. Not built yet: the calls fail visibly.

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

// FALSE with ERROR_CALL_NOT_IMPLEMENTED: no native menu exists yet.
BOOL DestroyMenu(HMENU menu);
