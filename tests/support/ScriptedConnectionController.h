#pragma once

// A connection controller for tests: Connect answers the scripted values in turn (the last one repeats), and
// every call is counted. It is the process's controller while it exists.

#include "net/conn/IConnectionController.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class ScriptedConnectionController : public IConnectionController
{
public:
    explicit ScriptedConnectionController(std::vector<int> answers) : m_answers(std::move(answers))
    {
        SetConnectionController(this);
    }
    ~ScriptedConnectionController() override { SetConnectionController(nullptr); }

    int Connect(int ask) override
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back("Connect(" + std::to_string(ask) + ")");
        const size_t index = std::min(m_connects++, m_answers.size() - 1);
        return m_answers.empty() ? 1 : m_answers[index];
    }

    void Reset(int hangUp) override
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back("Reset(" + std::to_string(hangUp) + ")");
    }

    // The calls so far, in order: "Connect(1)", "Reset(0)".
    std::vector<std::string> Calls()
    {
        std::lock_guard guard(m_lock);
        return m_calls;
    }

private:
    std::mutex m_lock;
    std::vector<int> m_answers;
    size_t m_connects = 0;
    std::vector<std::string> m_calls;
};

} // namespace tovix::test
