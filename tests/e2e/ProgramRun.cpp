#include "tests/e2e/ProgramRun.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <spawn.h>
#include <sstream>

extern char** environ;

namespace tovix::test::e2e
{

std::string Route(const std::string& target, const std::string& body, const std::string& type)
{
    std::string escaped;
    for (char ch : body)
        escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    return "\"" + target + R"(": [{"headers": [["Content-Type", ")" + type + R"("]], "body": ")" + escaped +
           R"("}])";
}

std::string Answers(const std::vector<std::string>& routes)
{
    std::string joined;
    for (const std::string& route : routes)
        joined += (joined.empty() ? "" : ", ") + route;
    return R"({"routes": {)" + joined + "}}";
}

std::string MobilePage(const std::string& title, const std::string& body)
{
    return R"(<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>)" +
           title + "</title></head><body>" + body + "</body></html>";
}

std::vector<std::string> RequestLines(const OriginPeer& origin)
{
    std::vector<std::string> lines;
    for (const std::string& request : origin.Requests())
        lines.push_back(request.substr(0, request.find('\r')));
    return lines;
}

pid_t StartProgram(const TempDir& device, const std::string& script, const std::string& shot,
                   const std::string& line)
{
    static int started = 0; // two programs on one device read scripts of their own
    const std::string scriptPath = device.File("script" + std::to_string(++started) + ".txt");
    std::ofstream(scriptPath) << script;
    const std::string folder = device.File("phone");
    std::vector<std::string> words = {TOVIX_BINARY, "--headless", "--device", folder, "--script",
                                      scriptPath,   "--shot",     shot,       line};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, TOVIX_BINARY, nullptr, nullptr, arguments.data(), environ) == 0 ? child : 0;
}

int RunProgram(const TempDir& device, const std::string& script, const std::string& shot,
               const std::string& line)
{
    return WaitForChild(StartProgram(device, script, shot, line), [] { return false; });
}

std::string StoredSettings(const TempDir& device)
{
    int exitCode = -1;
    std::istringstream hex(
        RunCommand(std::string(TOVIX_PROBE) + " settings '" + device.File("phone") + "'", exitCode));
    EXPECT_TRUE(WIFEXITED(exitCode) && WEXITSTATUS(exitCode) == 0);
    std::string record;
    for (unsigned byte = 0; hex >> std::hex >> byte;)
        record += static_cast<char>(byte);
    return record;
}

} // namespace tovix::test::e2e
