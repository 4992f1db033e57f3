#include "base/thread/MLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

void Nested(zentlib::MLock& lock, long& counter, int depth)
{
    MLockGuard guard(&lock);
    ++counter;
    if (depth > 0)
        Nested(lock, counter, depth - 1);
}

TEST(MLock, GuardsNestOnOneThreadAndExcludeOthers)
{
    zentlib::MLock lock;
    long counter = 0; // plain: only the lock guards it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                    Nested(lock, counter, 2); // a lock left as often as entered lets the others in
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 2000 * 3);

    {
        MLockGuard none(nullptr); // enters and leaves nothing
    }
}

} // namespace
