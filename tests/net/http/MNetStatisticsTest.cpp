/*
 * Checks the shared statistics object: adders that keep totals, counts and last values, and a text
 * that lists the proxy page times. Clear resets the numbers but leaves that text alone. As the
 * single instance carries its state from one test to the next, each test first calls Clear and
 * then empties the text itself.
 */
#include "net/http/MNetStatistics.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(MNetStatistics, AddersAndClear)
{
    MNetStatistics& statistics = MNetStatistics::GetInstance();
    statistics.Clear();
    statistics.SetProxyPageTimes("");
    statistics.AddProxyPageTime(1234);
    statistics.AddProxyPageTime(99);
    statistics.AddDirectRequest(50);
    statistics.AddAssignTime(300);
    statistics.AddAssignTime(200);
    statistics.AddDirectLoad(700);
    statistics.SetConnectTime(900);
    // Each time is cut to whole hundreds and followed by a bar: 1234 gives "12|" and 99 gives
    // "0|". The total keeps the exact values, 1234 + 99 = 1333.
    EXPECT_EQ(statistics.GetProxyPageTimes(), "12|0|");
    EXPECT_EQ(statistics.proxyPagesTotal, 1333);
    EXPECT_EQ(statistics.proxyPagesCount, 2);
    EXPECT_EQ(statistics.directRequestsTotal, 50);
    // The last value is the latest one, not the largest: 200 came after 300.
    EXPECT_EQ(statistics.assignLast, 200);
    EXPECT_EQ(statistics.assignTotal, 500);
    EXPECT_EQ(statistics.assignCount, 2);
    EXPECT_EQ(statistics.directLoadsCount, 1);
    EXPECT_EQ(statistics.connectTime, 900);

    statistics.Clear();
    EXPECT_EQ(statistics.proxyPagesTotal, 0);
    EXPECT_EQ(statistics.assignLast, 0);
    EXPECT_EQ(statistics.connectTime, 0);
    EXPECT_EQ(statistics.GetProxyPageTimes(), "12|0|");
}

TEST(MNetStatistics, ThreadsLoseNoUpdate)
{
    MNetStatistics& statistics = MNetStatistics::GetInstance();
    statistics.Clear();
    statistics.SetProxyPageTimes("");
    constexpr int kThreads = 8;
    constexpr int kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&statistics]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    statistics.AddProxyPageTime(100);
                    statistics.AddDirectLoad(1);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(statistics.proxyPagesCount, kThreads * kEach);
    EXPECT_EQ(statistics.directLoadsTotal, kThreads * kEach);
    // Each time of 100 appends "1|", two characters, so 8 * 500 calls leave 8000. An append lost
    // between threads would make the text shorter.
    EXPECT_EQ(statistics.GetProxyPageTimes().size(), static_cast<size_t>(kThreads * kEach * 2));
}
