#pragma once

// Runs of programs under the loopback guard (loopback/LoopbackGuard.cpp): preloaded into them, it refuses and
// records every connection and datagram to an address outside 127.0.0.0/8 and ::1.

#include <string>
#include <vector>

namespace tovix::test
{

// This process's environment ("NAME=value" each) with the guard preloaded and its record kept in the file.
std::vector<std::string> GuardedEnvironment(const std::string& record);
// What the guard recorded in the file, one "CALL ADDRESS:PORT" a line; empty when nothing left loopback.
std::string GuardRecord(const std::string& record);

} // namespace tovix::test
