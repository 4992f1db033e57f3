#include "platform/kernel/ProcessStatus.h"

#include "platform/kernel/Kernel.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace
{

// The resident pages of the process now, from /proc; 0 when they cannot be read.
std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0;
    std::size_t resident = 0;
    if (!(statm >> total >> resident))
        return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

BOOL GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, DWORD size)
{
    if (process != GetCurrentProcess() || !counters || size != sizeof(PROCESS_MEMORY_COUNTERS))
        return FALSE;
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return FALSE;
    counters->cb = size;
    counters->WorkingSetSize = ResidentBytes();
    // Linux counts KB, and updates the peak only now and then: it is never below what is held now.
    counters->PeakWorkingSetSize =
        std::max(static_cast<std::size_t>(usage.ru_maxrss) * 1024, counters->WorkingSetSize);
    return TRUE;
}
