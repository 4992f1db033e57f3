// The first-run check page against real servers on 127.0.0.1 (the portal page and the dispatch servers of
// tests/peers/) with a scripted set of device connections: the order of the connection attempts, the probes
// over the gateway and directly, what is stored, the page's states, its dots and the welcome page it opens,
// and leaving the page while its thread still works.

#include "localpages/firstrun/FirstRunNetwork.h"
#include "localpages/firstrun/MInitLink.h"
#include "localpages/firstrun/MInitShowControls.h"
#include "localpages/firstrun/MInitThread.h"
#include "localpages/firstrun/MQZ6InitPageEx.h"
#include "localpages/page/MQZLoaclPageLoader.h"

#include "base/store/MDataBase.h"
#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/IHttpSession.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MCDData.h"
#include "net/services/MQZDispatcher.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/Golden.h"
#include "tests/support/MessageWaits.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TestPeer.h"
#include "userdata/MFavoriteList.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tovix::test
{
namespace
{

constexpr const char* kAssign = R"({"pairs": [["assign", "127.0.0.1:9"]]})";
constexpr const char* kNoAssign = R"({"status": 404})";

std::string Answers(const std::string& answer)
{
    return R"({"answers": [)" + answer + "]}";
}

std::string Status(int status)
{
    return R"({"status": )" + std::to_string(status) + "}";
}

// The device's connections: every connect answers the same, the choices and the entry made are the test's,
// and each call of the search is recorded in order ("prefer LABEL", "connect", "connect fallback",
// "provision").
class ScriptedNetwork : public IFirstRunNetwork
{
public:
    ScriptedNetwork(int connectAnswer, std::vector<CString> choices)
        : m_connectAnswer(connectAnswer), m_choices(std::move(choices))
    {
        ServiceSlot<IFirstRunNetwork>::Set(this);
    }
    ~ScriptedNetwork() override { ServiceSlot<IFirstRunNetwork>::Set(nullptr); }

    void SetPreferredNetwork(const CString& label) override { Record("prefer " + Utf8(label)); }
    int Connect(bool fallback) override
    {
        Record(fallback ? "connect fallback" : "connect");
        return m_connectAnswer;
    }
    std::vector<CString> ListNetworkChoices() override { return m_choices; }
    bool ProvisionWapEntry(CString& label) override
    {
        Record("provision");
        label = u"CMWAP-wap";
        return true;
    }
    CString GetCarrierEntryLabel() override { return u"CMNET-Internet"; }

    std::vector<std::string> Calls()
    {
        std::lock_guard guard(m_lock);
        return m_calls;
    }

private:
    void Record(const std::string& call)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back(call);
    }

    int m_connectAnswer;
    std::vector<CString> m_choices;
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// The browser window of the check page: its command texts go back to the page's action, as the window's
// do; everything else is only recorded.
class CheckWindow : public RecordingUINotify
{
public:
    LRESULT ExecuteUrl(LPCWSTR text) override
    {
        const CString command(text ? text : u"");
        if (command.Find(u"ext:script:") == 0 && GetPage())
            return GetPage()->GetScriptAction()->Execute(text, this);
        return RecordingUINotify::ExecuteUrl(text);
    }
};

class FirstRunThreads : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        OpenPinnedDevice(ProgramDevice());
        ReopenStore();
        for (const WCHAR* key :
             {u"FAVX", u"FAV", MInitThread::kDialEntryKey, MQZDispatcher::kCurrentIndexKey})
            MDataBase::GetInstance()->Delete(key);
        WapProxySetting& proxy = WapProxySetting::GetInstance();
        proxy.SetUse(false);
        proxy.SetWlan(false);
        ResetSessionStartTick();
        SetUaProfileIndex(0);
        UserSettings::GetInstance()->SetDefaults();
        UserSettings::GetInstance()->userAgentIndex = 0;
    }
    void TearDown() override
    {
        m_page = nullptr;
        SetUaProfileIndex(0);
        WapProxySetting& proxy = WapProxySetting::GetInstance();
        proxy.SetUse(false);
        proxy.SetHost(nullptr);
        LocalPageFixture::TearDown();
    }

    // The portal answering the status (0: holding the request), and the dispatch servers on their answers.
    void StartServers(int portalStatus, const std::vector<std::string>& dispatchAnswers)
    {
        m_portal = std::make_unique<ServicePeer>();
        ASSERT_TRUE(
            m_portal->Start("portal.py", Answers(portalStatus ? Status(portalStatus) : R"({"hold": true})")));
        ASSERT_TRUE(tovix::profile::SetString("servers", "portal", m_portal->HostPort()));
        std::string list;
        m_dispatch.clear();
        for (const std::string& answer : dispatchAnswers)
        {
            m_dispatch.push_back(std::make_unique<ServicePeer>());
            ASSERT_TRUE(m_dispatch.back()->Start("dispatch.py", Answers(answer)));
            list += (list.empty() ? "" : ",") + m_dispatch.back()->HostPort();
        }
        ASSERT_TRUE(tovix::profile::SetString("servers", "dispatch", list));
        m_dispatcher = std::make_unique<MQZDispatcher>();
        m_dispatcher->LoadDispatchServers();
        m_hub.dispatcher = m_dispatcher.get();
    }

    // The WAP proxy setting in use, through a real gateway that passes the requests on.
    void TravelThroughGateway()
    {
        m_gateway = std::make_unique<TestPeer>();
        ASSERT_TRUE(m_gateway->Start("gateway.py", {"--log", m_gatewayLog.Path()}));
        WapProxySetting& proxy = WapProxySetting::GetInstance();
        proxy.SetHost("127.0.0.1");
        proxy.SetPort(m_gateway->Port());
        proxy.SetUse(true);
    }

    MQZ6InitPageEx& OpenCheck()
    {
        m_page = MLocalPage::CreatePage(std::make_unique<MQZ6InitPageEx>(), u"ext:page:init", &m_window);
        m_window.SetPage(m_page.Get());
        return Check();
    }
    MQZ6InitPageEx& Check() { return static_cast<MQZ6InitPageEx&>(*m_page->GetScriptAction()); }
    void Tick() { m_page->GetScriptAction()->OnEvent(MQZ6InitPageEx::kTickEvent, &m_window); }
    // Once the check has ended: nothing at its next two ticks, the welcome page of the text at the third,
    // when the countdown is spent.
    void ExpectTheWelcomePageWhenTheCountdownIsSpent(const std::string& welcome)
    {
        m_mark = m_window.Calls().size();
        for (int tick = 0; tick < 2; ++tick)
            Tick();
        EXPECT_TRUE(Actions().empty());
        Tick();
        EXPECT_EQ(Actions(), (std::vector<std::string>{"ExecuteUrl " + welcome}));
    }

    // Opens the check and runs it until the portal has its first probe (the probe stays open).
    void OpenCheckUntilTheFirstProbe()
    {
        OpenCheck();
        Tick();
        ASSERT_TRUE(Check().GetLink().WaitForStep());
        Tick();
        ASSERT_TRUE(m_portal->Process().WaitForLine("PORTAL 1"));
    }

    // The first tick starts the thread; each later one runs what it reported, until it has ended.
    void RunCheck()
    {
        Tick();
        while (Check().GetLink().WaitForStep())
            Tick();
    }

    // Runs the thread's reports at ticks until the home page's content query was asked, with the number of
    // timed waits the clock had seen begin before that report ran (the thread waited for it untimed).
    void RunCheckUntilTheQuery(tovix::kernel::TestClock& clock, int& waitsBefore)
    {
        Tick();
        while (Actions().empty())
        {
            ASSERT_TRUE(Check().GetLink().WaitForStep());
            waitsBefore = clock.TimedWaitsBegun();
            Tick();
        }
        ASSERT_EQ(Actions(), (std::vector<std::string>{"ExecuteUrl ext:qz:querry"}));
    }

    // Whether the thread reports again within the wait's limit of real time (a test clock may stand still
    // meanwhile); when it does not, the check is stopped.
    bool ThreadReportsAgain()
    {
        std::atomic<bool> reported{false};
        std::thread waiter([this, &reported] { reported = Check().GetLink().WaitForStep(); });
        const bool answered = WaitUntil([&reported] { return reported.load(); });
        if (!answered)
            Check().GetLink().Detach();
        waiter.join();
        return answered;
    }

    std::vector<size_t> AssignRequests()
    {
        std::vector<size_t> counts;
        for (const auto& server : m_dispatch)
            counts.push_back(server->Requests().size());
        return counts;
    }

    // What the window was asked since the mark, redraws left out.
    std::vector<std::string> Actions()
    {
        std::vector<std::string> actions;
        const std::vector<std::string> calls = m_window.Calls();
        for (size_t index = m_mark; index < calls.size(); ++index)
            if (calls[index].rfind("Redraw", 0) != 0)
                actions.push_back(calls[index]);
        return actions;
    }

    static CString Stored(const WCHAR* key)
    {
        CString value = u"<absent>";
        MDataBase::GetInstance()->ReadString(key, value);
        return value;
    }

    FakeRunTimeHub m_hub;
    std::unique_ptr<MQZDispatcher> m_dispatcher;
    std::unique_ptr<ServicePeer> m_portal;
    TempDir m_gatewayLog;
    std::unique_ptr<TestPeer> m_gateway;
    std::vector<std::unique_ptr<ServicePeer>> m_dispatch;
    CheckWindow m_window;
    size_t m_mark = 0;
    zentlib::RefPtr<MQZPage> m_page;
};

TEST_F(FirstRunThreads, TheSearchTriesEveryChoiceInItsOrderAndFailsWithoutAConnection)
{
    StartServers(200, {kAssign});
    ScriptedNetwork network(0, {u"", u"CMNET-Internet", u"CMWAP-WAP", u"Other-WLAN"});
    OpenCheck();
    RunCheck();
    EXPECT_EQ(
        network.Calls(),
        (std::vector<std::string>{"prefer ", "connect", // the system's
                                  "prefer CMWAP-WAP", "connect", "prefer Other-WLAN", "connect", // non-direct
                                  "prefer CMNET-Internet", "connect",                            // direct
                                  "provision", "prefer CMWAP-wap", "connect", // a new WAP entry
                                  "connect fallback"}));
    EXPECT_TRUE(m_portal->Requests().empty());
    EXPECT_TRUE(Check().IsFinished());
    EXPECT_FALSE(Check().IsSuccess());
    EXPECT_EQ(Check().GetMessage(), u"ошибка инициализации");
    EXPECT_EQ(Stored(MInitThread::kDialEntryKey), u"<absent>");
    EXPECT_EQ(UserSettings::GetInstance()->userAgentIndex, 0);
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(*m_page), "init-failed.txt"));
    // The welcome page opens with the failure too.
    ExpectTheWelcomePageWhenTheCountdownIsSpent("ext:page:startuppage:failure");
}

TEST_F(FirstRunThreads, TheServersAreProbedAsTheConnectionTravels)
{
    // A failing check makes three attempts: the system's choice, the entry it makes, the fallback.
    const struct
    {
        const char* name;
        bool gateway;
        int portalStatus;
        std::vector<std::string> dispatch;
        bool success;
        size_t portalRequests;
        std::vector<size_t> assignRequests;
        int profile;
    } cases[] = {
        {"directly, the first server assigns",
         false,
         200,
         {kAssign, kAssign, kAssign},
         true,
         1,
         {1, 0, 0},
         1},
        {"directly, none assigns", false, 200, {kNoAssign}, true, 2, {1}, 1},
        {"gateway, the second server assigns",
         true,
         404,
         {kNoAssign, kAssign, kAssign},
         true,
         2,
         {1, 1, 0},
         1},
        {"gateway, none assigns", true, 200, {kNoAssign, kNoAssign, kNoAssign}, true, 5, {2, 1, 1}, 4},
        {"gateway, the portal fails", true, 403, {kAssign}, false, 3 * 5, {0}, 0},
        {"directly, the portal fails", false, 503, {kAssign}, false, 3 * 2, {0}, 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        StartServers(row.portalStatus, row.dispatch);
        if (row.gateway)
            TravelThroughGateway();
        ScriptedNetwork network(1, {u""});
        OpenCheck();
        RunCheck();
        EXPECT_EQ(Check().IsSuccess(), row.success);
        EXPECT_EQ(m_portal->Requests().size(), row.portalRequests);
        EXPECT_EQ(AssignRequests(), row.assignRequests);
        EXPECT_EQ(UserSettings::GetInstance()->userAgentIndex, row.profile);
        EXPECT_EQ(Stored(MInitThread::kDialEntryKey), row.success ? u"CMNET-Internet" : u"<absent>");
        // No server assigned one: the default dispatch server serves as the proxy server.
        if (row.success && row.dispatch.back() == kNoAssign)
        {
            EXPECT_EQ(Utf8(m_dispatcher->GetProxyServer(nullptr)),
                      "http://" + m_dispatch[0]->HostPort() + "/");
        }
        MDataBase::GetInstance()->Delete(MInitThread::kDialEntryKey);
        UserSettings::GetInstance()->userAgentIndex = 0;
        WapProxySetting::GetInstance().SetUse(false);
        m_page = nullptr;
    }
}

TEST_F(FirstRunThreads, ASuccessfulCheckSeedsTheFavouritesAndUpdatesTheHomePage)
{
    StartServers(200, {kAssign});
    ScriptedNetwork network(1, {u""});
    EXPECT_FALSE(m_hub.firstRunShown);
    OpenCheck();
    EXPECT_TRUE(m_hub.firstRunShown);
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(*m_page), "init-waiting.txt"));
    RunCheck();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"ExecuteUrl ext:qz:querry"}));
    EXPECT_TRUE(Check().IsSuccess());
    EXPECT_EQ(Check().GetMessage(), u"успешно");
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(*m_page), "init-finished.txt"));
    MFavoriteList favourites;
    ASSERT_EQ(LoadFavorites(favourites), 1);
    ASSERT_EQ(favourites.GetCount(), 2);
    EXPECT_EQ(favourites.GetAt(0)->title, u"Мобильный браузер TOVIX");
    EXPECT_EQ(Utf8(favourites.GetAt(0)->url), "http://" + m_portal->HostPort() + "/");
    EXPECT_EQ(favourites.GetAt(0)->direct, 1);
    EXPECT_EQ(favourites.GetAt(1)->title, u"Поиск");
    // The next check keeps the favourites the user has.
    favourites.RemoveAt(1);
    ASSERT_TRUE(SaveFavorites(favourites));
    m_page = nullptr;
    OpenCheck();
    RunCheck();
    ASSERT_EQ(LoadFavorites(favourites), 1);
    EXPECT_EQ(favourites.GetCount(), 1);
}

// After the tick that starts the thread, its reports run as they come: the check runs to its end while the UI
// thread only serves its messages, and no tick counts its countdown down.
TEST_F(FirstRunThreads, TheReportsRunAsTheyComeNotAtTheTicks)
{
    StartServers(200, {kAssign});
    ScriptedNetwork network(1, {u""});
    OpenCheck();
    Tick();
    ASSERT_TRUE(ServeMessagesUntil([this] { return Check().IsFinished(); }));
    EXPECT_TRUE(Check().IsSuccess());
    EXPECT_EQ(Stored(MInitThread::kDialEntryKey), u"CMNET-Internet");
    EXPECT_EQ(Actions(), (std::vector<std::string>{"ExecuteUrl ext:qz:querry"}));
    ExpectTheWelcomePageWhenTheCountdownIsSpent("ext:page:startuppage:ok");
}

// The check waits for the home page's content exchange and goes on when it ends, on the test clock with no
// time passing; it is not asked again on a timer.
TEST_F(FirstRunThreads, TheCheckGoesOnWhenTheHomePageUpdateEnds)
{
    tovix::kernel::TestClock clock{1000000};
    tovix::kernel::ScopedClock scoped{clock};
    MCDData items;
    items.SetExchangeBusy(true);
    m_hub.contentItems = &items;
    StartServers(200, {kAssign});
    ScriptedNetwork network(1, {u""});
    OpenCheck();
    int waits = 0;
    ASSERT_NO_FATAL_FAILURE(RunCheckUntilTheQuery(clock, waits));
    // The thread's next timed wait is the one for the exchange.
    ASSERT_TRUE(clock.AwaitTimedWaits(waits + 1, kWaitLimit));

    items.SetExchangeBusy(false);

    ASSERT_TRUE(ThreadReportsAgain());
    Tick();
    EXPECT_TRUE(Check().IsSuccess());
    // The thread ends with the page, before the clock and the items go.
    m_page = nullptr;
    m_hub.contentItems = nullptr;
}

TEST_F(FirstRunThreads, TheWelcomePageFollowsTheCountdownOrTheButtons)
{
    StartServers(200, {kAssign});
    ScriptedNetwork network(1, {u""});
    OpenCheck();
    RunCheck();
    ExpectTheWelcomePageWhenTheCountdownIsSpent("ext:page:startuppage:ok");
    m_mark = m_window.Calls().size();
    // After a success both "cancel" and "confirm" go to the start page.
    EXPECT_EQ(Check().Execute(u"ext:script:cancel", &m_window), 1);
    EXPECT_EQ(Check().Execute(u"ext:script:confirm", &m_window), 1);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"GoHome", "GoHome"}));
}

TEST_F(FirstRunThreads, TheVerbsOfACheckThatHasNotSucceeded)
{
    ScriptedNetwork network(0, {});
    MQZ6InitPageEx& check = OpenCheck();
    EXPECT_EQ(check.Execute(u"ext:script:setmsg:", &m_window), 1);
    EXPECT_EQ(check.GetMessage(), u"");
    EXPECT_EQ(check.Execute(u"ext:script:setmsg:Шаг 2", &m_window), 1);
    EXPECT_EQ(check.GetMessage(), u"Шаг 2");
    m_mark = m_window.Calls().size();
    EXPECT_EQ(check.Execute(u"ext:script:cancel", &m_window), 1);
    EXPECT_EQ(check.Execute(u"ext:script:encancel", &m_window), 1);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"ExecuteUrl ext:page:startuppage:canceal", "GoHome"}));
}

// The loader makes the check for every "ext:page:init", and nothing runs before the window's first tick.
TEST_F(FirstRunThreads, TheLoaderMakesTheCheckEveryTime)
{
    ScriptedNetwork network(1, {u""});
    MQZLoaclPageLoader loader;
    for (int open = 0; open < 2; ++open)
    {
        EXPECT_EQ(loader.OnUrl(u"ext:page:init", &m_window), 1);
        EXPECT_TRUE(m_hub.firstRunShown);
    }
    EXPECT_TRUE(network.Calls().empty());
}

TEST_F(FirstRunThreads, LeavingThePageStopsTheThreadAndStoresNothing)
{
    StartServers(200, {kAssign});
    ScriptedNetwork network(1, {u""});
    OpenCheck();
    Tick();
    // The thread waits for its first step, which the page never runs: the page goes meanwhile.
    ASSERT_TRUE(Check().GetLink().WaitForStep());
    m_page = nullptr;
    EXPECT_TRUE(network.Calls().empty());
    EXPECT_TRUE(m_portal->Requests().empty());
    MFavoriteList favourites;
    EXPECT_EQ(LoadFavorites(favourites), 0);
    EXPECT_EQ(Stored(MInitThread::kDialEntryKey), u"<absent>");
}

TEST_F(FirstRunThreads, LeavingThePageDuringAProbeClosesItAndEndsTheSearch)
{
    StartServers(0, {kAssign});
    ScriptedNetwork network(1, {u"", u"CMNET-Internet"});
    ASSERT_NO_FATAL_FAILURE(OpenCheckUntilTheFirstProbe());
    m_page = nullptr;
    EXPECT_TRUE(m_portal->Process().WaitForLine("CLOSED 1"));
    EXPECT_EQ(network.Calls(), (std::vector<std::string>{"prefer ", "connect"}));
    EXPECT_EQ(m_portal->Requests().size(), 1u);
    EXPECT_TRUE(AssignRequests() == std::vector<size_t>{0});
    EXPECT_EQ(Stored(MInitThread::kDialEntryKey), u"<absent>");
}

TEST_F(FirstRunThreads, TheRunsStopEndsACheckWhosePageStaysAndNothingStartsAgain)
{
    StartServers(0, {kAssign});
    ScriptedNetwork network(1, {u"", u"CMNET-Internet"});
    ASSERT_NO_FATAL_FAILURE(OpenCheckUntilTheFirstProbe());

    MQZ6InitPageEx::StopAllChecks();

    EXPECT_TRUE(m_portal->Process().WaitForLine("CLOSED 1"));
    EXPECT_TRUE(Check().GetLink().IsDetached());
    Tick();
    EXPECT_EQ(network.Calls(), (std::vector<std::string>{"prefer ", "connect"}));
    EXPECT_EQ(m_portal->Requests().size(), 1u);
    EXPECT_EQ(Stored(MInitThread::kDialEntryKey), u"<absent>");
}

// The dots on the test clock: one more passed after every 501 ms, none again after six; all once finished.
TEST(InitShowPicture, TheDotsGrowAndStartAgain)
{
    tovix::kernel::TestClock clock{1000000};
    tovix::kernel::ScopedClock scoped{clock};
    MInitShowPictureControl running(false);
    std::vector<int> passed{running.GetPassedDots()};
    clock.Advance(500);
    EXPECT_EQ(running.AnimateStep(), 0);
    for (int step = 0; step < 7; ++step)
    {
        clock.Advance(501);
        EXPECT_EQ(running.AnimateStep(), 1);
        passed.push_back(running.GetPassedDots());
    }
    EXPECT_EQ(passed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(MInitShowPictureControl(true).GetPassedDots(), 6);
}

} // namespace
} // namespace tovix::test
