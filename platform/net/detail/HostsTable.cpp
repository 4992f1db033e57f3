/*
 * Turns the profile's text for a host name into an IPv4 address.
 */
#include "platform/net/detail/HostsTable.h"

#include "platform/net/detail/HostResolver.h"
#include "platform/profile/detail/DeviceProfile.h"

namespace tovix::net
{

bool LookUpHostsTable(const std::string& name, std::uint32_t& address)
{
    // These characters belong to section, key and line syntax, so such a name is not looked up.
    if (name.empty() || name.find_first_of("=[]\r\n") != std::string::npos)
        return false;
    const std::string mapped = tovix::profile::GetString("hosts", name);
    return !mapped.empty() && ParseDottedQuad(mapped.c_str(), address);
}

} // namespace tovix::net
