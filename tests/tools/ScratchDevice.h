#pragma once

#include "platform/profile/detail/DeviceProfile.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tovix::probe
{

// A device folder of the probe's own, for the image object's temporary files; removed when the probe ends.
class ScratchDevice
{
public:
    ScratchDevice()
    {
        char pattern[] = "/tmp/tovix-probe-XXXXXX";
        if (mkdtemp(pattern))
            m_path = pattern;
    }
    ~ScratchDevice()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDevice(const ScratchDevice&) = delete;
    ScratchDevice& operator=(const ScratchDevice&) = delete;

    bool Open() const { return !m_path.empty() && tovix::profile::OpenDevice(m_path); }

private:
    std::string m_path;
};

} // namespace tovix::probe
