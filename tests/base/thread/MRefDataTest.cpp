/*
 * Checks that the object's count starts at one for its creator and that the release reaching zero
 * destroys it, on whichever thread that happens. Counted reports each destruction to a counter
 * owned by the test, which can still be read once the object is gone.
 */
#include "base/thread/MRefData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

class Counted : public zentlib::MRefData
{
public:
    explicit Counted(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++m_destroyed; }

private:
    std::atomic<int>& m_destroyed;
};

TEST(MRefData, TheReleaseThatReachesZeroDestroysTheObject)
{
    std::atomic<int> destroyed{0};
    auto* once = new Counted(destroyed);
    EXPECT_EQ(once->Release(), 0);
    EXPECT_EQ(destroyed.load(), 1);

    auto* twice = new Counted(destroyed);
    EXPECT_EQ(twice->AddRef(), 2);
    EXPECT_EQ(twice->Release(), 1);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(twice->Release(), 0);
    EXPECT_EQ(destroyed.load(), 2);
}

TEST(MRefData, ConcurrentHoldersDestroyItExactlyOnce)
{
    std::atomic<int> destroyed{0};
    for (int round = 0; round < 50; ++round)
    {
        auto* shared = new Counted(destroyed);
        std::vector<std::thread> holders;
        for (int t = 0; t < 4; ++t)
        {
            // Taken before the thread starts: a holder that took its own reference could come
            // after the creator's release and find the object destroyed.
            shared->AddRef();
            holders.emplace_back(
                [shared]
                {
                    for (int i = 0; i < 200; ++i)
                    {
                        shared->AddRef();
                        shared->Release();
                    }
                    shared->Release();
                });
        }
        shared->Release(); // the creator lets go while the holders still work
        for (std::thread& holder : holders)
            holder.join();
    }
    // One destruction for each of the 50 rounds; a lost count would give fewer, a double one more.
    EXPECT_EQ(destroyed.load(), 50);
}

} // namespace
