/*
 * Checks mutual exclusion and atomic operations on counters shared by several threads. In both
 * threaded tests the exact final total is the evidence, since a lost update would change it. The
 * single-threaded test between them pins what the interlocked calls return: the new value for
 * increment and decrement, the old one for the exchanges.
 */
#include "platform/kernel/Kernel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0; // plain: only the section guards it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    EnterCriticalSection(&section);
                    EnterCriticalSection(&section); // the owner enters again without blocking
                    ++counter;
                    LeaveCriticalSection(&section);
                    // Still inside the outer entry: if one leave released a section entered twice,
                    // this increment would race with the other threads.
                    ++counter;
                    LeaveCriticalSection(&section);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 5000 * 2);
    DeleteCriticalSection(&section);
}

TEST(Interlocked, OperationsAnswerAsDocumented)
{
    LONG volatile value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(value, 9);

    struct Row
    {
        LONG initial, exchange, comparand, answer, after;
    };
    // In the second row the comparand 8 does not match 9, so nothing is stored and the answer is
    // still the old value.
    const Row rows[] = {{9, 1, 9, 9, 1}, {9, 1, 8, 9, 9}, {-1, 0, -1, -1, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.comparand);
        value = row.initial;
        EXPECT_EQ(InterlockedCompareExchange(&value, row.exchange, row.comparand), row.answer);
        EXPECT_EQ(value, row.after);
    }

    int a = 0, b = 0;
    LPVOID volatile pointer = &a;
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
    EXPECT_EQ(pointer, &b);
}

TEST(Interlocked, IncrementsFromManyThreadsAreNeverLost)
{
    LONG volatile value = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    InterlockedIncrement(&value);
                    InterlockedIncrement(&value);
                    InterlockedDecrement(&value);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // Each round adds two and takes one away, so 8 threads of 10000 rounds leave 80000.
    EXPECT_EQ(value, 80000);
}

} // namespace
