/*
 * Tests how ConnectionController behaves when connects overlap on two threads and when a WLAN link
 * comes or goes under it. Each test scripts the phone with UseConnections before it makes the
 * controller, then changes adapters with SetMediaState and pumps the UI thread until the
 * controller shows the new state. What happened is read from two records: the journal of
 * connections brought up, and the commands the view was asked. Both are emptied by reading them,
 * so a check covers only what came after the previous read. In the expected answers of Connect, 2
 * means that the call brought a connection up and 1 that one was already there to use.
 */
#include "net/conn/ConnectionController.h"

#include "platform/kernel/detail/Clock.h"
#include "tests/net/conn/ConnectionFixture.h"
#include "contracts/WindowCommands.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{
namespace
{

using tovix::conn::TakeJournal;
using Journal = std::vector<std::string>;
using Commands = std::vector<UINT>;

// One WAP network reached by GPRS, and the adapters given.
tovix::conn::Connections PhoneWithAdapters(std::vector<tovix::conn::Adapter> adapters)
{
    tovix::conn::Connections phone;
    phone.networks = {Network(u"China Mobile WAP", kWapNetwork)};
    phone.entries = {Gprs(u"cmwap", kWapNetwork, u"CMWAP")};
    phone.proxies = {HttpProxy(kWapNetwork, u"10.0.0.172:80")};
    phone.adapters = std::move(adapters);
    return phone;
}

// TakeCommands empties the fixture's list, so a pump condition that looked at it directly would
// lose commands that a later check needs. CountOf therefore moves what it takes into m_seen, and
// Seen hands out the whole sequence.
class ConnectionThreads : public ConnectionFixture
{
protected:
    // How many times the view was asked the command since the last TakeCommands.
    size_t CountOf(UINT command)
    {
        // This lock is taken before the fixture's own inside TakeCommands. Answer takes only the
        // fixture's, so the two can't deadlock.
        std::lock_guard guard(m_seenLock);
        Commands taken = TakeCommands();
        m_seen.insert(m_seen.end(), taken.begin(), taken.end());
        return static_cast<size_t>(std::count(m_seen.begin(), m_seen.end(), command));
    }

    // The commands seen, including those CountOf looked at; forgotten afterwards.
    Commands Seen()
    {
        // Commands not yet looked at go behind those CountOf kept, so the result stays oldest
        // first. The swap leaves m_seen empty, and the next count starts from zero.
        std::lock_guard guard(m_seenLock);
        Commands taken = TakeCommands();
        m_seen.insert(m_seen.end(), taken.begin(), taken.end());
        Commands seen;
        seen.swap(m_seen);
        return seen;
    }

private:
    std::mutex m_seenLock;
    Commands m_seen;
};

// The network takes 3000 ms of the test clock to come up, which holds the first connect inside its
// wait for as long as the test likes. The second connect starts in that gap and must share the
// result, not dial again.
TEST_F(ConnectionThreads, TwoThreadsNeverBringTheConnectionUpAtOnce)
{
    tovix::conn::Connections phone = PhoneWithAdapters({});
    phone.networks[0].delay = 3000;
    tovix::conn::UseConnections(phone);
    kernel::TestClock clock;
    kernel::ScopedClock use(clock);
    ConnectionController controller;
    int answers[2] = {-1, -1};
    std::thread first([&] { answers[0] = controller.Connect(1); });
    ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit)); // the first waits for the slow network
    std::thread second([&] { answers[1] = controller.Connect(1); });
    // Gives the second thread time to reach the connect; with or without it the outcome must be the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Still the first thread's wait alone: the second has not begun a timed wait of its own, so it
    // isn't connecting in parallel.
    EXPECT_EQ(clock.TimedWaitsBegun(), 1);
    clock.Advance(3000);
    first.join();
    second.join();
    EXPECT_EQ(answers[0], 2);
    EXPECT_EQ(answers[1], 1); // it found the first one's connection up
    EXPECT_EQ(TakeJournal(), Journal{"connect China Mobile WAP: connected"});
}

TEST_F(ConnectionThreads, AWlanUpAtTheFirstConnectIsOfferedAndCarriesTheTraffic)
{
    tovix::conn::UseConnections(PhoneWithAdapters({{u"WWAN1", true}, {u"WLAN1", true}}));
    ConnectionController controller;
    EXPECT_EQ(controller.Connect(1), 1);
    EXPECT_EQ(controller.GetKind(), ConnectionController::kKindWlan);
    EXPECT_TRUE(controller.IsWlanInUse());
    EXPECT_TRUE(WapProxySetting::GetInstance().GetWlan());
    // With the link up from the start, the question comes straight from the connect, without the
    // frame check or the popup closing that a later link-up brings.
    EXPECT_EQ(Seen(), Commands{WindowCommand::kAskUseWlan});
    EXPECT_TRUE(TakeJournal().empty()); // the Connection Manager untouched
}

// The hook drops the link after the question is put and before the view says yes, so the answer is
// already out of date when it arrives. Two courses are allowed, and both end on the WAP proxy.
TEST_F(ConnectionThreads, AWlanThatDropsWhileTheUserIsAskedIsFollowed)
{
    tovix::conn::UseConnections(PhoneWithAdapters({{u"WWAN1", true}, {u"WLAN1", true}}));
    // The link goes before the watcher's thread has even started.
    whenAskedAboutWlan = [] { tovix::conn::SetMediaState(u"WLAN1", false); };
    ConnectionController controller;
    // The first connect goes by the WLAN unless the watcher's thread has already read the drop, in which case
    // it brings the WAP network up itself and the second finds it up.
    const int first = controller.Connect(1);
    PumpUntil([&] { return !controller.IsWlanInUse(); });
    // If the first connect returned 1 it went by the WLAN, so this one has to bring the WAP
    // network up and returns 2. If the first returned 2, this one finds that network up and
    // returns 1. The journal holds a single connect either way.
    EXPECT_EQ(controller.Connect(1), first == 1 ? 2 : 1);
    EXPECT_EQ(controller.GetKind(), ConnectionController::kKindWapProxy);
    EXPECT_EQ(TakeJournal(), Journal{"connect China Mobile WAP: connected"});
    EXPECT_EQ(Seen(), Commands{WindowCommand::kAskUseWlan});
}

TEST_F(ConnectionThreads, OnlyNonWlanAdaptersLeaveTheWlanDown)
{
    tovix::conn::UseConnections(PhoneWithAdapters({{u"WWAN1", true}, {u"ASYNCMAC1", true}}));
    ConnectionController controller;
    EXPECT_EQ(controller.Connect(1), 2);
    // Taking a non-WLAN adapter down and up gives the watcher a change to see, which must lead to
    // no question.
    tovix::conn::SetMediaState(u"ASYNCMAC1", false);
    tovix::conn::SetMediaState(u"ASYNCMAC1", true);
    EXPECT_EQ(controller.Connect(1), 1);
    EXPECT_NE(controller.GetKind(), ConnectionController::kKindWlan);
    EXPECT_FALSE(controller.IsWlanInUse());
    EXPECT_TRUE(Seen().empty());
}

TEST_F(ConnectionThreads, ALinkUpInFrontIsAskedAboutOnceThenFollowedWithoutAsking)
{
    tovix::conn::UseConnections(PhoneWithAdapters({{u"WWAN1", false}, {u"WLAN1", false}}));
    ConnectionController controller;
    ASSERT_EQ(controller.Connect(1), 2);
    TakeJournal();

    tovix::conn::SetMediaState(u"WLAN1", true);
    // The question must be answered by this thread's window, so the test has to pump here; a plain
    // sleep would leave the view silent.
    PumpUntil([&] { return controller.IsWlanInUse(); });
    EXPECT_EQ(Seen(), (Commands{WindowCommand::kFrameActive, WindowCommand::kClosePopupMenu,
                                WindowCommand::kAskUseWlan}));
    EXPECT_EQ(controller.Connect(1), 1);
    EXPECT_EQ(controller.GetKind(), ConnectionController::kKindWlan);
    EXPECT_FALSE(WapProxySetting::GetInstance().IsProxyMode());

    tovix::conn::SetMediaState(u"WLAN1", false);
    PumpUntil([&] { return !controller.IsWlanInUse(); });
    // The answer is 1 and not 2 because the WAP connection from the first connect stayed up while
    // the WLAN carried the traffic.
    EXPECT_EQ(controller.Connect(1), 1);
    EXPECT_EQ(controller.GetKind(), ConnectionController::kKindWapProxy);

    tovix::conn::SetMediaState(u"WLAN1", true);
    PumpUntil([&] { return controller.IsWlanInUse(); });
    EXPECT_TRUE(Seen().empty()); // the user said yes before
    EXPECT_TRUE(TakeJournal().empty());
}

// A link that comes up while the frame is inactive leaves the state undecided. A connect made then
// must wait for the frame, ask once and follow the answer.
TEST_F(ConnectionThreads, ALinkUpInTheBackgroundIsAskedAboutWhenTheProgramIsInFrontAgain)
{
    for (const bool yes : {true, false})
    {
        SCOPED_TRACE(yes ? "yes" : "no");
        tovix::conn::UseConnections(PhoneWithAdapters({{u"WLAN1", false}}));
        kernel::TestClock clock;
        kernel::ScopedClock use(clock);
        ConnectionController controller;
        ASSERT_EQ(controller.Connect(1), 2);
        yesToWlan = yes;
        frameActive = false;
        tovix::conn::SetMediaState(u"WLAN1", true);
        PumpUntil([&] { return controller.GetWlanState() == MNdis::kUndecided; });
        EXPECT_EQ(Seen(), Commands{WindowCommand::kFrameActive});

        int answer = -1;
        std::atomic<bool> done{false};
        std::thread connecting(
            [&]
            {
                answer = controller.Connect(1);
                done = true;
            });
        // Seen emptied the count above, so these three looks are new ones. Three looks have at
        // least two half-second waits between them, 2 x 500 = 1000 ticks, which the check on the
        // clock below relies on.
        PumpUntil(
            [&] { return CountOf(WindowCommand::kFrameActive) >= 3; }); // the connect waits, looking in turn
        EXPECT_FALSE(done);
        frameActive = true;
        PumpUntil([&] { return done.load(); });
        connecting.join();
        // Both rounds give 1: after a yes the WLAN is there, and after a no the WAP connection
        // made at the start of the round is still up.
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(controller.GetKind(),
                  yes ? ConnectionController::kKindWlan : ConnectionController::kKindWapProxy);
        const Commands seen = Seen();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), WindowCommand::kAskUseWlan), 1);
        EXPECT_EQ(seen.back(), WindowCommand::kAskUseWlan);
        EXPECT_GE(clock.Ticks(), 1000u); // half-second steps
        // The answers belong to the fixture and outlive the round, so the next round's first
        // connect needs them back at yes.
        frameActive = true;
        yesToWlan = true;
    }
}

} // namespace
} // namespace tovix::test
