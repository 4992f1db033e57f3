// The page's WML script side: tasks run into the window's sink (a recording fake), the card's events and
// timer driven by the window's tick, goto texts and HTML form submits, the variables they store, and the
// page-command rule and the confirmation of calls and messages that start without the user.

#include "markup/deck/IScriptTask.h"
#include "markup/deck/MWapScriptAction.h"
#include "markup/deck/MWapSession.h"

#include "contracts/WindowCommands.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/PageCommandRule.h"
#include "tests/render/typeset/TypesetFixture.h"
#include "tests/support/RecordingAutoFormMan.h"
#include "tests/support/RecordingUINotify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// The session tests depend on the host of this address: variables are kept by host, so other ports
// and paths on it see the same ones.
constexpr const char16_t* kPageUrl = u"http://127.0.0.1:8080/wml/deck.wml";

// Builds a go task on the heap. The tests hand it to AddTask and do not delete it; postfields and
// setvars are filled in before that. An empty method sends the task as a get.
MWAPGoTask* GoTask(const CString& id, const CString& href, const CString& method = u"")
{
    auto* task = new MWAPGoTask(id);
    task->SetHref(href);
    task->SetMethod(method);
    return task;
}

// Joins the list as name=value pairs without escaping, so an "&" inside a value looks like a
// separator: q holding "a&b" prints as "q=a&b".
std::string Params(const NameValueList& list)
{
    std::string out;
    for (int i = 0; i < list.GetCount(); i++)
        out += (i ? "&" : "") + Utf8(list.NameAt(i)) + "=" + Utf8(list.GetAt(i).value);
    return out;
}

// A direct page of an origin server with a card's fields: the text input "user", the multiple select "city"
// (spb and a third option without a value chosen), the single select "lang" and a check box; and the HTML
// form "find" (get) and "send" (post, with the multiple select "size", s and l chosen, and a file field).
class WapScriptActionTest : public TypesetFixture
{
protected:
    // The page and its request come first, because the action is built on the page's pointer. A
    // test that builds another page or changes the tasks makes a new action as well.
    void SetUp() override
    {
        TypesetFixture::SetUp();
        page = Build(240,
                     [](MTypeSet& t)
                     {
                         t.AddEditControl(u"user", u"", u"", 1, -1, false, -1);
                         t.BeginSelect(u"city", true, u"", false);
                         t.AddSelectOption(u"Москва", u"msk", u"", false);
                         t.AddSelectOption(u"Питер", u"spb", u"", true);
                         // This option has no value of its own. It is the third one, so a task
                         // sends it by its index, 2.
                         t.BeginOption(u"", true, u""); // as the tag handler adds an option
                         t.EndOption();
                         t.EndSelect(u"");
                         t.BeginSelect(u"lang", false, u"", false);
                         t.AddSelectOption(u"Русский", u"ru", u"", true);
                         t.EndSelect(u"");
                         t.AddCheckControl(u"remember", u"on", u"", true, MHtmlControl::kCheckBox);
                         t.BeginForm(u"http://127.0.0.1:8080/find", false, u"", u"");
                         t.AddEditControl(u"q", u"a&b", u"", 1, -1, false, -1);
                         t.AddCheckControl(u"all", u"yes", u"", false, MHtmlControl::kCheckBox);
                         // Has neither name nor id, so a form submit leaves it out, unlike the
                         // next form's field, which has an id to go by.
                         t.AddEditControl(u"", u"nameless", u"", 1, -1, false, -1);
                         t.AddButton(u"go", u"Найти", u"", MHtmlControl::kSubmit);
                         t.EndForm();
                         t.BeginForm(u"http://127.0.0.1:8080/send", true, u"multipart/form-data", u"utf-8");
                         t.AddEditControl(u"", u"by id", u"note", 1, -1, false, -1);
                         t.BeginSelect(u"size", true, u"", false);
                         t.AddSelectOption(u"S", u"s", u"", true);
                         t.AddSelectOption(u"M", u"m", u"", false);
                         t.AddSelectOption(u"L", u"l", u"", true);
                         t.EndSelect(u"");
                         t.AddFileField(u"photo", u"", u"", 307200);
                         t.AddHiddenField(u"token", u"t1", u"");
                         t.EndForm();
                     });
        page->GetRequest().url = kPageUrl;
        page->GetRequest().mode = MPageRequest::kModeDirect;
        page->GetRequest().referrer = u"http://127.0.0.1:8080/wml/index.wml";
        action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
    }

    // The result is dereferenced without a check, so the name must be that of a field on the
    // current page.
    MHtmlControl& Field(const CString& name) { return *page->FindFieldByName(name, false, nullptr); }

    // The handle of the named field for "ext:script:clientaction:" texts.
    CString ClientAction(const CString& name)
    {
        CString handle;
        Field(name).GetHandleString(handle);
        return u"ext:script:clientaction:" + handle;
    }

    // What the sink was asked so far is forgotten.
    void ClearSink()
    {
        // The sink keeps its whole log. Only the two marks move to its end, and Calls() and
        // Posted() then return what lies behind them.
        calls = sink.Calls().size();
        posted = sink.Posted().size();
    }
    std::vector<std::string> Calls()
    {
        const std::vector<std::string> all = sink.Calls();
        // The mark was once the size of a log that has only grown since, so it cannot lie past the
        // end.
        return std::vector<std::string>(all.begin() + static_cast<long>(calls), all.end());
    }
    std::vector<MPageRequest> Posted()
    {
        const std::vector<MPageRequest> all = sink.Posted();
        return std::vector<MPageRequest>(all.begin() + static_cast<long>(posted), all.end());
    }

    // Runs the text through the action and answers what the sink was asked.
    std::vector<std::string> Run(const CString& text, int expected = 1)
    {
        // Moves the marks first, so the answer, and a later look at Posted(), covers this one text
        // and no earlier run.
        ClearSink();
        // The helper returns a value, so it can't use ASSERT, which needs a void function; a wrong
        // answer is noted and the test goes on. Here 1 means the action took the text and 0 that
        // it did not.
        EXPECT_EQ(action->Execute(text, &sink), expected);
        return Calls();
    }

    std::string Variables(const CString& url)
    {
        NameValueList variables;
        // Tells a host without a session from one whose session is empty, which would give an
        // empty string.
        if (!CopyWapVariables(sessions, url, variables))
            return "(none)";
        return Params(variables);
    }

    // Ticks of a second until the action asks the sink something; answers their number (0: none in limit).
    int TicksUntilCalled(int limit)
    {
        // The marks move once, before the first tick, so after the return Calls() still holds what
        // the firing tick asked. A second call starts counting from zero and can thus show that
        // nothing fires again.
        ClearSink();
        for (int tick = 1; tick <= limit; tick++)
        {
            action->OnEvent(1000, &sink);
            if (!Calls().empty())
                return tick;
        }
        return 0;
    }

    RecordingUINotify sink;
    size_t calls = 0;
    size_t posted = 0;
    RecordingAutoFormMan forms;
    MWapSessionRegistry sessions;
    PagePtr page;
    // Declared last and so destroyed first, while the page, the sessions and the sink it was built
    // with still exist.
    std::unique_ptr<MWapScriptAction> action;
};

// The values come from two places, the page's field "user" and the session variable "seen". A post
// carries the postfield as a parameter with its text as it is. A get, or no method, puts it in the
// address percent-encoded, after "&" when there is a query already and after "?" when there is
// none: "a&b=c" becomes "?p=a%26b%3dc". A reference that nothing answers becomes empty, so
// "[$(nowhere)]" is sent as "[]".
TEST_F(WapScriptActionTest, GoTasksSendTheirPostfieldsAsTheMethodSays)
{
    Field(u"user").SetValue(u"Иван");
    {
        // The registry's lock is held just while the session is made and written, and is released
        // at the end of the block, before any task runs. The last argument, true, creates the
        // session, as this host has none yet.
        MLockGuard guard(sessions.GetLock());
        GetWapSession(sessions, kPageUrl, true)->Add(u"seen", u"1");
    }
    const struct
    {
        const char16_t* method;
        const char16_t* href;
        const char16_t* postfield; // the value of the postfield "p"
        const char* url;           // the request's address
        const char* params;        // and its parameters
    } rows[] = {
        {u"post", u"http://127.0.0.1:8080/login", u"$(user)", "http://127.0.0.1:8080/login", "p=Иван"},
        {u"POST", u"http://127.0.0.1:8080/login", u"id-$(user)-$(seen)", "http://127.0.0.1:8080/login",
         "p=id-Иван-1"},
        {u"", u"http://127.0.0.1:8080/s?a=1", u"$(user)",
         "http://127.0.0.1:8080/s?a=1&p=%d0%98%d0%b2%d0%b0%d0%bd", ""},
        // The chosen options of a multiple select, an option without a value by its index.
        {u"post", u"http://127.0.0.1:8080/c", u"$(city)", "http://127.0.0.1:8080/c", "p=spb;2"},
        {u"post", u"http://127.0.0.1:8080/c", u"$(lang)", "http://127.0.0.1:8080/c", "p=ru"},
        {u"post", u"http://127.0.0.1:8080/c", u"$user:escape", "http://127.0.0.1:8080/c", "p=Иван"},
        {u"post", u"http://127.0.0.1:8080/c", u"[$(nowhere)]", "http://127.0.0.1:8080/c", "p=[]"},
        {u"get", u"http://127.0.0.1:8080/c", u"a&b=c", "http://127.0.0.1:8080/c?p=a%26b%3dc", ""},
        // A reference left in the address takes the field's value.
        {u"get", u"http://127.0.0.1:8080/u/$(user)", u"", "http://127.0.0.1:8080/u/Иван?p=", ""},
        // An address that only carries "tel:" loads as a page.
        {u"get", u"http://127.0.0.1:8080/n?to=tel:555", u"x", "http://127.0.0.1:8080/n?to=tel:555&p=x", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.method)) + " " + Utf8(CString(row.postfield)));
        MWAPGoTask* task = GoTask(u"ext:script:cardmain:task0", row.href, row.method);
        task->GetPostFields().Add(u"p", row.postfield);
        // The rows use the same task id, so each gets an action of its own and no task of an
        // earlier row can answer.
        action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
        action->AddTask(task);
        Run(u"ext:script:cardmain:task0");
        // This local hides the fixture's counter of the same name; Posted() still reads the
        // counter.
        const std::vector<MPageRequest> posted = Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(Utf8(posted[0].url), row.url);
        EXPECT_EQ(Params(posted[0].params), row.params);
        EXPECT_EQ(posted[0].mode, MPageRequest::kModeDirect);
        EXPECT_EQ(posted[0].flags[MPageRequest::kFlagRecordInHistory], 1);
    }
}

// The replaced text is not scanned again. Otherwise "$(user)", standing for itself, would never be
// finished, and q's "$user" would be resolved a second time.
TEST_F(WapScriptActionTest, AGoTaskReplacesEachReferenceOnce)
{
    // A field whose value refers to itself, and one that refers to the other.
    Field(u"user").SetValue(u"$(user)");
    Field(u"q").SetValue(u"$user");
    action->AddTask(GoTask(u"t", u"http://127.0.0.1:8080/a?u=$(user)&q=$(q)"));
    Run(u"t");
    ASSERT_EQ(Posted().size(), 1u);
    // The first half would look the same without any replacement; it is "q=$user", in place of
    // "$(q)", that shows the values were put in.
    EXPECT_EQ(Utf8(Posted()[0].url), "http://127.0.0.1:8080/a?u=$(user)&q=$user");
}

// Running one task writes to two sessions: its setvars go to the host it leads to, other.example,
// and the fields of the page it leaves go to the page's own host.
TEST_F(WapScriptActionTest, AGoTaskStoresVariablesAndTheFieldsItLeaves)
{
    Field(u"user").SetValue(u"Иван");
    MWAPGoTask* task = GoTask(u"t", u"http://other.example:8080/next.wml", u"post");
    task->GetPostFields().Add(u"u", u"$(user)");
    task->GetSetVars().Add(u"from", u"deck");
    // Refers to the variable set just before it in the same task, so it is stored as "deck" and
    // not as the reference.
    task->GetSetVars().Add(u"alias", u"$from");
    action->AddTask(task);
    Run(u"t");
    EXPECT_EQ(Variables(u"http://other.example/any.wml"), "from=deck&alias=deck");
    // The page's host, whatever the port; a multiple select by its first chosen option, the nameless inputs
    // as one.
    EXPECT_EQ(Variables(u"http://127.0.0.1/other.wml"), "user=Иван&city=spb&lang=ru&q=a&b&=by id&size=s");
    EXPECT_EQ(forms.Captures(), std::vector<std::string>{"page 1 params"});
}

// An unknown task id counts as handled, with answer 1, though the sink is asked nothing. A field
// handle that matches nothing is answered with 0.
TEST_F(WapScriptActionTest, UnknownTasksAreSwallowedAndUnknownFieldsAreNot)
{
    EXPECT_TRUE(Run(u"ext:script:cardmain:task9").empty());
    EXPECT_TRUE(Run(u"ext:script:clientaction:999", 0).empty());
}

// Without setvars the task is a plain back command. With them it loads the referrer as a new
// request, so that the page is built with the stored values. With no referrer to load, it falls
// back to the back command.
TEST_F(WapScriptActionTest, PrevGoesBackOrLoadsTheReferrerWithItsVariables)
{
    auto* back = new MWAPPrevTask(u"back");
    auto* store = new MWAPPrevTask(u"store");
    store->GetSetVars().Add(u"step", u"2");
    action->AddTask(back);
    action->AddTask(store);
    sink.AnswerCommand(WindowCommand::kBack, 1);
    EXPECT_EQ(Run(u"back"),
              std::vector<std::string>{RecordingUINotify::SendCommandLine(WindowCommand::kBack, 0)});
    // A task without setvars must not leave an empty session behind.
    EXPECT_EQ(Variables(kPageUrl), "(none)");
    EXPECT_EQ(Run(u"store"), std::vector<std::string>{"PostToWindow http://127.0.0.1:8080/wml/index.wml"});
    EXPECT_EQ(Variables(kPageUrl), "step=2");
    page->GetRequest().referrer.Empty();
    EXPECT_EQ(Run(u"store"),
              std::vector<std::string>{RecordingUINotify::SendCommandLine(WindowCommand::kBack, 0)});
}

// A refresh stores its setvars and asks for the page's own address again, with its task id in the
// request. That id tells the rebuilt page that it was not entered forward. If onenterforward ran
// after a refresh, this card would leave for the welcome page at once.
TEST_F(WapScriptActionTest, RefreshAsksForThePageAgainWithoutEnteringItForward)
{
    auto* refresh = new MWAPRefreshTask(u"ext:script:cardmain:task1");
    refresh->GetSetVars().Add(u"n", u"1");
    action->AddTask(refresh);
    action->AddTask(GoTask(u"ext:script:cardmain:task0", u"http://127.0.0.1:8080/welcome"));
    action->SetEvent(u"onenterforward", u"ext:script:cardmain:task0");
    Run(u"ext:script:cardmain:task1");
    ASSERT_EQ(Posted().size(), 1u);
    // A copy, because Posted() returns a temporary list and its marks move on below.
    MPageRequest again = Posted()[0];
    EXPECT_EQ(Utf8(again.url), Utf8(CString(kPageUrl)));
    EXPECT_EQ(Utf8(again.refreshTaskId), "ext:script:cardmain:task1");
    EXPECT_EQ(Variables(kPageUrl), "n=1");

    // The page the refresh built: its onenterforward goes without running.
    page->GetRequest() = again;
    ClearSink();
    // The first tick still answers 1, since it uses up the event; the second finds nothing to do
    // and answers 0.
    EXPECT_EQ(action->OnEvent(1000, &sink), 1);
    EXPECT_EQ(action->OnEvent(1000, &sink), 0);
    EXPECT_TRUE(Calls().empty());
}

// The event's text is looked up as a task id first, then taken as a full address, which goes to
// the sink as "ext:go:auto:". Anything else is dropped. In each row the first tick uses the event
// up, even if it asks for nothing.
TEST_F(WapScriptActionTest, EnterForwardRunsOnceOnTheFirstTick)
{
    const struct
    {
        const char16_t* event;
        const char* call; // what the first tick asks, "" for nothing
    } rows[] = {
        {u"go", "PostToWindow http://127.0.0.1:8080/welcome automatic"},
        {u"http://127.0.0.1:8080/plain", "ExecuteUrl ext:go:auto:http://127.0.0.1:8080/plain"},
        {u"refresh", ""},                   // a refresh on entering would load the page for ever
        {u"next.wml", ""},                  // neither a task nor an address of its own
        {u"ext:script:goto:http://x/", ""}, // not run as a command
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.event)));
        action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
        action->AddTask(GoTask(u"go", u"http://127.0.0.1:8080/welcome"));
        action->AddTask(new MWAPRefreshTask(u"refresh"));
        // In capitals here and in small letters elsewhere: the name's case does not matter.
        action->SetEvent(u"ONENTERFORWARD", row.event);
        ClearSink();
        EXPECT_EQ(action->OnEvent(1000, &sink), 1);
        // Hides the fixture's counter of the same name. It is a copy, so its size can be compared
        // with the log after the second tick.
        const std::vector<std::string> calls = Calls();
        EXPECT_EQ(calls.empty() ? "" : calls[0], row.call);
        EXPECT_EQ(calls.size(), *row.call ? 1u : 0u);
        EXPECT_EQ(action->OnEvent(1000, &sink), 0);
        EXPECT_EQ(Calls().size(), calls.size());
    }
}

// The value is in tenths of a second and a tick is 1000 ms, so 30 is due after 3000 ms, on tick 3.
// Short and negative values fire on tick 2, not on the first. The largest int must stay far off:
// multiplied by 100 in 32 bits it would wrap to -100 and fire as early as the -1 row.
TEST_F(WapScriptActionTest, TheTimerFiresOnceAfterItsTime)
{
    const struct
    {
        int value; // tenths of a second
        const char16_t* ontimer;
        int tick; // the tick that fires it, 0 for none within 10
        const char* call;
    } rows[] = {
        {30, u"http://127.0.0.1:8080/next", 3, "ExecuteUrl ext:go:auto:http://127.0.0.1:8080/next"},
        {5, u"http://127.0.0.1:8080/next", 2, "ExecuteUrl ext:go:auto:http://127.0.0.1:8080/next"},
        {-1, u"http://127.0.0.1:8080/next", 2, "ExecuteUrl ext:go:auto:http://127.0.0.1:8080/next"},
        {2147483647, u"http://127.0.0.1:8080/next", 0, ""},
        {40, u"go", 4, "PostToWindow http://127.0.0.1:8080/welcome automatic"},
        {20, u"next.wml", 0, ""}, // stays, and nothing happens
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.value) + " " + Utf8(CString(row.ontimer)));
        action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
        action->AddTask(GoTask(u"go", u"http://127.0.0.1:8080/welcome"));
        action->SetEvent(u"ontimer", row.ontimer);
        action->SetTimer(u"t", row.value);
        ClearSink();
        EXPECT_EQ(TicksUntilCalled(10), row.tick);
        // Read before the next TicksUntilCalled, which moves the marks past these calls.
        const std::vector<std::string> calls = Calls();
        EXPECT_EQ(calls, row.tick ? std::vector<std::string>{row.call} : std::vector<std::string>{});
        // Ten more ticks with no call show that the timer does not start over, and that the
        // largest value is still waiting after twenty.
        EXPECT_EQ(TicksUntilCalled(10), 0); // once
    }
}

// Each address becomes one of two hand-off texts, whatever the case of its scheme. A call is
// "ext:tel/" and the number. A message is "ext:sms/", the body, "|" and the number, so without a
// body the "|" comes first. A task the user runs is handed off directly; the same task started by
// an event first puts a yes/no question, and only a yes lets the hand-off through.
TEST_F(WapScriptActionTest, CallsAndMessagesWithoutTheUserAskFirst)
{
    const struct
    {
        const char16_t* href;
        const char* handOff;
    } handOffs[] = {
        {u"wtai://wp/mc;5551234", "ExecuteUrl ext:tel/5551234"},
        {u"TEL:5551234", "ExecuteUrl ext:tel/5551234"},
        {u"sms:+79001234567?body=hello", "ExecuteUrl ext:sms/hello|+79001234567"},
        {u"smsto:5551234", "ExecuteUrl ext:sms/|5551234"},
        {u"ext:tel/5551234", "ExecuteUrl ext:tel/5551234"},
        {u"ext:sms/hello|5551234", "ExecuteUrl ext:sms/hello|5551234"},
    };
    // Only the start of the question, up to its message, is compared, so the rows can share it
    // whatever the message says.
    const std::string question =
        "ExecuteUrl ext:dlg:yesno:?title=%d0%a1%d0%b2%d0%b5%d0%b4%d0%b5%d0%bd%d0%b8%d1%8f"
        "&msg=";
    for (const auto& row : handOffs)
    {
        SCOPED_TRACE(Utf8(CString(row.href)));
        // Activated by the user: handed off at once.
        action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
        action->AddTask(GoTask(u"call", row.href));
        EXPECT_EQ(Run(u"call"), std::vector<std::string>{row.handOff});

        // On entering the card or on its timer: only after a yes.
        for (const LRESULT answer : {DialogAnswer::kNo, DialogAnswer::kYes})
        {
            for (const char16_t* event : {u"onenterforward", u"ontimer"})
            {
                SCOPED_TRACE(Utf8(CString(event)) + (answer == DialogAnswer::kYes ? " yes" : " no"));
                action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
                action->AddTask(GoTask(u"call", row.href));
                action->SetEvent(event, u"call");
                action->SetTimer(u"t", 1);
                // The sink gives this as its answer to ExecuteUrl, the call by which the question
                // is put.
                sink.m_urlAnswer = answer;
                ClearSink();
                // The third letter tells the events apart: "onenterforward" has an "e" there and
                // runs on tick 1, "ontimer" has a "t", and its timer of one tenth fires on tick 2.
                EXPECT_EQ(TicksUntilCalled(3), event[2] == u'e' ? 1 : 2);
                const std::vector<std::string> calls = Calls();
                // After a no the question is the only call; after a yes the hand-off follows it in
                // the same tick.
                ASSERT_EQ(calls.size(), answer == DialogAnswer::kYes ? 2u : 1u);
                EXPECT_EQ(calls[0].substr(0, question.size()), question);
                if (answer == DialogAnswer::kYes)
                {
                    EXPECT_EQ(calls[1], row.handOff);
                }
            }
        }
        // The loops leave a dialog answer in the sink; the next row's user-run task starts from 1
        // again.
        sink.m_urlAnswer = 1;
    }
}

// Tries each address in two ways, as a go task, which posts a request, and as a goto text, which
// calls the sink. Both must follow the same rule. "ext:quit" is refused in mode 2 and opens in
// mode 1, so the page's mode decides and not the text alone. The https row differs from the page
// in scheme and port and is still allowed.
TEST_F(WapScriptActionTest, AnOriginServerPageOpensOnlyWhatItsLinksMay)
{
    const struct
    {
        int mode;
        const char16_t* href;
        bool opens;
    } rows[] = {
        {2, u"file:///etc/passwd", false},
        {2, u"ext:quit", false},
        {2, u"javascript:alert(1)", false},
        {2, u"https://127.0.0.1:8443/secure", true},
        {1, u"ext:quit", true}, // the proxy road's pages run every text
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.href)));
        page->GetRequest().mode = row.mode;
        // Clears the status a refused row left behind; otherwise the check below would find it in
        // a row that opens.
        sink.SetText(u"");
        action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
        action->AddTask(GoTask(u"go", row.href));
        Run(u"go");
        EXPECT_EQ(Posted().size(), row.opens ? 1u : 0u);
        Run(CString(u"ext:script:goto:") + row.href);
        EXPECT_EQ(Calls().size(), row.opens ? 1u : 0u);
        CString status;
        sink.GetStatus(status, nullptr);
        // Compares two truths, so it fails both when a refusal shows no status and when an address
        // that opens shows one.
        EXPECT_EQ(status == kRefusedCommandStatus, !row.opens);
    }
}

// The field's "a b" is percent-encoded into the query as "a%20b", and "$lang:e" gives "ru". The
// unknown "$(none)" stays as written, unlike in a postfield, where it would become empty. The part
// after "#" is kept at the end.
TEST_F(WapScriptActionTest, GotoTakesItsParametersFromThePageFields)
{
    Field(u"user").SetValue(u"a b");
    EXPECT_EQ(Run(u"ext:script:goto:http://127.0.0.1:8080/a?u=$(user)&l=$lang:e&n=$(none)&k=1#top"),
              std::vector<std::string>{
                  "ExecuteUrl ext:go:local:http://127.0.0.1:8080/a?u=a%20b&l=ru&n=$(none)&k=1#top"});
    // Four is the number of query parameters: u, l, n and k.
    EXPECT_EQ(forms.Captures(), std::vector<std::string>{"page 4 params"});
}

// Any field's handle submits the form around it: here the button, a text input and a hidden field
// are used in turn. The form decides the road, a get as an "ext:go:local:" text and a post as a
// posted request.
TEST_F(WapScriptActionTest, FormsSubmitTheirFields)
{
    // A get form opens its address with the query of its checked fields (text fields always are; buttons
    // and check boxes left alone are not), a field without name or id left out.
    Field(u"go").MarkActivated();
    EXPECT_EQ(Run(ClientAction(u"go")),
              std::vector<std::string>{"ExecuteUrl ext:go:local:http://127.0.0.1:8080/find?q=a%26b"});
    // Submitting uses up the mark set above, so it can't count again in the next submit.
    EXPECT_FALSE(Field(u"go").HasActivation());
    Field(u"all").SetChecked(true);
    // The box just checked joins the query after q, in page order.
    EXPECT_EQ(Run(ClientAction(u"q")),
              std::vector<std::string>{"ExecuteUrl ext:go:local:http://127.0.0.1:8080/find?q=a%26b&all=yes"});

    // A post form goes as a request: a field without a name by its id, a multiple select by each chosen
    // option and no other, a chosen file as a file part.
    Run(ClientAction(u"token"));
    ASSERT_EQ(Posted().size(), 1u);
    // Size appears twice, for s and l, and m is absent. The file field is not among the
    // parameters, and with nothing chosen it makes no file part either.
    EXPECT_EQ(Params(Posted()[0].params), "note=by id&size=s&size=l&token=t1");
    EXPECT_EQ(Posted()[0].fileParts.GetCount(), 0);
    // The cast holds because the page made this field with AddFileField; for another kind of field
    // it would be undefined.
    static_cast<MFileEditControl*>(Field(u"photo").GetOwner())->SetChosenPath(u"\\My Documents\\a.gif");
    Run(ClientAction(u"token"));
    ASSERT_EQ(Posted().size(), 1u);
    const MPageRequest post = Posted()[0];
    EXPECT_EQ(Params(post.fileParts), "photo=\\My Documents\\a.gif");
    EXPECT_EQ(Utf8(post.method), "post");
    EXPECT_EQ(Utf8(post.encodingType), "multipart/form-data");
    EXPECT_EQ(Utf8(post.formCharset), "utf-8");
    EXPECT_EQ(post.flags[MPageRequest::kFlagExpiry], 1);

    const std::string find = "form http://127.0.0.1:8080/find on \"http://127.0.0.1:8080/wml/deck.wml\"";
    const std::string send = "form http://127.0.0.1:8080/send on \"http://127.0.0.1:8080/wml/deck.wml\"";
    // One capture for each of the four submits, in the order they ran, with the form's address and
    // the page's.
    EXPECT_EQ(forms.Captures(), (std::vector<std::string>{find, find, send, send}));
}

// A password's value in an address would end up wherever the address is recorded. The request is
// therefore marked when a reference to a password input goes into the query, through a postfield
// or in the href itself, and its recorded address is cut before the "?". A get with only the name
// stays unmarked and is recorded in full.
TEST_F(WapScriptActionTest, AGoTaskSentByGetIsMarkedWhenItCarriesAPasswordInput)
{
    // The action from SetUp belongs to the earlier page, so each row makes a new one before it
    // runs anything.
    page = Build(240,
                 [](MTypeSet& t)
                 {
                     t.AddEditControl(u"name", u"alice", u"", 1, -1, false, -1);
                     // The true makes this a password input; the field above has false there and
                     // is an ordinary one.
                     t.AddEditControl(u"pw", u"s3cret", u"", 1, -1, true, -1);
                 });
    page->GetRequest().url = kPageUrl;
    page->GetRequest().mode = MPageRequest::kModeDirect;
    const struct
    {
        const char16_t* method;
        const char16_t* href;
        const char16_t* postfield;
        int marked;
    } rows[] = {
        {u"get", u"http://127.0.0.1:8080/in", u"$(pw)", 1},
        {u"", u"http://127.0.0.1:8080/in", u"$pw:escape", 1},
        {u"get", u"http://127.0.0.1:8080/in?p=$(pw)", u"$(name)", 1},
        {u"get", u"http://127.0.0.1:8080/in", u"$(name)", 0},
        {u"post", u"http://127.0.0.1:8080/in", u"$(pw)", 0}, // the password goes in the body
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.href)) + " " + Utf8(CString(row.postfield)));
        MWAPGoTask* task = GoTask(u"ext:script:cardmain:task0", row.href, row.method);
        task->GetPostFields().Add(u"p", row.postfield);
        action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
        action->AddTask(task);
        Run(u"ext:script:cardmain:task0");
        ASSERT_EQ(Posted().size(), 1u);
        EXPECT_EQ(Posted()[0].secretQuery, row.marked);
        EXPECT_EQ(Utf8(Posted()[0].GetRecordedUrl()),
                  row.marked ? "http://127.0.0.1:8080/in" : Utf8(Posted()[0].url));
    }
}

// An ordinary get form goes to the sink as an "ext:go:local:" text, which has no place for a mark.
// With a password field it is posted as a request instead, still a get: the fields are in the
// address, and both the method and the parameters are empty.
TEST_F(WapScriptActionTest, AGetFormWithAPasswordGoesMarkedSoThatItsQueryIsNeverRecorded)
{
    page = Build(240,
                 [](MTypeSet& t)
                 {
                     t.BeginForm(u"http://127.0.0.1:8080/login", false, u"", u"");
                     t.AddEditControl(u"user", u"alice", u"", 1, -1, false, -1);
                     t.AddEditControl(u"pass", u"s3 cret", u"", 1, -1, true, -1);
                     t.EndForm();
                 });
    page->GetRequest().url = kPageUrl;
    page->GetRequest().mode = MPageRequest::kModeDirect;
    action = std::make_unique<MWapScriptAction>(page.get(), &sink, sessions);
    const std::string address = "http://127.0.0.1:8080/login?user=alice&pass=s3%20cret";
    EXPECT_EQ(Run(ClientAction(u"pass")), std::vector<std::string>{"PostToWindow " + address});
    ASSERT_EQ(Posted().size(), 1u);
    const MPageRequest marked = Posted()[0];
    EXPECT_EQ(marked.secretQuery, 1);
    // The whole query goes, the harmless user name included, not just the password's part.
    EXPECT_EQ(Utf8(marked.GetRecordedUrl()), "http://127.0.0.1:8080/login");
    EXPECT_EQ(marked.mode, MPageRequest::kModeDirect);
    EXPECT_EQ(marked.params.GetCount(), 0);
    EXPECT_EQ(Utf8(marked.method), "");
    // The visit still enters the history; it is the recorded address that is shortened.
    EXPECT_EQ(marked.flags[MPageRequest::kFlagRecordInHistory], 1);
    EXPECT_EQ(marked.flags[MPageRequest::kFlagExpiry], 1);
}

} // namespace
} // namespace tovix::test
