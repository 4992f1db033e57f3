// The port-443 tunnel against a gateway that answers CONNECT and serves the tunnel as the proxy server's port
// 443 would, on the test clock: the keep-alive interval and the waits for answers pass when the test says.
#include "net/services/MManager443Socket.h"

#include "base/store/UserSettings.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/net/services/TransferTest.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::TestPeer;

const CString kTarget = u"proxy.test:8080";
constexpr DWORD kInterval = MManager443Socket::kDefaultNoopSeconds * 1000;

void SetWebAcceleration(bool on)
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    settings->webAcceleration = on ? 1 : 0;
}

class MManager443SocketTest : public tovix::test::TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        SetWebAcceleration(true);
        WapProxySetting::GetInstance().SetUse(true);
    }

    void TearDown() override
    {
        m_tunnel.Stop();
        SetWebAcceleration(false);
        TransferTest::TearDown();
    }

    // The gateway, with the peer's options; the tunnel goes through it.
    void StartGateway(const std::vector<std::string>& options = {})
    {
        ASSERT_TRUE(m_peer.Start("tunnel.py", options));
        ASSERT_TRUE(tovix::profile::SetString("gateway", "address", "127.0.0.1"));
        ASSERT_TRUE(tovix::profile::SetString("gateway", "port", std::to_string(m_peer.Port())));
    }

    void Queue(const std::string& head, const std::string& body = {}, const CString& target = kTarget)
    {
        m_tunnel.QueueRequest(
            reinterpret_cast<const unsigned char*>(head.data()), static_cast<int>(head.size()),
            reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size()), target);
    }

    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : m_peer.Lines())
        {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    // Moves the clock on a second at a time until the gateway prints the line: for waits on a socket, which
    // the clock cannot tell the test have begun.
    bool AdvanceUntilLine(const std::string& line)
    {
        for (int second = 0; second < 120; ++second)
        {
            const std::vector<std::string> lines = m_peer.Lines();
            if (std::find(lines.begin(), lines.end(), line) != lines.end())
                return true;
            m_clock.Advance(1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    tovix::kernel::TestClock m_clock;
    tovix::kernel::ScopedClock m_useClock{m_clock};
    TestPeer m_peer;
    MManager443Socket m_tunnel; // stopped before the clock goes
};

const std::string kPage = "POST http://proxy.test:8080/ HTTP/1.1\r\nContent-Length: 5\r\n\r\n";

TEST_F(MManager443SocketTest, TheFirstRequestStartsTheTunnelAndTheNextOnesGoThrough)
{
    StartGateway();
    Queue(kPage, "first");
    // Only the host goes into the CONNECT line, with the port 443.
    ASSERT_TRUE(m_peer.WaitForLine("CONNECT 1 proxy.test:443"));
    ASSERT_TRUE(m_clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    Queue(kPage, "page1");
    ASSERT_TRUE(m_peer.WaitForLine("RELAYED 1 POST http://proxy.test:8080/ HTTP/1.1 5"));
    EXPECT_EQ(Lines("RELAYED").size(), 1u); // the first request only started the thread
    EXPECT_TRUE(m_tunnel.IsRunning());

    // A quiet interval sends a keep-alive whose Host line is the target as given.
    ASSERT_TRUE(m_clock.AwaitTimedWaits(2, tovix::test::kWaitLimit));
    m_clock.Advance(kInterval);
    ASSERT_TRUE(m_peer.WaitForLine("NOOP 1 proxy.test:8080"));
    EXPECT_EQ(Lines("CONNECT").size(), 1u);
}

// A tunnel that fails: the queue is dropped and the tunnel opened again.
struct Failure
{
    const char* option;
    const char* line; // what the gateway prints when it fails the tunnel
    bool silent;      // the tunnel then waits 20 s for an answer that never comes
    size_t relayed;   // requests that reached the proxy server
};

class TunnelFailures : public MManager443SocketTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(TunnelFailures, TheTunnelIsOpenedAgain)
{
    const Failure& failure = GetParam();
    StartGateway({failure.option, "1"});
    Queue(kPage, "first");
    ASSERT_TRUE(m_peer.WaitForLine("CONNECT 1"));
    ASSERT_TRUE(m_clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    // A refused CONNECT left the socket closed, so this send fails; through a silent tunnel it goes
    // unanswered.
    Queue(kPage, "page1");
    ASSERT_TRUE(m_peer.WaitForLine(failure.line));
    if (failure.silent)
        ASSERT_TRUE(AdvanceUntilLine("CONNECT 2 proxy.test:443"));
    else
        ASSERT_TRUE(m_peer.WaitForLine("CONNECT 2 proxy.test:443"));
    ASSERT_TRUE(m_clock.AwaitTimedWaits(2, tovix::test::kWaitLimit));
    Queue(kPage, "page2");
    ASSERT_TRUE(m_peer.WaitForLine("RELAYED 2 POST http://proxy.test:8080/ HTTP/1.1 5"));
    EXPECT_EQ(Lines("RELAYED").size(), failure.relayed);
}

INSTANTIATE_TEST_SUITE_P(Gateway, TunnelFailures,
                         ::testing::Values(Failure{"--silent", "SILENT 1", true, 2},
                                           Failure{"--refuse", "REFUSED 1", false, 1}));

TEST_F(MManager443SocketTest, EndsAfterMoreThan180SecondsOfKeepAlives)
{
    StartGateway();
    Queue(kPage, "first");
    ASSERT_TRUE(m_peer.WaitForLine("CONNECT 1"));
    // Every interval is one wait that times out and one woken by the keep-alive it queued; at the 37th
    // time-out the idle time reaches 185 s and the thread ends without sending it.
    for (int timeout = 1; timeout <= 37; ++timeout)
    {
        ASSERT_TRUE(m_clock.AwaitTimedWaits(2 * timeout - 1, tovix::test::kWaitLimit));
        m_clock.Advance(kInterval);
    }
    ASSERT_TRUE(m_peer.WaitForLine("CLOSED 1"));
    EXPECT_EQ(Lines("NOOP").size(), 36u);
    // A later request starts it again.
    Queue(kPage, "again");
    ASSERT_TRUE(m_peer.WaitForLine("CONNECT 2"));
}

TEST_F(MManager443SocketTest, SettingsThatNoLongerHoldEndTheTunnel)
{
    StartGateway();
    struct Row
    {
        const char* what;
        void (*change)(bool undo);
    };
    const Row rows[] = {
        {"web acceleration off", [](bool undo) { SetWebAcceleration(undo); }},
        {"WLAN in use", [](bool undo) { WapProxySetting::GetInstance().SetWlan(!undo); }},
    };
    int tunnels = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ++tunnels;
        // The thread's wait for requests; before a second thread starts, the first one is waited for, which
        // is one timed wait more.
        const int waits = m_clock.TimedWaitsBegun() + (tunnels > 1 ? 2 : 1);
        Queue(kPage, "start");
        ASSERT_TRUE(m_peer.WaitForLine("CONNECT " + std::to_string(tunnels)));
        ASSERT_TRUE(m_clock.AwaitTimedWaits(waits, tovix::test::kWaitLimit));
        row.change(false);
        m_clock.Advance(kInterval);
        ASSERT_TRUE(m_peer.WaitForLine("CLOSED " + std::to_string(tunnels)));
        EXPECT_TRUE(Lines("NOOP").empty());
        row.change(true);
    }
}

TEST_F(MManager443SocketTest, StopEndsTheThreadBeforeItReturns)
{
    StartGateway();
    Queue(kPage, "first");
    ASSERT_TRUE(m_peer.WaitForLine("CONNECT 1"));
    ASSERT_TRUE(m_clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    m_tunnel.Stop();
    EXPECT_FALSE(m_tunnel.IsRunning());
    EXPECT_EQ(m_tunnel.RunState(), 2);
    ASSERT_TRUE(m_peer.WaitForLine("CLOSED 1"));
    Queue(kPage, "again");
    ASSERT_TRUE(m_peer.WaitForLine("CONNECT 2"));
}

TEST(MManager443Socket, KeepAliveIntervalsOutsideOneTo999AreIgnored)
{
    MManager443Socket tunnel;
    const std::pair<int, int> rows[] = {{0, 5}, {1000, 5}, {-1, 5}, {999, 999}, {1, 1}};
    for (const auto& [seconds, kept] : rows)
    {
        tunnel.SetNoopInterval(seconds);
        EXPECT_EQ(tunnel.GetNoopInterval(), kept) << seconds;
    }
}

// Loading threads queue requests and stop the tunnel at the same time.
class MManager443SocketThreads : public MManager443SocketTest
{
};

// Counts the runs of the tunnel's thread that are under way at once.
class CountingTunnel : public MManager443Socket
{
public:
    void Run() override
    {
        const int now = ++running;
        int seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now))
        {
        }
        ++runs;
        MManager443Socket::Run();
        --running;
    }

    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> runs{0};
};

TEST_F(MManager443SocketThreads, StopAndRequestsNeverLeaveTwoThreads)
{
    // Nothing listens at the gateway: every connect fails at once and the thread goes to its wait.
    ASSERT_TRUE(tovix::profile::SetString("gateway", "address", "127.0.0.1"));
    ASSERT_TRUE(tovix::profile::SetString("gateway", "port", "1"));
    CountingTunnel tunnel;
    std::vector<std::thread> loaders;
    for (int loader = 0; loader < 4; ++loader)
    {
        loaders.emplace_back(
            [&tunnel, loader]
            {
                const std::string head = "GET / HTTP/1.1\r\n\r\n";
                for (int round = 0; round < 40; ++round)
                {
                    if ((round + loader) % 3 == 0)
                        tunnel.Stop();
                    else
                        tunnel.QueueRequest(reinterpret_cast<const unsigned char*>(head.data()),
                                            static_cast<int>(head.size()), nullptr, 0, kTarget);
                }
            });
    }
    for (std::thread& loader : loaders)
        loader.join();
    tunnel.Stop();
    EXPECT_EQ(tunnel.most.load(), 1);
    EXPECT_GT(tunnel.runs.load(), 1);
    EXPECT_EQ(tunnel.running.load(), 0);
}

} // namespace
