#pragma once

// A status sink that records every detail text it is given (null as "<null>"), safe on any thread; onDetail,
// when set, runs on the caller's thread with each text (a test moves its clock on from there). Header only:
// the test programs that use it link the UI services through the libraries they test.

#include "contracts/INotify.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class RecordingNotify : public INotify
{
public:
    void SetDetail(LPCWSTR text) override
    {
        INotify::SetDetail(text);
        std::string narrow = "<null>";
        if (text)
            narrow.assign(text, text + std::char_traits<char16_t>::length(text));
        {
            std::lock_guard guard(m_lock);
            m_details.push_back(narrow);
        }
        if (onDetail)
            onDetail(narrow);
    }

    std::vector<std::string> Details()
    {
        std::lock_guard guard(m_lock);
        return m_details;
    }

    std::function<void(const std::string&)> onDetail;

private:
    std::mutex m_lock;
    std::vector<std::string> m_details;
};

} // namespace tovix::test
