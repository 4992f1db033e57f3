/*
 * Prepares the environment that preloads the guard library into a program, and reads back the
 * record file named there.
 */
#include "tests/support/LoopbackGuard.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>

namespace tovix::test
{

std::vector<std::string> GuardedEnvironment(const std::string& record)
{
    // AddressSanitizer's runtime would refuse to start behind a preloaded library.
    std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
    // Options already set for this process are kept, joined on with a colon.
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        sanitizer += std::string(":") + options;
    return EnvironmentWith(
        {sanitizer, std::string("LD_PRELOAD=") + TOVIX_LOOPBACK_GUARD, "TOVIX_OUTSIDE_CONNECTS=" + record});
}

// A file that was never created reads as an empty record.
std::string GuardRecord(const std::string& record)
{
    return std::filesystem::exists(record) ? ReadFileBytes(record) : std::string();
}

} // namespace tovix::test
