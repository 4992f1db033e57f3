#pragma once

// Steps a test plays inside a modal loop: one step each time the UI thread's queue runs dry, as the headless
// script does; a step must give the thread something to do (input, a post), or the loop waits for good.
// Installed for the scope's life on the calling thread.

#include "platform/kernel/Kernel.h"
#include "platform/window/detail/ScreenSeam.h"

#include <deque>
#include <functional>
#include <utility>

namespace tovix::test
{

class IdleSteps
{
public:
    explicit IdleSteps(std::deque<std::function<void()>> steps)
    {
        Pending() = std::move(steps);
        tovix::window::SetPumpHook(GetCurrentThreadId(), &IdleSteps::PlayNext);
    }
    ~IdleSteps()
    {
        tovix::window::SetPumpHook(0, nullptr);
        Pending().clear();
    }
    IdleSteps(const IdleSteps&) = delete;
    IdleSteps& operator=(const IdleSteps&) = delete;

    static bool Done() { return Pending().empty(); }

private:
    static std::deque<std::function<void()>>& Pending()
    {
        static std::deque<std::function<void()>> steps;
        return steps;
    }
    static void PlayNext()
    {
        if (Pending().empty())
            return;
        const std::function<void()> step = std::move(Pending().front());
        Pending().pop_front();
        step();
    }
};

} // namespace tovix::test
