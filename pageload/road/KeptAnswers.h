#pragma once

#include "base/stream/MBinData.h"
#include "base/thread/MLock.h"
#include "net/http/MHttpResponse.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

// What the direct road received for a page it handed to the proxy road, kept so that the page the proxy road
// hands back to be fetched directly is shown from it rather than asked of its server again.
struct KeptAnswer
{
    CString url;            // the address asked, without its fragment
    MHttpResponse response; // as it stood when the head had come
    std::unique_ptr<MBinData> body;
};

// The kept answers of the process, each under a number of its own that the page request carries. Only the
// last few stay: an answer that no load takes (the proxy road answered with a page of its own, or the window
// went elsewhere) leaves room for the next. Any thread.
class KeptAnswers
{
public:
    static constexpr size_t kMaxKept = 4;

    static KeptAnswers& GetInstance();

    // Keeps the answer, the oldest going when kMaxKept are kept already; answers its number, never 0.
    std::uint32_t Keep(std::unique_ptr<KeptAnswer> answer);
    // The answer of the number, which is then no longer kept; null when none is, or when it was received for
    // another address.
    std::unique_ptr<KeptAnswer> Take(std::uint32_t number, const CString& url);
    // The answer of the number goes, if it is still kept.
    void Drop(std::uint32_t number);

private:
    zentlib::MLock m_lock;
    std::deque<std::pair<std::uint32_t, std::unique_ptr<KeptAnswer>>> m_answers;
    std::uint32_t m_lastNumber = 0;
};
