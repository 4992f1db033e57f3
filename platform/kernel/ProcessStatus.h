#pragma once

// What the phone tells of a process's memory, as psapi's GetProcessMemoryInfo does. Only the calling process
// (GetCurrentProcess) can be asked.

#include "platform/win/WinTypes.h"

#include <cstddef>

struct PROCESS_MEMORY_COUNTERS
{
    DWORD cb;                       // the record's size, set by the caller
    std::size_t PeakWorkingSetSize; // bytes
    std::size_t WorkingSetSize;     // bytes
};

// Fills the counters of the calling process; FALSE for another process or a record of another size.
BOOL GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, DWORD size);
