/*
 * Runs one command of the probe program, chosen by the first argument, and gives its result as the
 * exit status. Commands enter a shared table through Registration objects during static
 * initialisation, so main finds them there without knowing them by name.
 */
#include "tests/tools/Probe.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>

namespace tovix::probe
{
namespace
{

struct Entry
{
    CommandFunction function;
    std::string usage;
};

std::map<std::string, Entry>& Commands()
{
    // Made on first use, because the order in which static objects of different source files are
    // built is not fixed and a Registration may come first. The map also sorts the usage lines by
    // command name.
    static std::map<std::string, Entry> commands;
    return commands;
}

int Usage()
{
    std::cerr << "usage: tovix-probe COMMAND [ARGS]\n";
    for (const auto& [name, entry] : Commands())
        std::cerr << "  " << entry.usage << "\n";
    return 1;
}

} // namespace

Registration::Registration(const char* name, CommandFunction function, const char* usage)
{
    // A second registration under the same name replaces the first.
    Commands()[name] = Entry{function, usage};
}

std::string ReadStdin()
{
    std::freopen(nullptr, "rb", stdin);
    // Whole blocks: a character at a time through the stream would cost more than any command.
    std::string bytes;
    char block[65536];
    for (size_t count = 0; (count = std::fread(block, 1, sizeof block, stdin)) > 0;)
        bytes.append(block, count);
    return bytes;
}

void WriteStdout(const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

int Fail(const std::string& message)
{
    std::cerr << "tovix-probe: " << message << "\n";
    return 1;
}

bool MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error && std::filesystem::is_directory(path, error);
}

} // namespace tovix::probe

int main(int argc, char** argv)
{
    using namespace tovix::probe;
    if (argc < 2)
        return Usage();
    auto found = Commands().find(argv[1]);
    if (found == Commands().end())
        return Usage();
    // The command word is dropped, so a command finds its own first argument at index 0.
    std::vector<std::string> args(argv + 2, argv + argc);
    return found->second.function(args);
}
