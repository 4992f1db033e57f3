// The welcome page that ends the first-run check, made by the program's loader: the greeting, the network
// error with the carriers' numbers as the build's "bid" allows, and its verbs.

#include "localpages/page/MQZLoaclPageLoader.h"

#include "base/store/UserSettings.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "net/services/MRunEnv.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/Golden.h"

#include <cstdio>

namespace tovix::test
{
namespace
{

// Keeps only the latest page handed over and does not pass it on to the base class, so each new
// page drops this window's reference to the one before.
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
        // The run environment is one object shared by the whole process, so a carrier row's "bid"
        // would otherwise still be set when the next test opens a page.
        MRunEnv::GetInstance().Set(u"bid", u"");
        LocalPageFixture::TearDown();
    }

    // The loader hands the page over through AddPage before OnUrl returns, which is why it can be
    // used at once. The result refers to the page held in shownIn and must not be used after the
    // next Open, which replaces that page.
    MQZPage& Open(const CString& text)
    {
        EXPECT_EQ(loader.OnUrl(text, &shownIn), 1);
        return *shownIn.page;
    }

    MQZLoaclPageLoader loader;
    StartupWindow shownIn;
};

TEST_F(StartupPageTest, TheOutcomeChoosesTheLayout)
{
    // Of the outcomes tried, only "ok" gives the greeting; "canceal", "failure" and an address
    // with no outcome share one golden file. The last two rows keep the outcome "failure" and
    // change only the bid, so their different golden file comes from the bid alone.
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
        // Set before Open, so that the page is built under this row's bid and not the previous
        // row's.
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
    // Opening the page may itself leave calls in the record, so only those after this count are
    // compared.
    const size_t before = shownIn.Calls().size();
    for (const WCHAR* verb :
         {u"ext:script:ok", u"ext:script:newopen", u"ext:script:bkopen", u"ext:script:saveas"})
        EXPECT_EQ(action.Execute(verb, &shownIn), 1);
    const std::vector<std::string> calls = shownIn.Calls();
    // The four verbs make six calls, compared as one sequence in the order the verbs ran. An
    // extra, missing or reordered call from any verb fails the test.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              (std::vector<std::string>{"GoHome", "ExecuteUrl ext:page:help", "SendCommand 0x301 0",
                                        "SendCommand 0x303 0", "ExecuteUrl ext:bo:ext:page:help",
                                        "SendCommand 0x303 0"}));
}

TEST_F(StartupPageTest, TheGreetingsFocusedLinkHasAContextMenuAndTheErrorPageNone)
{
    // The first two rows differ only in dragScrolls: at 0 the selection item carries the " * "
    // mark, at 1 it does not. The last two rows expect -1 and no menu, one for want of a focus and
    // one because it is the error page.
    const struct
    {
        const WCHAR* text;
        bool focused;
        BYTE dragScrolls;
        int answer;
        const char* menu;
    } cases[] = {
        {u"ext:page:startuppage:ok", true, 0, 1,
         "Открыть в новом окне ext:script:newopen|Открыть в фоне ext:script:bkopen|"
         "Сохранить как ext:script:saveas|Режим выделения * 0x627|Быстрый поиск 0x614"},
        {u"ext:page:startuppage:ok", true, 1, 1,
         "Открыть в новом окне ext:script:newopen|Открыть в фоне ext:script:bkopen|"
         "Сохранить как ext:script:saveas|Режим выделения 0x627|Быстрый поиск 0x614"},
        {u"ext:page:startuppage:ok", false, 0, -1, ""},
        {u"ext:page:startuppage:failure", true, 0, -1, ""},
    };
    // The settings object is shared with other tests, so its value is saved here and put back
    // after the loop. The checks between are EXPECT and not ASSERT, so a failed row does not skip
    // the restoring.
    const BYTE dragScrolls = UserSettings::GetInstance()->penDragScrolls;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(Utf8(CString(row.text)) + (row.focused ? " focused" : ""));
        UserSettings::GetInstance()->penDragScrolls = row.dragScrolls;
        MQZPage& page = Open(row.text);
        page.SetFocusIndex(row.focused ? page.NextFocusIndexFrom(1, -1) : -1);
        // Handed over by address for the page to fill in. Its menu stays null when the page offers
        // none, and the loop below then leaves the text empty, as the -1 rows expect.
        PageMenuRequest request;
        EXPECT_EQ(page.GetScriptAction()->OnCommand(WindowCommand::kEditContextMenu,
                                                    ArgumentFor<WindowCommand::kEditContextMenu>(&request),
                                                    &shownIn),
                  row.answer);
        std::string menu;
        for (int index = 0; request.menu && index < request.menu->GetCount(); ++index)
        {
            const MMenuItem& item = *request.menu->GetItem(index);
            char command[16];
            std::snprintf(command, sizeof command, "0x%X", static_cast<unsigned>(item.command));
            // A command of -1 marks an item that carries a command text, which is printed in place
            // of the number. An unmarked later item with command 0x614 becomes "|", its text, a
            // space and "0x614".
            menu += (index ? "|" : "") + Utf8(item.text) + (item.state ? " * " : " ") +
                    (item.command == -1 ? Utf8(item.commandText) : command);
        }
        EXPECT_EQ(menu, row.menu);
    }
    UserSettings::GetInstance()->penDragScrolls = dragScrolls;
}

} // namespace
} // namespace tovix::test
