#pragma once

#include <string>
#include <vector>

namespace tovix::test
{

// Runs a program found on PATH with these arguments (argv[0] is its name), no shell, its output dropped;
// answers its exit status, or -1 when it could not be started or was killed.
int RunProgram(const std::vector<std::string>& argv);

} // namespace tovix::test
