/*
 * Gathers load times for the whole process as totals with counts, plus a text of single page
 * times. The numbers are atomics, and the lock guards the text.
 */
#include "net/http/MNetStatistics.h"

MNetStatistics& MNetStatistics::GetInstance()
{
    // Never deleted, so threads still running at exit can go on using it.
    static MNetStatistics* instance = new MNetStatistics; // lives until the process ends
    return *instance;
}

void MNetStatistics::AddProxyPageTime(int ms)
{
    MLockGuard guard(&m_lock);
    proxyPagesTotal += ms;
    ++proxyPagesCount;
    // Whole tenths of a second: 1234 ms adds "12|", 99 ms adds "0|".
    m_proxyPageTimes += std::to_string(ms / 100) + "|";
}

void MNetStatistics::AddDirectRequest(int ms)
{
    MLockGuard guard(&m_lock);
    directRequestsTotal += ms;
    ++directRequestsCount;
}

void MNetStatistics::AddAssignTime(int ms)
{
    assignLast = ms;
    assignTotal += ms;
    ++assignCount;
}

void MNetStatistics::AddDirectLoad(int ms)
{
    directLoadsTotal += ms;
    ++directLoadsCount;
}

void MNetStatistics::SetConnectTime(int ms)
{
    connectTime = ms;
}

void MNetStatistics::Clear()
{
    // Only the numbers are reset; the text of page times stays.
    for (std::atomic<int>* field :
         {&directLoadsTotal, &directLoadsCount, &directRequestsTotal, &directRequestsCount, &proxyPagesTotal,
          &proxyPagesCount, &assignLast, &assignTotal, &assignCount, &phoneNumberServerTime, &connectTime,
          &connectAndWarmUpTime})
        *field = 0;
}

std::string MNetStatistics::GetProxyPageTimes() const
{
    MLockGuard guard(&m_lock);
    return m_proxyPageTimes;
}

std::string MNetStatistics::TakeProxyPageTimes()
{
    MLockGuard guard(&m_lock);
    std::string text;
    // Taking and emptying happen under one lock, so a time added meanwhile is not lost.
    text.swap(m_proxyPageTimes);
    return text;
}

void MNetStatistics::SetProxyPageTimes(const std::string& text)
{
    MLockGuard guard(&m_lock);
    m_proxyPageTimes = text;
}
