#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace tovix::test
{

// Runs body in a forked child process that ends with body's answer as its exit status; answers that status,
// or 128 + the signal when the child was killed, or -1 when no child could be made. An SQLite connection must
// not cross a fork: close the registry's database before (tovix::registry::CloseDatabase).
inline int RunInChild(const std::function<int()>& body)
{
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// RunInChild with a deadline: a child still running after the seconds is ended by SIGALRM (answer 128 +
// SIGALRM), so that a call that would wait for ever fails its test instead of hanging it.
inline int RunInChildWithin(unsigned seconds, const std::function<int()>& body)
{
    return RunInChild(
        [&]
        {
            alarm(seconds);
            return body();
        });
}

// Runs a shell command and answers its standard output; exitCode gets its status (-1 when it could not run).
inline std::string RunCommand(const std::string& command, int& exitCode)
{
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
    {
        exitCode = -1;
        return out;
    }
    char buffer[4096];
    for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, count);
    exitCode = ::pclose(pipe);
    return out;
}

} // namespace tovix::test
