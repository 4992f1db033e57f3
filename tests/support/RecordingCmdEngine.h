#pragma once

// A command chain for tests: it is the process's chain while it exists, records each command offered to it,
// lets a test look at the argument while the call lasts, and answers what the test set (1 by default). Header
// only: the test programs that use it link the shell services through the libraries they test.

#include "contracts/ICmdEngine.h"

#include <functional>
#include <mutex>
#include <vector>

namespace tovix::test
{

class RecordingCmdEngine : public ICmdEngine
{
public:
    RecordingCmdEngine() { ServiceSlot<ICmdEngine>::Set(this); }
    ~RecordingCmdEngine() override { ServiceSlot<ICmdEngine>::Set(nullptr); }
    RecordingCmdEngine(const RecordingCmdEngine&) = delete;
    RecordingCmdEngine& operator=(const RecordingCmdEngine&) = delete;

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify*) override
    {
        if (onCommand)
            onCommand(command, argument);
        std::lock_guard guard(m_lock);
        m_commands.push_back(command);
        return answer;
    }

    std::vector<UINT> Commands()
    {
        std::lock_guard guard(m_lock);
        return m_commands;
    }

    // Runs on the caller's thread with each command, while its argument is still valid.
    std::function<void(UINT command, UINT_PTR argument)> onCommand;
    LRESULT answer = 1;

private:
    std::mutex m_lock;
    std::vector<UINT> m_commands;
};

} // namespace tovix::test
