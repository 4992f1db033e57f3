#pragma once

// The shell's message boxes for tests: the process's message boxes while it exists, each box recorded as
// "caption|text|flags" and answered from the test's list in turn (the last answer repeats; none: 0). Header
// only: the test programs that use it link the shell services through the libraries they test.

#include "contracts/CenteredMessageBox.h"
#include "tests/support/Utf8Text.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class ScriptedMessageBoxes : public IMessageBoxes
{
public:
    explicit ScriptedMessageBoxes(std::vector<int> answers = {}) : m_answers(std::move(answers))
    {
        ServiceSlot<IMessageBoxes>::Set(this);
    }
    ~ScriptedMessageBoxes() override { ServiceSlot<IMessageBoxes>::Set(nullptr); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    int CenteredMessageBox(LPCWSTR text, LPCWSTR caption, UINT flags) override
    {
        std::lock_guard guard(m_lock);
        m_shown.push_back(Utf8(CString(caption ? caption : u"<default>")) + "|" + Utf8(CString(text)) + "|" +
                          std::to_string(flags));
        if (m_answers.empty())
            return 0;
        const size_t index = std::min(m_shown.size() - 1, m_answers.size() - 1);
        return m_answers[index];
    }

    std::vector<std::string> Shown()
    {
        std::lock_guard guard(m_lock);
        return m_shown;
    }

private:
    std::mutex m_lock;
    std::vector<int> m_answers;
    std::vector<std::string> m_shown;
};

} // namespace tovix::test
