#pragma once

#include "tests/support/TestWaits.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tovix::test
{

// A child's exit status, or 128 + the signal that ended it.
inline int ExitStatus(int status)
{
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the child's end, running `between` (the caller's messages, say) between the looks; a child still
// running at the limit is killed. Answers its exit status, 128 + the signal when it was killed, or -1 when it
// is no child of this process.
inline int AwaitChild(
    pid_t child, const std::function<void()>& between = [] {})
{
    int status = 0;
    pid_t ended = 0;
    const bool done = WaitUntil(
        [&]
        {
            between();
            return (ended = waitpid(child, &status, WNOHANG)) != 0;
        });
    if (!done)
    {
        kill(child, SIGKILL);
        ended = waitpid(child, &status, 0);
    }
    return ended == child ? ExitStatus(status) : -1;
}

// This process's environment with the variables ("NAME=value") set over its own entries of those names.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string entry = *variable;
        bool replaced = false;
        for (const std::string& set : variables)
            replaced = replaced || entry.compare(0, set.find('=') + 1, set, 0, set.find('=') + 1) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

// Starts this test program again with only the tests of the filter, with the variables ("NAME=value") set
// over the environment's own; answers the child, or -1.
inline pid_t StartThisProgram(const std::string& filter, const std::vector<std::string>& variables)
{
    std::vector<std::string> entries = EnvironmentWith(variables);
    std::vector<char*> environment;
    for (std::string& entry : entries)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    std::string filterArgument = "--gtest_filter=" + filter;
    char* arguments[] = {const_cast<char*>("/proc/self/exe"), filterArgument.data(), nullptr};
    pid_t child = -1;
    return posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environment.data()) == 0 ? child
                                                                                                       : -1;
}

// Runs body in a forked child process that ends with body's answer as its exit status; answers that status,
// or 128 + the signal when the child was killed, or -1 when no child could be made. A child still running
// after the wait limit is ended by SIGALRM. An SQLite connection must not cross a fork: close the registry's
// database before (tovix::registry::CloseDatabase).
inline int RunInChild(const std::function<int()>& body)
{
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        alarm(static_cast<unsigned>(std::chrono::duration_cast<std::chrono::seconds>(kWaitLimit).count()));
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return ExitStatus(status);
}

// RunInChild with a shorter deadline: a child still running after the seconds is ended by SIGALRM (answer
// 128 + SIGALRM), so that a call that would wait for ever fails its test at once.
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

// A program run as a child process with its standard output on a pipe, read a line at a time, which the
// caller may end with a signal; killed and waited for when the object goes, so that none outlives its test.
class ChildCommand
{
public:
    ChildCommand() = default;
    ~ChildCommand()
    {
        Kill(SIGKILL);
        Wait();
    }
    ChildCommand(const ChildCommand&) = delete;
    ChildCommand& operator=(const ChildCommand&) = delete;

    // Starts the program (a path, or a name found on PATH) with its arguments, argv[0] first; false when it
    // could not start.
    bool Start(std::vector<std::string> argv)
    {
        int output[2] = {-1, -1};
        if (pipe2(output, O_CLOEXEC) != 0) // no other child inherits the write end and holds the output open
            return false;
        std::vector<char*> pointers;
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        const int spawned = posix_spawnp(&m_child, pointers[0], &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        if (spawned != 0)
        {
            m_child = -1;
            close(output[0]);
            return false;
        }
        m_output = fdopen(output[0], "r");
        return m_output != nullptr;
    }

    // The next line of its output without its line end; false at the output's end.
    bool ReadLine(std::string& line)
    {
        line.clear();
        for (int c = 0; m_output && (c = std::fgetc(m_output)) != EOF;)
        {
            if (c == '\n')
                return true;
            line += static_cast<char>(c);
        }
        return !line.empty();
    }

    // Sends the signal, if the child has not been waited for (an ended child keeps its status until then).
    void Kill(int signal)
    {
        if (m_child > 0)
            kill(m_child, signal);
    }

    // Closes its output, then waits for its end; answers its exit status, 128 + the signal when killed, or -1
    // without a child.
    int Wait()
    {
        if (m_output)
            std::fclose(m_output);
        m_output = nullptr;
        int status = 0;
        const pid_t child = m_child;
        m_child = -1;
        if (child <= 0 || waitpid(child, &status, 0) != child)
            return -1;
        return ExitStatus(status);
    }

private:
    pid_t m_child = -1;
    std::FILE* m_output = nullptr;
};

} // namespace tovix::test
