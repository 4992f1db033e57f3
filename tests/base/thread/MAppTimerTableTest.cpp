#include "base/thread/MAppTimerTable.h"

#include "platform/kernel/detail/Clock.h"
#include "tests/base/thread/BridgeFixture.h"
#include "tests/support/RecordingAppTimers.h"

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace tovix::test
{
namespace
{

// A numbered timer, as the program's are (AppTimer).
constexpr INT_PTR kNumberedTimer = 0x74;

// The tests that run threads against each other (the ThreadSanitizer run takes them).
class MAppTimerTableThreads : public BridgeFixture
{
};

TEST_F(MAppTimerTableThreads, TimersArmedOnAnotherThreadWaitForTheViewsThread)
{
    struct Listener : ITimerListener
    {
        std::vector<std::pair<UINT, INT_PTR>> ticks;
        int OnTimer(UINT interval, INT_PTR parameter) override
        {
            ticks.emplace_back(interval, parameter);
            return 1;
        }
    };
    MAppTimerTable& table = MAppTimerTable::GetInstance();
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    RecordingAppTimers timers(table);
    Listener listener;
    auto onWorker = [](const std::function<void()>& arm) { std::thread(arm).join(); };
    auto after = [&](DWORD milliseconds)
    {
        clock.Advance(milliseconds);
        Pump();
    };

    onWorker(
        [&]
        {
            table.PostListenerTimer(&listener, 50, 7);
            table.PostTimer(kNumberedTimer, 30, 1);
            table.PostListenerTimer(&listener, 20, 8); // replaces the first, keeping its place
        });
    clock.Advance(100); // nothing is armed before the view's thread takes the message
    EXPECT_TRUE(listener.ticks.empty());
    Pump();
    after(20);
    EXPECT_EQ(listener.ticks, (std::vector<std::pair<UINT, INT_PTR>>{{20, 8}}));
    after(10);
    EXPECT_EQ(timers.CountTicks(kNumberedTimer), 1);

    // Without a view the arm waits until there is one; on the view's thread it is made at once.
    table.EndListenerTimer(&listener);
    SetBridgeView(nullptr);
    onWorker([&] { table.PostListenerTimer(&listener, 5, 9); });
    SetBridgeView(m_view);
    after(5);
    EXPECT_EQ(listener.ticks.back(), (std::pair<UINT, INT_PTR>{5, 9}));
    table.PostListenerTimer(&listener, 3, 10);
    after(3);
    EXPECT_EQ(listener.ticks.back(), (std::pair<UINT, INT_PTR>{3, 10}));

    // A listener that ends its timer gets no tick, not even of an arm that waited.
    onWorker([&] { table.PostListenerTimer(&listener, 4, 11); });
    const size_t ticks = listener.ticks.size();
    table.EndListenerTimer(&listener);
    table.KillTimer(kNumberedTimer);
    after(10);
    EXPECT_EQ(listener.ticks.size(), ticks);
}

} // namespace
} // namespace tovix::test
