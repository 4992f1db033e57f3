/*
 * Runs the update check against a local scripted server and compares what it sends, which boxes it
 * shows and which address it opens. The fixture registers the server as one of the maker's and
 * stores its URL, since the check needs both. An automatic check runs directly on the test's
 * thread; one asked for by the user gets a thread of its own while the test pumps the view until
 * the window is told of the end. The last test takes the decision to start a check through a table
 * of days on a test clock. It must see the threads it started end before its locals go.
 */
#include "net/services/MClientUpdataLoader.h"

#include "base/text/CoarseTime.h"
#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MCDData.h"
#include "net/services/MClientUpdataMan.h"
#include "net/services/MQZDispatcher.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/services/ServicesTest.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/RecordingLoadNotify.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TestView.h"
#include "tests/support/Utf8Text.h"
#include "contracts/WindowCommands.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{
namespace
{

using Strings = std::vector<std::string>;

// The answer pairs as the update server's script holds them.
std::string Answer(int status, const std::string& pairs)
{
    // The pairs go in as ready JSON arrays, so quotes inside them must already be escaped by the
    // caller.
    return R"({"answers": [{"status": )" + std::to_string(status) + R"(, "pairs": [)" + pairs + "]}]}";
}

class UpdateCheckTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The profile index is global, so TearDown sets it back to 0 for the tests that follow.
        SetUaProfileIndex(2); // blanks and slashes
        ASSERT_TRUE(m_view.Open());
        // Returning 1 tells the sender that the address was taken.
        m_view.onUrl = [this](LPCWSTR text, LPARAM)
        {
            opened.push_back(Utf8(CString(text)));
            return LRESULT{1};
        };
    }

    void TearDown() override
    {
        m_view.Close();
        SetUaProfileIndex(0);
    }

    // Starts the update server on its answers; it is one of the maker's servers and the stored update URL.
    void StartServer(const std::string& answers)
    {
        ASSERT_TRUE(server.Start("update.py", answers));
        // Two separate settings: the first makes this host one of the maker's servers, the second
        // is the address that is asked. A test can change the second alone to see the check refuse
        // it.
        Profile("servers", "update", server.HostPort());
        MDataBase::GetInstance()->WriteString(MQZDispatcher::kUpdateUrlKey, Wide(server.Url()));
    }

    // An automatic check run on this thread, as its own thread would run it.
    void RunAutomatic()
    {
        // Run returns when the check is over, so the caller can look at the requests and boxes at
        // once.
        auto* loader = new MClientUpdataLoader(MClientUpdataLoader::kProductTovix, true);
        loader->Run();
        loader->Release();
    }

    // A check the user asked for in the window of the sink, on its own thread, the view's messages served
    // until it ends.
    void RunManual(RecordingLoadNotify& window)
    {
        auto* loader = new MClientUpdataLoader(MClientUpdataLoader::kProductTovix, false);
        loader->Start(&window, nullptr);
        // The test gives up its reference while the check may still be running. From here on its
        // end is seen only through the window.
        loader->Release();
        WaitUntil(
            [&]
            {
                // The check has its own thread, but its addresses are opened through the view,
                // which lives on this one. A plain wait would leave those messages unserved.
                TestView::Pump();
                return window.Ends() != 0;
            });
        ASSERT_EQ(window.Ends(), 1);
    }

    FakeRunTimeHub hub{u"S1"};
    ServicePeer server;
    Strings opened;

private:
    TestView m_view;
};

TEST_F(UpdateCheckTest, TheQueryCarriesTheClientIdentityPercentEncoded)
{
    StartServer(Answer(200, R"(["UPD_RST", "0"])"));
    RunAutomatic();
    ASSERT_EQ(server.Written("txt").size(), 1u);
    EXPECT_EQ(server.Written("txt")[0], "UPD_TYPE=1\nSN=S1\nIMEI=3521\nBID=999\nTARGET_PROD=TOVIX\nPFID=31\n"
                                        "FR=ppc\nVER=6.6.0.31\nBSEQ=09062715\n"
                                        "UA=Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; PPC; 240x320)\n"
                                        "MISC=\nname=TOVIX\n");
    // The server's text above is already decoded, so the escaping can be seen only in the raw
    // body: %2f for the slash, %20 for the blank, %28 for the bracket and %3b for the semicolon.
    const std::string body = RequestBody(server.Requests()[0]);
    EXPECT_NE(body.find(R"(UA="Mozilla%2f4.0%20%28compatible%3b%20MSIE)"), std::string::npos) << body;
}

TEST_F(UpdateCheckTest, OnlyAnUpdateServerOfTheMakersIsAsked)
{
    StartServer(Answer(200, R"(["UPD_RST", "0"])"));
    // The stored address is now outside the maker's servers, while the running server stays
    // registered. Neither this address nor a missing one may lead to a request there.
    MDataBase::GetInstance()->WriteString(MQZDispatcher::kUpdateUrlKey, u"http://198.51.100.7/");
    RunAutomatic();
    MDataBase::GetInstance()->Delete(MQZDispatcher::kUpdateUrlKey);
    RunAutomatic();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateCheckTest, EachOutcomeOfTheServer)
{
    // URL_TYPE 1 with URL2 makes the update a page to open; without it URL1 is a file to download.
    const std::string page = R"(["UPD_RST", "1"], ["URL_TYPE", "1"], ["URL2", "http://127.0.0.1/new"])";
    const std::string download = R"(["UPD_RST", "1"], ["URL1", "http://127.0.0.1/up.cab"], ["UPD_MSG", "m"])";
    const struct
    {
        const char* name;
        bool automatic;
        int status;
        std::string pairs;
        std::vector<int> answers; // the user's answers to the boxes
        Strings boxes;            // caption|text|flags
        Strings opened;
    } rows[] = {
        {"latest, asked",
         false,
         200,
         R"(["UPD_RST", "0"])",
         {},
         {"<default>|Вы пользуетесь последней версией|0"},
         {}},
        {"latest with a message",
         false,
         200,
         R"(["UPD_RST", "0"], ["UPD_MSG", "Всё хорошо"])",
         {},
         {"<default>|Всё хорошо|0"},
         {}},
        {"latest, automatic", true, 200, R"(["UPD_RST", "0"])", {}, {}, {}},
        {"an update without addresses",
         false,
         200,
         R"(["UPD_RST", "1"], ["URL1", ""], ["URL2", ""])",
         {},
         {"<default>|Вы пользуетесь последней версией|0"},
         {}},
        {"a page, automatic, yes",
         true,
         200,
         page + R"(, ["UPD_MSG", "Новая"])",
         {6},
         {"<default>|Новая|4"},
         {"ext:go:guess:http://127.0.0.1/new"}},
        {"a page, automatic, no", true, 200, page, {7}, {"<default>||4"}, {}},
        {"a page, asked", false, 200, page, {}, {}, {"ext:go:guess:http://127.0.0.1/new"}},
        {"a download, yes",
         false,
         200,
         download,
         {6},
         {"Автообновление|m|4"},
         {"ext:page:downplugin:?UPD_RST=1&URL1=http://127.0.0.1/up.cab&UPD_MSG=m"}},
        {"a download, no", true, 200, download, {7}, {"Автообновление|m|4"}, {}},
        // NOTE: an address that is not one of the maker's is no update.
        {"a download elsewhere",
         false,
         200,
         R"(["UPD_RST", "1"], ["URL1", "http://198.51.100.7/up.cab"])",
         {},
         {"<default>|Вы пользуетесь последней версией|0"},
         {}},
        {"a page elsewhere",
         true,
         200,
         R"(["UPD_RST", "1"], ["URL_TYPE", "1"], ["URL2", "https://198.51.100.7/new"])",
         {6},
         {},
         {}},
        {"partial content", false, 206, page, {}, {}, {"ext:go:guess:http://127.0.0.1/new"}},
        {"a server error", false, 503, page, {}, {}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new server for each row, so the request count below belongs to this row alone. Its
        // port may differ, so both the server entry and the stored URL are set again.
        ServicePeer peer;
        ASSERT_TRUE(peer.Start("update.py", Answer(row.status, row.pairs)));
        Profile("servers", "update", peer.HostPort());
        MDataBase::GetInstance()->WriteString(MQZDispatcher::kUpdateUrlKey, Wide(peer.Url()));
        ScriptedMessageBoxes boxes(row.answers);
        // The list belongs to the fixture and would otherwise still hold the addresses of earlier
        // rows.
        opened.clear();
        if (row.automatic)
        {
            RunAutomatic();
        }
        else
        {
            RecordingLoadNotify window;
            RunManual(window);
            EXPECT_EQ(window.Calls().front(), "BeginWait");
        }
        EXPECT_EQ(peer.Requests().size(), 1u);
        EXPECT_EQ(boxes.Shown(), row.boxes);
        EXPECT_EQ(opened, row.opened);
    }
}

// A window whose result page takes the update answer, and keeps what it was given.
class ResultPageWindow : public RecordingLoadNotify
{
public:
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        // The argument is the address of the sender's list. It is copied so that the test can read
        // it after the call.
        if (command == WindowCommand::kUpdateResult)
            given = *reinterpret_cast<const NameValueList*>(argument);
        return RecordingLoadNotify::SendCommand(command, argument);
    }

    NameValueList given;
};

// The result page gets the answer with the addresses that are not the maker's emptied, and the check then
// does nothing itself.
TEST_F(UpdateCheckTest, AResultPageThatTakesTheAnswerGetsItCheckedAndKeepsTheCheckFromActing)
{
    // The answer mixes an address from elsewhere in URL1 with one of the maker's in URL2, so the
    // emptying is seen to be done address by address.
    StartServer(Answer(200, R"(["UPD_RST", "1"], ["URL1", "http://198.51.100.7/up.cab"], )"
                            R"(["URL2", "http://127.0.0.1/new"], ["UPD_MSG", "x"])"));
    ScriptedMessageBoxes boxes;
    ResultPageWindow window;
    // The 1 says that the page has taken the answer. The command is still recorded, because the
    // override passes it on to the base.
    window.AnswerCommand(WindowCommand::kUpdateResult, 1);
    RunManual(window);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(opened.empty());
    const Strings calls = window.Calls();
    // The calls are the begin of the wait, the command and the end, so nothing else was asked of
    // the window.
    ASSERT_EQ(calls.size(), 3u);
    // rfind with position 0 tests only the start of the string; the argument that follows the
    // prefix varies.
    EXPECT_EQ(calls[1].rfind(RecordingUINotify::SendCommandPrefix(WindowCommand::kUpdateResult), 0), 0u);
    EXPECT_EQ(calls[2], "EndAction");
    EXPECT_EQ(Utf8(window.given.GetValueOrEmpty(u"URL1")), "");
    EXPECT_EQ(Utf8(window.given.GetValueOrEmpty(u"URL2")), "http://127.0.0.1/new");
    EXPECT_EQ(Utf8(window.given.GetValueOrEmpty(u"UPD_MSG")), "x");
}

TEST_F(UpdateCheckTest, TheDayRuleOnTheTestClock)
{
    kernel::TestClock clock;
    kernel::ScopedClock scoped(clock);
    StartServer(Answer(200, R"(["UPD_RST", "0"])"));
    // Read after the test clock is in place, so the rows and the check count from the same day.
    const int today = ApproxDayNumber();
    const struct
    {
        const char* name;
        int lastDay;
        const WCHAR* sn;
        bool busy;
        bool starts;
    } rows[] = {
        {"29 days ago", today - 29, u"S1", false, false},
        {"30 days ago", today - 30, u"S1", false, true},
        {"30 days ahead", today + 30, u"S1", false, true},
        {"no sn", today - 30, u"", false, false},
        {"an exchange busy", today - 30, u"S1", true, false},
        {"a damaged day", std::numeric_limits<int>::min(), u"S1", false, true},
    };
    MCDData items;
    // The hub holds a plain pointer to this local, so it is set back to null before the test ends.
    hub.contentItems = &items;
    UserSettings& settings = *UserSettings::GetInstance();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        hub.SetSn(row.sn);
        items.SetExchangeBusy(row.busy);
        settings.SetUpdateInterval(30);
        settings.SetLastUpdateDay(row.lastDay);
        // Saved before the check, so the day loaded back below is the row's own unless the check
        // replaced it.
        settings.Save();
        EXPECT_EQ(MClientUpdataMan::CheckForUpdate(), row.starts);
        // Loaded into a second object to see what was stored. A check that starts stores today at
        // once, before the server has answered; a refused one leaves the old day.
        UserSettings stored;
        stored.Load();
        EXPECT_EQ(stored.lastUpdateDay, row.starts ? today : row.lastDay);
        if (row.starts)
        {
            // Waits until this row's check has reached the server before the next row changes the
            // sn, the busy mark and the settings.
            EXPECT_TRUE(server.Process().WaitForLine("UPDATE"));
        }
    }
    // The automatic checks run on threads of their own, which end before the clock and the items they use.
    for (int i = 0; i < 3000 && MClientUpdataLoader::InFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits in real time, since the test clock does not move by itself: up to 3000
    // turns of 10 ms, or 30 s.
    ASSERT_EQ(MClientUpdataLoader::InFlight(), 0);
    hub.contentItems = nullptr;
}

} // namespace
} // namespace tovix::test
