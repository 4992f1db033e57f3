#include "tests/support/LoopbackGuard.h"

#include "tests/support/TempDir.h"

#include <cstring>
#include <filesystem>

extern char** environ;

namespace tovix::test
{
namespace
{

bool Named(const char* entry, const char* name)
{
    const size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

} // namespace

std::vector<std::string> GuardedEnvironment(const std::string& record)
{
    // AddressSanitizer's runtime would refuse to start behind a preloaded library.
    std::string sanitizer = "ASAN_OPTIONS=verify_asan_link_order=0";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        if (Named(*entry, "ASAN_OPTIONS"))
            sanitizer += std::string(":") + (*entry + std::strlen("ASAN_OPTIONS="));
        else if (!Named(*entry, "LD_PRELOAD") && !Named(*entry, "TOVIX_OUTSIDE_CONNECTS"))
            environment.push_back(*entry);
    }
    environment.push_back(sanitizer);
    environment.push_back(std::string("LD_PRELOAD=") + TOVIX_LOOPBACK_GUARD);
    environment.push_back("TOVIX_OUTSIDE_CONNECTS=" + record);
    return environment;
}

std::string GuardRecord(const std::string& record)
{
    return std::filesystem::exists(record) ? ReadFileBytes(record) : std::string();
}

} // namespace tovix::test
