#pragma once

// The host's resolver behind the phone's Winsock calls; addresses are IPv4 in network byte order.

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::net
{

// True and the address when the text is a dotted quad.
bool ParseDottedQuad(const char* text, std::uint32_t& address);
std::string FormatDottedQuad(std::uint32_t address);
// The host's IPv4 addresses: the profile's hosts table first, then the system resolver's in its order; empty
// when it does not resolve.
std::vector<std::uint32_t> ResolveIPv4(const char* host, std::string& canonicalName);

} // namespace tovix::net
