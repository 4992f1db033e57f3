/*
 * Checks what IHttpSession::Execute does around DoRequest: the network check, the connection
 * reset, the timing and the warm-up request. A fake session answers 200 at once, a test clock
 * replaces waiting, and a scripted controller gives the answers to Connect and records the calls.
 * The tick of the last start lives outside the session object, so a test that depends on the pause
 * since then calls ResetSessionStartTick before its first run.
 */
#include "net/http/IHttpSession.h"

#include "net/http/MNetStatistics.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/http/HttpPeerTest.h"
#include "tests/support/RecordingNotify.h"
#include "tests/support/ScriptedConnectionController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using tovix::test::GatewayPeer;
using tovix::test::OriginPeer;
using tovix::test::RecordingNotify;
using tovix::test::ScriptedConnectionController;

// A session whose request is the frame's business only: it answers at once, and counts.
class CountingSession : public IHttpSession
{
public:
    int Read(unsigned char*, int) override { return -1; }
    bool DoRequest(INotify*, MHttpRequest*, MHttpResponse* response, const Ibuf*) override
    {
        ++requests;
        response->status = 200;
        // CurrentClock is the fixture's test clock here, so this moves the fake time on by took ms
        // and the frame measures exactly that.
        tovix::kernel::CurrentClock().Sleep(took);
        return true;
    }

    int requests = 0;
    DWORD took = 0;
};

class SessionFrame : public tovix::test::HttpPeerTest
{
protected:
    // Runs one request of the kind through the frame; answers Execute's answer.
    bool Run(int kind = MHttpRequest::KIND_OTHER, INotify* listener = nullptr)
    {
        MHttpRequest request;
        request.kind = kind;
        request.url = u"http://127.0.0.1:1/";
        response = MHttpResponse();
        return session.Execute(listener, &request, &response, nullptr);
    }

    // Declared before useClock: members are built in this order and destroyed in reverse, so the
    // clock outlives the scope that refers to it.
    tovix::kernel::TestClock clock{1000000};
    tovix::kernel::ScopedClock useClock{clock};
    CountingSession session;
    MHttpResponse response;
};

TEST_F(SessionFrame, NetworkIsCheckedAfterAPauseOnly)
{
    ResetSessionStartTick(); // as at program start, on this clock
    ScriptedConnectionController controller({1});
    RecordingNotify listener;
    EXPECT_TRUE(Run(MHttpRequest::KIND_OTHER, &listener));
    EXPECT_EQ(controller.Calls(), std::vector<std::string>({"Connect(1)"}));
    EXPECT_EQ(listener.Details(), std::vector<std::string>({"init", "<null>"}));
    // Each start moves the window: the run at 3500 ms comes 2000 ms after the one at 1500, so it
    // makes no check, and the run at 5501 ms comes 2001 ms after its forerunner, so it does.
    clock.Advance(1500);
    EXPECT_TRUE(Run());
    clock.Advance(2000); // 2000 ms after the last start: still within the window
    EXPECT_TRUE(Run());
    clock.Advance(2001);
    EXPECT_TRUE(Run());
    EXPECT_EQ(controller.Calls(), std::vector<std::string>({"Connect(1)", "Connect(1)"}));
    EXPECT_EQ(session.requests, 4);
}

TEST_F(SessionFrame, NoConnectionMeansNoRequest)
{
    ResetSessionStartTick();
    ScriptedConnectionController controller({0});
    // Connect's answer 0 means no network: Execute fails before DoRequest is reached, and the
    // status is set by the frame.
    EXPECT_FALSE(Run());
    EXPECT_EQ(response.status, HTTP_STATUS_NO_CONNECTION);
    EXPECT_EQ(session.requests, 0);
}

TEST_F(SessionFrame, AVeryLongPauseResetsTheConnectionFirst)
{
    ResetSessionStartTick();
    ScriptedConnectionController controller({1});
    EXPECT_TRUE(Run());
    clock.Advance(446400000);
    EXPECT_TRUE(Run());
    // One ms past the bound: Reset(0) comes before Connect(1), while the pause of exactly
    // 446400000 ms above led to a Connect alone.
    clock.Advance(446400001);
    EXPECT_TRUE(Run());
    EXPECT_EQ(controller.Calls(),
              std::vector<std::string>({"Connect(1)", "Connect(1)", "Reset(0)", "Connect(1)"}));
}

TEST_F(SessionFrame, TimesOfPageAndAssignmentRequestsAreKept)
{
    ScriptedConnectionController controller({1});
    MNetStatistics& statistics = MNetStatistics::GetInstance();
    // The statistics are one shared instance, so counts left by other tests would spoil the exact
    // totals below.
    statistics.Clear();
    session.took = 1234;
    struct Row
    {
        int kind;
        int elapsed;
    };
    for (const Row row : {Row{MHttpRequest::KIND_OTHER, 0}, Row{MHttpRequest::KIND_DOWNLOAD, 0},
                          Row{MHttpRequest::KIND_PROXY_PAGE, 1234}, Row{MHttpRequest::KIND_DIRECT_PAGE, 1234},
                          Row{MHttpRequest::KIND_ASSIGNMENT, 1234}})
    {
        SCOPED_TRACE(row.kind);
        EXPECT_TRUE(Run(row.kind));
        EXPECT_EQ(response.elapsed, row.elapsed);
    }
    EXPECT_EQ(statistics.proxyPagesCount.load(), 1);
    EXPECT_EQ(statistics.directRequestsTotal.load(), 1234);
    EXPECT_EQ(statistics.assignLast.load(), 1234);
}

TEST_F(SessionFrame, ANewConnectionInProxyModeWarmsUpThroughTheGateway)
{
    OriginPeer portal;
    ASSERT_TRUE(portal.Start(R"({"routes": {"*": [{"body_size": 5000}]}})"));
    ASSERT_TRUE(tovix::profile::SetString("servers", "portal", "127.0.0.1:" + std::to_string(portal.Port())));
    GatewayPeer gateway;
    ASSERT_TRUE(gateway.Start());
    struct Row
    {
        const char* what;
        bool proxyMode;
        int connected;
        size_t warmUps;
    };
    // Connect's answer 2 stands for a connection just made, 1 for one that was there already; only
    // 2 together with proxy mode leads to a warm-up.
    for (const Row& row : {Row{"connected before", true, 1, 0}, Row{"direct mode", false, 2, 0},
                           Row{"newly connected in proxy mode", true, 2, 1}})
    {
        SCOPED_TRACE(row.what);
        Direct();
        if (row.proxyMode)
            ThroughGateway(gateway);
        // The clock stands still between the rows, so without this the second and third runs would
        // fall within the 2000 ms window and not call Connect.
        ResetSessionStartTick();
        ScriptedConnectionController controller({row.connected});
        EXPECT_TRUE(Run());
    }
    const std::vector<std::string> requests = gateway.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
              "GET http://127.0.0.1:" + std::to_string(portal.Port()) + "/ HTTP/1.1");
    EXPECT_EQ(portal.Requests().size(), 1u);
}

} // namespace
