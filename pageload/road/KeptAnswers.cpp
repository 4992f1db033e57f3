/*
 * Holds a short queue of received answers under one lock; Keep adds at the back, and Take or Drop
 * removes by number.
 */
#include "pageload/road/KeptAnswers.h"

#include <algorithm>

KeptAnswers& KeptAnswers::GetInstance()
{
    // Never deleted, so threads still running at exit can use it.
    static KeptAnswers* const answers = new KeptAnswers();
    return *answers;
}

std::uint32_t KeptAnswers::Keep(std::unique_ptr<KeptAnswer> answer)
{
    MLockGuard guard(&m_lock);
    // 0 stands for no answer, so the count skips it when it wraps.
    if (++m_lastNumber == 0)
        m_lastNumber = 1;
    if (m_answers.size() >= kMaxKept)
        m_answers.pop_front();
    m_answers.emplace_back(m_lastNumber, std::move(answer));
    return m_lastNumber;
}

std::unique_ptr<KeptAnswer> KeptAnswers::Take(std::uint32_t number, const CString& url)
{
    std::unique_ptr<KeptAnswer> taken;
    {
        MLockGuard guard(&m_lock);
        const auto kept = std::find_if(m_answers.begin(), m_answers.end(),
                                       [number](const auto& entry) { return entry.first == number; });
        if (kept == m_answers.end())
            return nullptr;
        taken = std::move(kept->second);
        m_answers.erase(kept);
    }
    // The entry is gone by now even for a wrong address, and is then freed outside the lock.
    if (taken->url != url)
        return nullptr;
    return taken;
}

void KeptAnswers::Drop(std::uint32_t number)
{
    MLockGuard guard(&m_lock);
    std::erase_if(m_answers, [number](const auto& entry) { return entry.first == number; });
}
