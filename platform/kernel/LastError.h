#pragma once

// The calling thread's last error code, as every failing kernel, file and registry call leaves it.

#include "platform/win/WinTypes.h"

// The code the calling thread's last failing call set; ERROR_SUCCESS on a fresh thread.
DWORD GetLastError();
void SetLastError(DWORD error);
