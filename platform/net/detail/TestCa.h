#pragma once

// The test CA that the profile names beside the system's trusted roots: [tls] ca= a PEM file, absolute or
// under the device folder. Both the sockets' TLS and WinInet's trust it.

#include <string>

namespace tovix::net
{

// The CA file as a host path; empty when the profile names none.
std::string TestCaPath();

} // namespace tovix::net
