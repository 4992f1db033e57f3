/*
 * Joins a relative ca= path to the device folder and leaves an absolute or empty one unchanged.
 */
#include "platform/net/detail/TestCa.h"

#include "platform/profile/detail/DeviceProfile.h"

namespace tovix::net
{

std::string TestCaPath()
{
    std::string path = tovix::profile::GetString("tls", "ca");
    if (!path.empty() && path.front() != '/')
        path = tovix::profile::DeviceFolder() + "/" + path;
    return path;
}

} // namespace tovix::net
