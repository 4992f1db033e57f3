/*
 * Runs the dispatcher against scripted peers and checks whom it asks, what it sends and what it
 * keeps from the answers. The fixture starts the peers and names them in the profile; a test then
 * makes a dispatcher, loads the server list and calls GetProxyServer, which asks a peer only while
 * no assignment holds. The peers' request counts therefore show whether an assignment was reused.
 * The index of the answering server and the update address are kept in the MDataBase singleton,
 * which outlives a dispatcher, so the tests that check them delete the key before each row.
 */
#include "net/services/MQZDispatcher.h"

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/MNetStatistics.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/services/ServicesTest.h"
#include "tests/support/NarrowText.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::Narrow;
using tovix::test::RequestBody;
using tovix::test::ServicePeer;
using tovix::test::Wide;

// This answer and the next both count as a failed attempt: a server that sends either is asked a
// second time before the next one gets its turn.
constexpr const char* kNotFound = R"({"status": 404})";
constexpr const char* kNoAssign = R"({"pairs": [["qzproxy_addr", "x"]]})";

// The text in more lands inside the pairs array, behind the assign pair, so it is either empty or
// begins with a comma: Assign("h,1", R"(, ["x", "1"])") gives {"pairs": [["assign", "h,1"], ["x",
// "1"]]}. Nothing is escaped here.
std::string Assign(const std::string& value, const std::string& more = "")
{
    return R"({"pairs": [["assign", ")" + value + "\"]" + more + "]}";
}

// The argument may be several answers joined by commas, which the peer gives out in that order,
// one for a request. A list of one answer serves every request of a test, as the four in the
// identity test show.
std::string Answers(const std::string& answer)
{
    return R"({"answers": [)" + answer + "]}";
}

std::string StoredIndex()
{
    // A missing key leaves this marker in place, so a row can tell "nothing stored" from a stored
    // text.
    CString stored = u"<none>";
    MDataBase::GetInstance()->ReadString(MQZDispatcher::kCurrentIndexKey, stored);
    return Narrow(stored);
}

class Dispatcher : public tovix::test::ServicesTest
{
protected:
    // Dispatch peers on the answers, named by the profile in their order.
    void StartServers(const std::vector<std::string>& answers)
    {
        // Ends the peers of the row before, so that request counts start again from zero and
        // Server(0) is the first of the new list.
        m_servers.clear();
        std::string list;
        for (const std::string& answer : answers)
        {
            m_servers.push_back(std::make_unique<ServicePeer>());
            ASSERT_TRUE(m_servers.back()->Start("dispatch.py", Answers(answer)));
            // The port is known only once the peer has started, so the list is built after each
            // Start and reaches the profile last. A dispatcher has to call LoadDispatchServers
            // after this method, or it does not see these servers.
            list += (list.empty() ? "" : ",") + m_servers.back()->HostPort();
        }
        Profile("servers", "dispatch", list);
    }

    ServicePeer& Server(size_t index) { return *m_servers.at(index); }

    // The bodies the server received, in order.
    std::vector<std::string> Bodies(size_t server)
    {
        std::vector<std::string> bodies;
        for (const std::string& request : Server(server).Requests())
            bodies.push_back(RequestBody(request));
        return bodies;
    }

    // Taken over all servers, so that a repeated GetProxyServer that asks a different server than
    // before is noticed too.
    size_t AllRequests()
    {
        size_t count = 0;
        for (const auto& server : m_servers)
            count += server->Requests().size();
        return count;
    }

    tovix::kernel::TestClock m_clock; // the own client's pauses between tries pass at once
    // Holds a reference to m_clock, which therefore has to be declared, and so constructed, before
    // it.
    tovix::kernel::ScopedClock m_useClock{m_clock};
    std::vector<std::unique_ptr<ServicePeer>> m_servers;
};

// The dispatch servers in turn, starting from the one stored under "CDU"; "CDU" names the one that answered.
TEST_F(Dispatcher, AsksTheServersInTurnUntilOneAssigns)
{
    struct Row
    {
        const char* name;
        std::array<std::string, 3> answers;
        const char* storedIndex; // null: none stored
        bool firstRefuses;       // server 0 no longer listens
        const char* assigned;    // null: the default dispatch URL
        // Requests that reached each server by its place in the list. A failing server counts 2,
        // the one that assigns 1, and those after it 0.
        std::array<size_t, 3> asked;
        // The stored text itself, not its number. It is rewritten only when another server than
        // the stored one answers: "02" already means server 2 and stays "02", while "7" lies
        // outside the three servers, the search starts at 0 and "0" is stored. With nothing stored
        // the search starts at 0 as well, and an answer from server 0 stores nothing.
        const char* indexAfter;
    };
    const Row rows[] = {
        {"the stored server first",
         {kNotFound, kNotFound, Assign("h2,82")},
         "02",
         false,
         "h2:82/",
         {0, 0, 1},
         "02"},
        {"a failing server gets two attempts",
         {kNotFound, Assign("h1,81"), kNotFound},
         nullptr,
         false,
         "h1:81/",
         {2, 1, 0},
         "1"},
        {"an answer without assign fails",
         {kNoAssign, Assign("h1,81"), kNotFound},
         nullptr,
         false,
         "h1:81/",
         {2, 1, 0},
         "1"},
        {"assign as a header line",
         {R"({"headers": [["assign", "h0,80"]]})", kNotFound, kNotFound},
         nullptr,
         false,
         "h0:80/",
         {1, 0, 0},
         "<none>"},
        {"a stored index outside the list",
         {Assign("h0,80"), kNotFound, kNotFound},
         "7",
         false,
         "h0:80/",
         {1, 0, 0},
         "0"},
        {"a server that refuses connections",
         {kNotFound, Assign("h1,81"), kNotFound},
         nullptr,
         true,
         "h1:81/",
         {0, 1, 0},
         "1"},
        {"every server fails",
         {kNotFound, kNoAssign, kNotFound},
         nullptr,
         false,
         nullptr,
         {2, 2, 2},
         "<none>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MDataBase::GetInstance()->Delete(MQZDispatcher::kCurrentIndexKey);
        if (row.storedIndex)
            MDataBase::GetInstance()->WriteString(MQZDispatcher::kCurrentIndexKey, Wide(row.storedIndex));
        // The braces hold two iterators, which do not convert to strings, so this builds the
        // vector from the range of three answers.
        StartServers({row.answers.begin(), row.answers.end()});
        // The stopped server keeps its place and port in the list already written, so the
        // dispatcher still tries it first, and its request count stays 0.
        if (row.firstRefuses)
            Server(0).Process().Stop();
        MQZDispatcher dispatcher;
        dispatcher.LoadDispatchServers();
        const std::string assigned = Narrow(dispatcher.GetProxyServer(nullptr));
        // When every server fails, the result is the URL of the first server in the list. That
        // fallback is kept like an assignment: the second call below leaves the total at 6
        // requests.
        EXPECT_EQ(assigned, row.assigned ? row.assigned : Server(0).Url("/"));
        for (size_t i = 0; i < row.asked.size(); ++i)
            EXPECT_EQ(Server(i).Requests().size(), row.asked[i]) << "server " << i;
        EXPECT_EQ(StoredIndex(), row.indexAfter);
        // The assignment is kept: nobody is asked again.
        EXPECT_EQ(Narrow(dispatcher.GetProxyServer(nullptr)), assigned);
        EXPECT_EQ(AllRequests(), row.asked[0] + row.asked[1] + row.asked[2]);
    }
}

// The request's element, and what stales an assignment: two noted failures (the next request names the
// dropped server), a move between WLAN and cellular, a drop.
TEST_F(Dispatcher, TheRequestCarriesTheIdentityAndTheDroppedServer)
{
    StartServers({Assign("10.1.1.1,81")});
    MRunEnv::GetInstance().Set(u"cua", u"Mozilla \"4\" <x> & y");
    // U+0416 is 1046 in decimal, hence the &#1046; expected in m_ch; the quotes, angle brackets
    // and ampersand of the user agent become named entities.
    MRunEnv::GetInstance().Set(u"ch", u"\u0416");
    UserSettings* settings = UserSettings::GetInstance();
    settings->newServer = 1;
    const std::string identity =
        " sn=\"S1\" useragent=\"Mozilla &quot;4&quot; &lt;x&gt; &amp; y\" platform=\"ppc\" "
        "version=\"6.6.0.31\" m_bid=\"999\" m_pfid=\"31\" m_bseq=\"09062715\" "
        "m_ch=\"&#1046;\" m_ss=\"240x320\" m_imei=\"3521\" m_dn=\"D9\" m_ssid1=\"P0\"";
    MQZDispatcher dispatcher;
    dispatcher.LoadDispatchServers();
    EXPECT_EQ(Narrow(dispatcher.GetProxyServer(nullptr)), "10.1.1.1:81/");
    dispatcher.NoteFailure();
    dispatcher.GetProxyServer(nullptr); // one failure keeps the assignment
    EXPECT_EQ(Server(0).Requests().size(), 1u);
    dispatcher.NoteFailure();
    dispatcher.GetProxyServer(nullptr);
    WapProxySetting::GetInstance().SetWlan(true);
    dispatcher.GetProxyServer(nullptr);
    // The move to WLAN was dealt with by the call before, request 3, so this one asks nobody.
    // After the drop comes request 4, which makes the four bodies compared below.
    dispatcher.GetProxyServer(nullptr);
    dispatcher.DropAssignment();
    dispatcher.GetProxyServer(nullptr);
    const std::string again =
        "<assign last_server=\"10.1.1.1:81/\" reassign=\"true\" newserver=\"1\"" + identity;
    EXPECT_EQ(Bodies(0), (std::vector<std::string>{
                             "<assign last_server=\"\" reassign=\"false\" newserver=\"1\"" + identity + "/>",
                             again + "/>",
                             again + " netname=\"wifi\"/>",
                             again + " netname=\"wifi\"/>",
                         }));
}

// "host,port" becomes "host:port/" (a "," at the start is no separator), and a "/" ends every assignment.
TEST_F(Dispatcher, TheAssignedTextBecomesHostColonPortSlash)
{
    struct Row
    {
        const char* answer;
        const char* assigned;
    };
    // Only the first comma after the start is replaced, so "h,81,9" keeps its second one, and a
    // "/" that is already there is not doubled.
    const Row rows[] = {
        {"h,81", "h:81/"}, {"h:81/", "h:81/"}, {"h:81", "h:81/"}, {"h,81,9", "h:81,9/"}, {",81", ",81/"},
    };
    std::string answers;
    for (const Row& row : rows)
        answers += (answers.empty() ? "" : ",") + Assign(row.answer);
    ASSERT_TRUE(
        m_servers.emplace_back(std::make_unique<ServicePeer>())->Start("dispatch.py", Answers(answers)));
    Profile("servers", "dispatch", Server(0).HostPort());
    MQZDispatcher dispatcher;
    dispatcher.LoadDispatchServers();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.answer);
        // Without the drop the first assignment would be kept, and the peer's next answer would
        // never be fetched.
        dispatcher.DropAssignment();
        EXPECT_EQ(Narrow(dispatcher.GetProxyServer(nullptr)), row.assigned);
    }
}

// The phone-number server of an answer ("host:port,path") is asked for ssid1: a pair of its body sets the
// dispatcher's and the run environment's, a header line the dispatcher's only; its time is kept.
TEST_F(Dispatcher, ThePhoneNumberServerGivesSsid1)
{
    // Started before the dispatch servers, because their answers have to contain its port.
    ServicePeer phone;
    ASSERT_TRUE(phone.Start("phonenumber.py", R"({"answers": [{"pairs": [["x", "1"], ["ssid1", "Q1"]]},
                                                               {"headers": [["ssid1", "Q2"]]},
                                                               {"pairs": [["other", "y"]], "headers": [["ssid1", "Q3"]]},
                                                               {"status": 404, "headers": [["ssid1", "Q4"]]}]})"));
    const std::string at = phone.HostPort();
    StartServers({Assign("h,1", R"(, ["phone-number-server", ")" + at + R"(,get"], ["qzproxy_addr", "pa"])") +
                  "," + Assign("h,1", R"(, ["phone-number-server", ")" + at + R"(/a,b"])") + "," +
                  Assign("h,1", R"(, ["phone-number-server", ")" + at + R"(/c"])") + "," +
                  Assign("h,1", R"(, ["phone-number-server", ")" + at + R"(/d"])")});
    struct Row
    {
        const char* target;
        const char* ssid1;
        const char* runEnvSsid1;
    };
    // The comma in the server text becomes a "/" in the target: "host:port/a,b" is asked for /a/b.
    // The third body has pairs but no ssid1, so its header's Q3 counts; the 404 is ignored with
    // its header, and Q3 stays.
    const Row rows[] = {
        {"/get", "Q1", "Q1"},
        {"/a/b", "Q2", "Q1"},
        {"/c", "Q3", "Q1"},
        {"/d", "Q3", "Q1"},
    };
    MQZDispatcher dispatcher;
    dispatcher.LoadDispatchServers();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.target);
        // A value that no measurement gives, so the 0 expected below proves that the time was
        // written in this row.
        MNetStatistics::GetInstance().phoneNumberServerTime = -1;
        dispatcher.DropAssignment();
        dispatcher.GetProxyServer(nullptr);
        ASSERT_TRUE(phone.Process().WaitForLine(std::string("PHONE ")));
        const std::string request = phone.Requests().back();
        EXPECT_EQ(request.substr(0, request.find("\r\n")), std::string("GET ") + row.target + " HTTP/1.1");
        EXPECT_EQ(Narrow(dispatcher.GetSsid1()), row.ssid1);
        EXPECT_EQ(Narrow(RunEnvValue(u"ssid1")), row.runEnvSsid1);
        EXPECT_EQ(MNetStatistics::GetInstance().phoneNumberServerTime, 0); // the test clock stood still
    }
    // The first answer carried qzproxy_addr "pa" and the three after it none; at the end the
    // address is empty.
    EXPECT_EQ(Narrow(dispatcher.GetProxyAddress()), "");
    EXPECT_EQ(phone.Requests().size(), 4u);
}

// The service settings an answer carries. NOTE: the update address is kept only for the maker's servers and
// sites.
TEST_F(Dispatcher, TheAnswerSetsTheServiceSettings)
{
    Profile("sites", "navigation", "maker.test");
    Profile("servers", "update", "upd.maker-servers.test:8003");
    struct Row
    {
        const char* updateUrl;
        const char* useHttps;
        bool keptUrl;
        bool https;
    };
    // Kept are the update server's host, in either case and with another port or path, and a host
    // under the navigation site. Another host, a name before an "@", the ftp scheme, or the site's
    // name at the front of a longer host are not. Only "1" turns HTTPS on, also when the address
    // of the same answer is dropped.
    const Row rows[] = {
        {"http://upd.maker-servers.test:8003/check", "1", true, true},
        {"http://UPD.maker-servers.test/other", "0", true, false},
        {"https://up.maker.test/u", "yes", true, false},
        {"http://update.example/u", "1", false, true},
        {"http://evil@upd.maker-servers.test/u", "11", false, false},
        {"ftp://upd.maker-servers.test/u", "", false, false},
        {"http://maker.test.example/u", "1", false, true},
    };
    std::string answers;
    for (const Row& row : rows)
    {
        answers += std::string(answers.empty() ? "" : ",") + R"({"pairs": [["UPD_SVR_URL", ")" +
                   row.updateUrl + R"("], ["use-https-connection", ")" + row.useHttps +
                   R"("], ["UPD_INTERVAL", "15"], ["https-noop-interval", "12"], ["carry_arg", "cx"],
                      ["assign", "h,1"]]})";
    }
    // One server: the single string holds all seven answers, and the drop in each row fetches the
    // next.
    StartServers({answers});
    MQZDispatcher dispatcher;
    dispatcher.LoadDispatchServers();
    EXPECT_FALSE(dispatcher.GetUseHttps());
    EXPECT_EQ(dispatcher.GetHttpsNoopInterval(), 5);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.updateUrl);
        // Otherwise the address kept in row three would still be found in row four, which expects
        // none.
        MDataBase::GetInstance()->Delete(MQZDispatcher::kUpdateUrlKey);
        dispatcher.DropAssignment();
        dispatcher.GetProxyServer(nullptr);
        CString stored = u"<none>";
        MDataBase::GetInstance()->ReadString(MQZDispatcher::kUpdateUrlKey, stored);
        EXPECT_EQ(Narrow(stored), row.keptUrl ? row.updateUrl : "<none>");
        EXPECT_EQ(dispatcher.GetUseHttps(), row.https);
    }
    EXPECT_EQ(dispatcher.GetHttpsNoopInterval(), 12);
    EXPECT_EQ(Narrow(RunEnvValue(u"carry_arg")), "cx");
    // A fresh object loaded from the database shows that the interval was saved, not just set in
    // the running settings.
    UserSettings saved;
    ASSERT_TRUE(saved.Load(*MDataBase::GetInstance()));
    EXPECT_EQ(saved.updateInterval, 15);
}

class DispatcherThreads : public Dispatcher
{
};

// Proxy loads that ask at once wait for one assignment; failures and drops from other threads meanwhile leave
// a whole assignment.
TEST_F(DispatcherThreads, ConcurrentLoadsWaitForOneAssignment)
{
    StartServers({Assign("h,81")});
    MQZDispatcher dispatcher;
    dispatcher.LoadDispatchServers();
    std::vector<std::string> answers(6);
    std::vector<std::thread> loads;
    // Each thread writes to its own element through the captured reference, so the vector must not
    // change size until the threads are joined.
    for (std::string& answer : answers)
        loads.emplace_back([&] { answer = Narrow(dispatcher.GetProxyServer(nullptr)); });
    for (std::thread& load : loads)
        load.join();
    EXPECT_EQ(answers, std::vector<std::string>(6, "h:81/"));
    EXPECT_EQ(Server(0).Requests().size(), 1u);

    // The threads are joined by now; destroying one that is still joinable would end the program.
    loads.clear();
    for (std::string& answer : answers)
    {
        loads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5; ++i)
                {
                    // Six threads note 30 failures and make 6 drops in all. How many requests
                    // follow depends on how the threads interleave, so only the texts are checked.
                    dispatcher.NoteFailure();
                    if (i == 2)
                        dispatcher.DropAssignment();
                    answer = Narrow(dispatcher.GetProxyServer(nullptr));
                    // Stops at the first wrong text, so that a later round cannot overwrite it
                    // before the comparison at the end.
                    if (answer != "h:81/")
                        return;
                }
            });
    }
    for (std::thread& load : loads)
        load.join();
    EXPECT_EQ(answers, std::vector<std::string>(6, "h:81/"));
}

} // namespace
