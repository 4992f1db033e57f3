#pragma once

// The phone's hosts table: the [hosts] section of the device profile (name=address, a dotted IPv4 address),
// asked before the system resolver by gethostbyname and by the WinInet layer.

#include <cstdint>
#include <string>

namespace tovix::net
{

// True and the address (network byte order) when the profile maps the name (compared without case); a value
// that is not a dotted quad maps nothing.
bool LookUpHostsTable(const std::string& name, std::uint32_t& address);

} // namespace tovix::net
