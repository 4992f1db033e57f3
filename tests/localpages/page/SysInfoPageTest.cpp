// The system information page's assignment test against a real dispatch server on 127.0.0.1: each pass asks
// the server and rebuilds this page only, the pause between passes ends when the test is stopped, and the
// page waits for its thread whether the test is stopped or the page goes.

#include "localpages/firstrun/MInitLink.h"
#include "localpages/page/MSysInfoPage.h"

#include "base/store/MDataBase.h"
#include "contracts/MMenuItemList.h"
#include "net/services/MQZDispatcher.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TestPeer.h"

#include <chrono>

namespace tovix::test
{
namespace
{

constexpr const char* kAssignAnswers = R"({"answers": [{"pairs": [["assign", "127.0.0.1:9"]]}]})";
// Well within the assignment request's own time-out, which a page that waits for it would take.
constexpr int kStopLimitSeconds = 20;

class SysInfoThreads : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        ASSERT_TRUE(OpenProgramDevice());
        MDataBase::GetInstance()->Delete(u"SEU");
        ASSERT_TRUE(m_server.Start("dispatch.py", kAssignAnswers));
        ASSERT_TRUE(tovix::profile::SetString("servers", "dispatch", m_server.HostPort()));
        m_dispatcher.LoadDispatchServers();
        // The only reference: dropping it frees the page and its action.
        m_page = MLocalPage::CreatePage(std::make_unique<MSysInfoPage>(&m_dispatcher), u"ext:page:sysinfo",
                                        &window);
    }
    void TearDown() override
    {
        m_page = nullptr;
        LocalPageFixture::TearDown();
    }

    MSysInfoPage& Info() { return static_cast<MSysInfoPage&>(*m_page->GetScriptAction()); }
    int Run(const char16_t* text) { return m_page->GetScriptAction()->Execute(text, &window); }
    // The thread's next report, run on this (the UI) thread as the page's tick does.
    bool RunNextPass()
    {
        if (!Info().GetTestLink() || !Info().GetTestLink()->WaitForStep())
            return false;
        m_page->GetScriptAction()->OnEvent(0, &window);
        return true;
    }
    std::string TestMenuLabel()
    {
        const MMenuItemList* menu = m_page->GetMenu();
        return menu && menu->GetCount() > 2 ? Utf8(menu->GetItem(2)->text) : "<none>";
    }

    ServicePeer m_server;
    MQZDispatcher m_dispatcher;
    zentlib::RefPtr<MQZPage> m_page;
};

TEST_F(SysInfoThreads, EachPassAsksTheServerAndRebuildsThePageUntilStopped)
{
    EXPECT_EQ(TestMenuLabel(), "DisPacther запуск теста");
    ASSERT_EQ(Run(u"ext:script:testdis"), 1);
    ASSERT_TRUE(Info().IsTestRunning());
    for (size_t pass = 1; pass <= 2; ++pass)
    {
        SCOPED_TRACE(pass);
        const int revision = m_page->GetRevision();
        ASSERT_TRUE(RunNextPass());
        EXPECT_EQ(m_server.Requests().size(), pass);
        EXPECT_NE(m_page->GetRevision(), revision);
        EXPECT_EQ(TestMenuLabel(), "DisPacther остановка теста");
    }
    // Stopping ends the pause and waits for the thread: no pass comes after it.
    ASSERT_EQ(Run(u"ext:script:testdis"), 1);
    EXPECT_FALSE(Info().IsTestRunning());
    EXPECT_EQ(Info().GetTestLink(), nullptr);
    EXPECT_EQ(m_server.Requests().size(), 2u);
    EXPECT_EQ(Run(u"ext:script:reload"), 1);
    EXPECT_EQ(TestMenuLabel(), "DisPacther запуск теста");
}

TEST_F(SysInfoThreads, ThePageGoingStopsAndJoinsARunningTest)
{
    ASSERT_EQ(Run(u"ext:script:testdis"), 1);
    ASSERT_TRUE(RunNextPass());
    // The thread now pauses, or waits for the page to run its next report: either ends with the page, which
    // waits for it before it goes.
    m_page = nullptr;
    const size_t asked = m_server.Requests().size();
    EXPECT_GE(asked, 1u);
    EXPECT_LE(asked, 2u);
}

// A dispatch server that never answers holds a pass for the request's whole time-out (45 s, twice per
// server): leaving the page closes the request in flight, asks no other server and ends the thread at once.
TEST_F(SysInfoThreads, ThePageGoingClosesTheAssignmentInFlight)
{
    OriginPeer silent;
    ASSERT_TRUE(silent.Start(R"({"routes": {"*": [{"stall": "head"}]}})"));
    const std::string both = "127.0.0.1:" + std::to_string(silent.Port()) + "," + m_server.HostPort();
    ASSERT_TRUE(tovix::profile::SetString("servers", "dispatch", both));
    MDataBase::GetInstance()->Delete(MQZDispatcher::kCurrentIndexKey);
    MQZDispatcher dispatcher;
    dispatcher.LoadDispatchServers();
    m_page =
        MLocalPage::CreatePage(std::make_unique<MSysInfoPage>(&dispatcher), u"ext:page:sysinfo", &window);
    ASSERT_EQ(Run(u"ext:script:testdis"), 1);
    ASSERT_TRUE(silent.Process().WaitForLine("STALLED"));

    const auto left = std::chrono::steady_clock::now();
    m_page = nullptr;

    EXPECT_LT(std::chrono::steady_clock::now() - left, std::chrono::seconds(kStopLimitSeconds));
    EXPECT_EQ(silent.Requests().size(), 1u);
    EXPECT_TRUE(m_server.Requests().empty()) << "no other server is asked";
}

TEST_F(SysInfoThreads, TheDispatchServerSetByHandIsTrimmedAndStored)
{
    const std::string typed = "  " + m_server.Url("/by-hand") + "\r\n";
    const std::u16string wide(typed.begin(), typed.end());
    ASSERT_TRUE(m_page->SetFieldValueById(u"disurl", CString(wide.c_str())));
    EXPECT_EQ(Run(u"ext:script:setdis"), 1);
    CString stored;
    ASSERT_TRUE(MDataBase::GetInstance()->ReadString(u"SEU", stored));
    EXPECT_EQ(Utf8(stored), m_server.Url("/by-hand"));
    EXPECT_EQ(Utf8(m_dispatcher.GetCurrentDispatchServer()), m_server.Url("/by-hand"));
    EXPECT_EQ(Run(u"ext:script:deldis"), 1);
    EXPECT_FALSE(MDataBase::GetInstance()->ReadString(u"SEU", stored));
    EXPECT_EQ(Run(u"ext:script:unknown"), -1);
}

TEST_F(SysInfoThreads, TheMiddleServerSetByHandIsTrimmedStoredAndShown)
{
    FakeRunTimeHub hub;
    MDataBase::GetInstance()->Delete(u"MID");
    ASSERT_TRUE(m_page->SetFieldValueById(u"midurl", u" \r\n http://mid.example:8080/ \n "));
    EXPECT_EQ(Run(u"ext:script:setmid"), 1);
    EXPECT_EQ(Utf8(hub.GetMidServer()), "http://mid.example:8080/");
    CString stored;
    ASSERT_TRUE(MDataBase::GetInstance()->ReadString(u"MID", stored));
    EXPECT_EQ(Utf8(stored), "http://mid.example:8080/");
    EXPECT_NE(Dump(*m_page).find("Текущий:http://mid.example:8080/"), std::string::npos) << Dump(*m_page);

    EXPECT_EQ(Run(u"ext:script:delmid"), 1);
    EXPECT_FALSE(MDataBase::GetInstance()->ReadString(u"MID", stored));
    EXPECT_EQ(Utf8(hub.GetMidServer()), "");
    EXPECT_EQ(Dump(*m_page).find("Текущий:http"), std::string::npos);
}

} // namespace
} // namespace tovix::test
