#pragma once

#include "base/thread/MLock.h"

#include <atomic>
#include <string>

// The process's network timings (milliseconds) and counts, 0 at start. The adders may run on any thread; lost
// updates of the single-word fields are impossible here (they are atomic) and the text changes under the
// lock.
class MNetStatistics
{
public:
    // The one record of the process.
    static MNetStatistics& GetInstance();

    // Kind-1 requests: total, count, and "%d|" of ms / 100 appended to the proxy page times.
    void AddProxyPageTime(int ms);
    // Kind-2 requests.
    void AddDirectRequest(int ms);
    // Kind-3 requests; the last one is kept too.
    void AddAssignTime(int ms);
    // Whole page loads of the direct page loader.
    void AddDirectLoad(int ms);
    void SetConnectTime(int ms);
    // Every counter and time to 0; the proxy page times stay.
    void Clear();

    std::string GetProxyPageTimes() const;
    void SetProxyPageTimes(const std::string& text);
    // The text, emptied in the same step, so that no time appended meanwhile is lost.
    std::string TakeProxyPageTimes();

    std::atomic<int> directLoadsTotal{0};
    std::atomic<int> directLoadsCount{0};
    std::atomic<int> directRequestsTotal{0};
    std::atomic<int> directRequestsCount{0};
    std::atomic<int> proxyPagesTotal{0};
    std::atomic<int> proxyPagesCount{0};
    std::atomic<int> assignLast{0};
    std::atomic<int> assignTotal{0};
    std::atomic<int> assignCount{0};
    std::atomic<int> phoneNumberServerTime{0};
    std::atomic<int> connectTime{0};
    std::atomic<int> connectAndWarmUpTime{0};

private:
    MNetStatistics() = default;

    mutable zentlib::MLock m_lock;
    std::string m_proxyPageTimes;
};
