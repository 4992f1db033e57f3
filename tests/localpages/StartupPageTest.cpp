// The welcome page that ends the first-run check, made by the program's loader: the greeting, the network
// error with the carriers' numbers as the build's "bid" allows, and its verbs.

#include "localpages/MQZLoaclPageLoader.h"

#include "net/services/MRunEnv.h"
#include "tests/localpages/LocalPageFixture.h"
#include "tests/support/Golden.h"

namespace tovix::test
{
namespace
{

// Opens the startup page through the loader and checks its layout against golden text and its
// verbs against the calls the window records. The loader hands the finished page to the window's
// AddPage, which keeps it, and Open returns that page to the test. The layout also depends on the
// "bid" value in the shared run environment, so a test sets it before opening.
class StartupWindow : public RecordingUINotify
{
public:
    void AddPage(zentlib::RefPtr<MQZPage> made) override { page = std::move(made); }

    zentlib::RefPtr<MQZPage> page;
};

class StartupPageTest : public LocalPageFixture
{
protected:
    void TearDown() override
    {
        // The run environment is a singleton, so a value left here would reach later tests.
        MRunEnv::GetInstance().Set(u"bid", u"");
        LocalPageFixture::TearDown();
    }

    MQZPage& Open(const CString& text)
    {
        EXPECT_EQ(loader.OnUrl(text, &shownIn), 1);
        // The window holds the reference, and the next Open replaces it, so a page returned
        // earlier must not be used after that.
        return *shownIn.page;
    }

    MQZLoaclPageLoader loader;
    StartupWindow shownIn;
};

TEST_F(StartupPageTest, TheOutcomeChoosesTheLayout)
{
    // Only "ok" gives the greeting; a missing outcome gives the same error layout as a failure.
    // With a failure, bids 5508 and 5513 select the own-carrier text, while 999 gives the general
    // one.
    const struct
    {
        const WCHAR* text;
        const WCHAR* bid;
        const char* golden;
    } cases[] = {
        {u"ext:page:startuppage:ok", u"999", "startup-ok.txt"},
        {u"ext:page:startuppage:canceal", u"999", "startup-error.txt"},
        {u"ext:page:startuppage:failure", u"999", "startup-error.txt"},
        {u"ext:page:startuppage", u"999", "startup-error.txt"},
        {u"ext:page:startuppage:failure", u"5508", "startup-error-own-carrier.txt"},
        {u"ext:page:startuppage:failure", u"5513", "startup-error-own-carrier.txt"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(Utf8(CString(row.text)) + " bid " + Utf8(CString(row.bid)));
        MRunEnv::GetInstance().Set(u"bid", row.bid);
        MQZPage& page = Open(row.text);
        EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), row.golden));
        EXPECT_TRUE(page.GetRequest().IsInternal());
    }
}

TEST_F(StartupPageTest, ItsVerbsOpenTheStartAndHelpPages)
{
    MQZPage& page = Open(u"ext:page:startuppage:ok");
    IScriptAction& action = *page.GetScriptAction();
    // Opening the page may already have recorded calls, so only those from this index on are
    // compared.
    const size_t before = shownIn.Calls().size();
    for (const WCHAR* verb :
         {u"ext:script:ok", u"ext:script:newopen", u"ext:script:bkopen", u"ext:script:saveas"})
        EXPECT_EQ(action.Execute(verb, &shownIn), 1);
    const std::vector<std::string> calls = shownIn.Calls();
    // Four verbs give six calls, so the list checks the order within a verb as well as between
    // verbs.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              (std::vector<std::string>{"GoHome", "ExecuteUrl ext:page:help", "SendCommand 0x301 0",
                                        "SendCommand 0x303 0", "ExecuteUrl ext:bo:ext:page:help",
                                        "SendCommand 0x303 0"}));
}

} // namespace
} // namespace tovix::test
