#pragma once

// Every wait of a test has a limit: what another thread or process should do happens well within it, under
// the sanitizers too, so a wait that runs out is a fault the test reports instead of hanging. Header only.

#include "platform/win/WinTypes.h"

#include <chrono>
#include <functional>
#include <thread>

namespace tovix::test
{

// The limit of one wait, for the kernel's waits and as a duration.
constexpr DWORD kWaitLimitMs = 30000;
constexpr std::chrono::milliseconds kWaitLimit{kWaitLimitMs};
// No test runs longer: a test program ends, naming the test, when one does (tests/support/main/TestMain.cpp),
// before the test run's own time-out of 300 s.
constexpr std::chrono::seconds kTestLimit{240};

// Asks `done` until it answers true, running `between` after each no; false when the limit ran out first.
inline bool WaitUntil(
    const std::function<bool()>& done,
    const std::function<void()>& between = [] { std::this_thread::yield(); })
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        between();
    }
    return true;
}

} // namespace tovix::test
