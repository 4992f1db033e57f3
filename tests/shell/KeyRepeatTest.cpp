// The key repeat with a real repeat thread on the test clock: its ticks come at the interval of the
// sensitivity in virtual time, each blocking as the UI thread's synchronous command does until the test takes
// it.

#include "base/store/UserSettings.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/win/WinMessages.h"
#include "shell/MKeyRepeat.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace
{

// The repeat thread's ticks with the virtual time of each; the fourth and later wait until released.
class Ticks
{
public:
    // Called on the repeat thread. The key and its time are stored under one lock, so equal
    // indexes in the two vectors belong to the same tick.
    void OnTick(UINT key)
    {
        std::unique_lock lock(m_lock);
        m_keys.push_back(key);
        m_times.push_back(tovix::kernel::CurrentClock().Ticks());
        m_changed.notify_all();
        // Ticks one to three find fewer than four keys and return at once; the fourth blocks here.
        // The wait gives up the lock, so the test thread can look in meanwhile, and its limit
        // turns a missing Release into a failure instead of a hang.
        EXPECT_TRUE(m_changed.wait_for(lock, tovix::test::kWaitLimit,
                                       [&] { return m_released || m_keys.size() < kHeld; }));
    }
    // Once this succeeds the four times are recorded and the repeat thread is held in its fourth
    // tick.
    void AwaitHeld()
    {
        std::unique_lock lock(m_lock);
        EXPECT_TRUE(
            m_changed.wait_for(lock, tovix::test::kWaitLimit, [&] { return m_keys.size() >= kHeld; }));
    }
    // The release is for good: later ticks of the same object no longer wait, so each measured
    // case needs a new one.
    void Release()
    {
        std::lock_guard lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<ULONGLONG> Gaps()
    {
        std::lock_guard lock(m_lock);
        std::vector<ULONGLONG> gaps;
        // Four times make three gaps, and ticks that come after the release are left out. It reads
        // four entries without a check, so AwaitHeld must have succeeded first.
        for (size_t i = 1; i < kHeld; i++)
            gaps.push_back(m_times[i] - m_times[i - 1]);
        return gaps;
    }
    std::vector<UINT> Keys()
    {
        std::lock_guard lock(m_lock);
        return m_keys;
    }

private:
    static constexpr size_t kHeld = 4;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<UINT> m_keys;
    std::vector<ULONGLONG> m_times;
    bool m_released = false;
};

class KeyRepeat : public ::testing::Test
{
protected:
    void SetSensitivity(int value) { UserSettings::GetInstance()->cursorSensitivity = value; }
    // The settings outlive the test, so the sensitivity is put back for whatever runs next.
    void TearDown() override { SetSensitivity(8); }

    // Declared before the ScopedClock that refers to it, and so destroyed after it.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped{clock};
    Ticks ticks;
};

TEST_F(KeyRepeat, AHeldArrowTicksAtTheIntervalOfItsSensitivityUntilReleased)
{
    struct Case
    {
        int sensitivity;
        // 200 / 8 = 25 and 200 / 2 = 100 virtual ticks; at 10 the floor itself is expected.
        ULONGLONG gap;
    } cases[] = {{8, 25}, {2, 100}, {10, MKeyThread::kMinInterval}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sensitivity);
        SetSensitivity(c.sensitivity);
        Ticks held;
        {
            // The inner scope ends the repeat before the results are read, and while the Ticks
            // object its callback refers to still exists.
            MKeyRepeat repeat([&](UINT key) { held.OnTick(key); });
            EXPECT_FALSE(repeat.Filter(VK_DOWN)) << "the first press is a key command";
            EXPECT_FALSE(repeat.IsRepeating());
            EXPECT_TRUE(repeat.Filter(VK_DOWN)) << "the first auto-repeat starts the thread";
            // Further auto-repeats are swallowed while the thread runs, because the ticks now
            // stand for them.
            EXPECT_TRUE(repeat.Filter(VK_DOWN));
            held.AwaitHeld();
            // Stop is called while the fourth tick is still blocked and Release comes only
            // afterwards. A Stop that waited for the tick would hold up the UI thread until the
            // wait limit ran out.
            repeat.Stop();
            EXPECT_FALSE(repeat.IsRepeating());
            held.Release();
        }
        EXPECT_EQ(held.Gaps(), std::vector<ULONGLONG>(3, c.gap));
        for (UINT key : held.Keys())
            EXPECT_EQ(key, VK_DOWN);
    }
}

TEST_F(KeyRepeat, LowSensitivityOtherKeysAndASecondArrowStartNoRepeat)
{
    MKeyRepeat repeat([&](UINT key) { ticks.OnTick(key); });
    // Below sensitivity 2 Filter swallows nothing, so the second press of a held arrow goes out
    // like the first.
    for (int sensitivity : {0, 1})
    {
        SetSensitivity(sensitivity);
        EXPECT_FALSE(repeat.Filter(VK_UP));
        EXPECT_FALSE(repeat.Filter(VK_UP)) << "each auto-repeat is its own key command";
        EXPECT_FALSE(repeat.IsRepeating());
    }
    // Back to a sensitivity that does repeat, so that the refusal for VK_RETURN comes from the key
    // alone.
    SetSensitivity(8);
    EXPECT_FALSE(repeat.Filter(VK_RETURN));
    EXPECT_FALSE(repeat.Filter(VK_RETURN));
    EXPECT_FALSE(repeat.IsRepeating());

    EXPECT_FALSE(repeat.Filter(VK_LEFT));
    EXPECT_TRUE(repeat.Filter(VK_LEFT));
    EXPECT_TRUE(repeat.IsRepeating());
    EXPECT_FALSE(repeat.Filter(VK_RIGHT)) << "another arrow stops the repeat and goes out itself";
    EXPECT_FALSE(repeat.IsRepeating());
    // Lets go of a tick that may have blocked by now, before the repeat is destroyed at the end of
    // the test.
    ticks.Release();
}

TEST(KeyThread, IntervalIsTwoHundredBySensitivityWithAFloor)
{
    EXPECT_EQ(MKeyThread::IntervalFor(8), 25u);
    EXPECT_EQ(MKeyThread::IntervalFor(2), 100u);
    EXPECT_EQ(MKeyThread::IntervalFor(10), MKeyThread::kMinInterval);
    // The division drops the fraction: 200 / 3 = 66.
    EXPECT_EQ(MKeyThread::IntervalFor(3), 66u);
}

} // namespace
