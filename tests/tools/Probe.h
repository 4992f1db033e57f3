#pragma once

#include <string>
#include <vector>

namespace tovix::probe
{

// A probe command: its arguments after the command word; answers the exit status.
using CommandFunction = int (*)(const std::vector<std::string>& args);

// Registers a command at static initialisation: `static Registration r("inflate", Run, "usage text");`.
struct Registration
{
    Registration(const char* name, CommandFunction function, const char* usage);
};

// Reads all of standard input as bytes.
std::string ReadStdin();
// Writes bytes to standard output as they are.
void WriteStdout(const std::string& bytes);
// Prints "tovix-probe: message" on standard error and answers 1.
int Fail(const std::string& message);
// Makes the host folder and the missing folders above it; true when it is there.
bool MakeFolder(const std::string& path);

} // namespace tovix::probe
