#pragma once

// The device folder of a fuzz target that reads or writes stores: opened once in memory-backed storage,
// removed at exit. Header only.

#include "platform/profile/detail/DeviceProfile.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void OpenFuzzDevice(const char* name)
{
    static const bool opened = [name]
    {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        static const std::string folder =
            (base / (std::string("tovix-fuzz-") + name + "-" + std::to_string(::getpid()))).string();
        if (!tovix::profile::OpenDevice(folder))
            std::abort();
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            });
        return true;
    }();
    (void)opened;
}
