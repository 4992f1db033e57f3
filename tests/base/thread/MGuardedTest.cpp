#include "base/thread/MGuarded.h"

#include "base/thread/MEvent.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace
{

// Two fields of one owner, which its own code changes together while it holds the owner's lock.
struct Owner
{
    zentlib::MLock lock;
    zentlib::MGuarded<std::string> name{lock, "old"};
    zentlib::MGuarded<int> version{lock, 1};
};

// How long a step of another thread gets to end while this one holds the lock: an unguarded read or write of
// a short value ends within it many times over. Only a fault waits this long for nothing.
constexpr DWORD kHoldMs = 100;

// Holds the owner's lock for `first`, then lets `other` start on a thread of its own and run while the lock
// is held, then runs `second` and lets go. Answers whether `other` ended before `second` ran: it must not,
// since it waits for the lock.
bool EndsWithinTheHold(Owner& owner, const std::function<void()>& first, const std::function<void()>& other,
                       const std::function<void()>& second)
{
    zentlib::MEvent started;
    zentlib::MEvent ended;
    std::thread thread;
    bool within = false;
    {
        MLockGuard guard(&owner.lock);
        first();
        thread = std::thread(
            [&]
            {
                started.Set();
                other();
                ended.Set();
            });
        EXPECT_EQ(started.Wait(tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
        within = ended.Wait(kHoldMs) == WAIT_OBJECT_0;
        second();
    }
    thread.join();
    return within;
}

TEST(MGuarded, AReadWaitsWhileTheOwnersLockIsHeldForAChangeOfSeveralFields)
{
    Owner owner;
    std::string name;
    int version = 0;
    const bool within = EndsWithinTheHold(
        owner, [&] { owner.name.Set("new"); },
        [&]
        {
            name = owner.name.Get();
            version = owner.version.Get();
        },
        [&] { owner.version.Set(2); });
    EXPECT_FALSE(within);
    EXPECT_EQ(name, "new");
    EXPECT_EQ(version, 2) << "the new name was read with the old version";
}

TEST(MGuarded, AWriteWaitsWhileTheOwnersLockIsHeldForASnapshotOfSeveralFields)
{
    Owner owner;
    std::string before;
    std::string after;
    const bool within = EndsWithinTheHold(
        owner, [&] { before = owner.name.Get(); }, [&] { owner.name.Set("other"); },
        [&] { after = owner.name.Get(); });
    EXPECT_FALSE(within);
    EXPECT_EQ(after, before) << "the name changed inside the hold";
    EXPECT_EQ(owner.name.Get(), "other");
}

} // namespace
