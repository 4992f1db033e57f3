/*
 * Reads the memory counters of the calling process after filling a block of known size, then tries
 * a foreign handle, a short record and a null record.
 */
#include "platform/kernel/Kernel.h"
#include "platform/kernel/ProcessStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

// The peak covers what the process touched; only the calling process and the record's own size answer.
TEST(ProcessStatus, ThePeakWorkingSetCoversWhatTheProcessTouched)
{
    constexpr std::size_t kTouched = 64 * 1024 * 1024;
    const std::unique_ptr<char[]> block(new char[kTouched]);
    // Writing makes the pages resident; memory that is only allocated need not count towards the
    // working set.
    std::memset(block.get(), 1, kTouched);
    PROCESS_MEMORY_COUNTERS after = {static_cast<DWORD>(sizeof(after)), 0, 0};
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after)));
    EXPECT_GE(after.WorkingSetSize, kTouched);
    EXPECT_GE(after.PeakWorkingSetSize, after.WorkingSetSize);

    EXPECT_FALSE(GetProcessMemoryInfo(reinterpret_cast<HANDLE>(7), &after, sizeof(after)));
    // One byte short of the record is already too small.
    EXPECT_FALSE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after) - 1));
    EXPECT_FALSE(GetProcessMemoryInfo(GetCurrentProcess(), nullptr, sizeof(after)));
}

} // namespace
