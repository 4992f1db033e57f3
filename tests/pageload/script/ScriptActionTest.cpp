// The script action of server pages: what the page's command texts post to the window (client actions, areas,
// forms on the proxy and the direct road, WML forms with their variable references), the composite's order
// and reload verb, and the local page action.

#include "tests/pageload/script/ScriptFixture.h"

#include "contracts/WindowCommands.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "tests/support/RecordingAutoFormMan.h"

#include <vector>

namespace tovix::test
{
namespace
{

using ScriptActionTest = ScriptFixture;

// A login form of the proxy road: text, password, two check boxes, a multiple select, a disabled field, a
// file field and a submit button.
void LoginForm(MTypeSet& t)
{
    // The proxy road rows expect these values back in the order the controls are added here, so
    // moving a line changes every expected request built from this form.
    t.BeginForm(u"http://127.0.0.1/login", true, u"multipart/form-data", u"utf-8");
    t.AddEditControl(u"user", u"bob", CString(), 1, 20, false, 10);
    t.AddEditControl(u"pw", u"secret", CString(), 1, 20, true, 10);
    // The fourth argument is the checked state: "keep" starts unchecked and never appears as
    // keep=1 in a request, while "news" starts checked and gives news=yes. In the same way only
    // options A and C of "tags" are selected, which gives tags=a tags=c.
    t.AddCheckControl(u"keep", u"1", CString(), false, MHtmlControl::kCheckBox);
    t.AddCheckControl(u"news", u"yes", CString(), true, MHtmlControl::kCheckBox);
    t.BeginSelect(u"tags", true, CString(), false);
    t.AddSelectOption(u"A", u"a", CString(), true);
    t.AddSelectOption(u"B", u"b", CString(), false);
    t.AddSelectOption(u"C", u"c", CString(), true);
    t.EndSelect(CString());
    // The field is added enabled like the others. A row that wants it left out sets kDisabled
    // itself, and the rows that do not expect off=gone among the values.
    t.AddEditControl(u"off", u"gone", CString(), 1, 20, false, 10);
    t.AddFileField(u"photo", CString(), CString(), -1);
    t.AddButton(u"go", u"Войти", CString(), MHtmlControl::kSubmit);
    t.EndForm();
}

// The path goes to the edit control that owns the field, because only a path set there counts as
// chosen by the user; a field value holding a path does not. The cast is unchecked, so the name
// must be that of a field made by AddFileField.
void ChooseFile(MQZPage& page, const char16_t* name, const char16_t* path)
{
    static_cast<MFileEditControl*>(Field(page, name).GetOwner())->SetChosenPath(path);
}

// Each row builds a page, puts its controls in a state, and runs one command text or lets a button
// send its own. The request handed to the window is then compared as the single line
// DescribeRequest makes of it, so a part missing from the string is also asserted to be empty.
TEST_F(ScriptActionTest, VerbsPostTheRequestsOfThePage)
{
    struct Row
    {
        const char* name;
        ScriptFixture::Steps build;
        // The mode the page itself was loaded with. The request may carry another one: the paid
        // page rows start with 1 and expect mode 6.
        int mode;
        // Sets the page's state and answers the text to run; empty when a control of the page sent its own.
        std::function<CString(MQZPage&, IUINotify&)> prepare;
        std::vector<std::string> posted;
        // What the form store was given. Only rows that send a form expect an entry; a client
        // action outside forms leaves it empty.
        std::vector<std::string> captured;
    };
    // A page without controls, for the texts that need no field: the area names its own target,
    // and handle 999 must find nothing.
    const auto nothing = [](MTypeSet&) {};
    const std::vector<Row> rows = {
        {"an area asks for its click at the page's own address",
         nothing,
         1,
         [](MQZPage&, IUINotify&) { return CString(u"ext:script:area:map1"); },
         {"mode 1 http://127.0.0.1/page expiry 0 | clientAction=map1.click"},
         {}},
        {"a form of the proxy road with its values, chosen file and the button's click",
         LoginForm,
         1,
         [](MQZPage& page, IUINotify& window)
         {
             // The field is disabled and also marked as activated, to show that the flag wins:
             // neither off=gone nor a click of "off" is in the expected request.
             Field(page, u"off").AddFlags(MHtmlControl::kDisabled);
             Field(page, u"off").MarkActivated();
             ChooseFile(page, u"photo", u"\\My Documents\\photo.jpg");
             // The button sends its own text while prepare is still running, through the onUrl
             // handler set by the loop. The empty answer keeps the loop from running a second
             // text, which would post twice.
             Field(page, u"go").GetOwner()->Activate(&window);
             return CString();
         },
         {"mode 1 post http://127.0.0.1/login [multipart/form-data utf-8] expiry 1 | user=bob pw=secret "
          "news=yes tags=a tags=c go=Войти clientAction=go.click | files photo=\\My Documents\\photo.jpg | "
          "names photo | view go 0"},
         {"form http://127.0.0.1/login on \"http://127.0.0.1/page\""}},
        {"an unchecked check box sends only its click, an edited field its blur",
         LoginForm,
         1,
         [](MQZPage& page, IUINotify&)
         {
             // A click or blur is placed right after its own field's value. "user" is edited, so
             // clientAction=user.blur follows user=bob; "keep" is unchecked and has no value, so
             // its click stands alone between pw and news. The view part names "keep" because the
             // text was made from it.
             Field(page, u"keep").MarkActivated();
             Field(page, u"user").MarkEdited();
             return ClientAction(Field(page, u"keep"));
         },
         {"mode 1 post http://127.0.0.1/login [multipart/form-data utf-8] expiry 1 | user=bob "
          "clientAction=user.blur pw=secret clientAction=keep.click news=yes tags=a tags=c off=gone | view "
          "keep 0"},
         {"form http://127.0.0.1/login on \"http://127.0.0.1/page\""}},
        {"a paid page's form goes on the direct road with its values only",
         [](MTypeSet& t)
         {
             // The meta name alone moves the form to the direct road; the row's page mode stays 1.
             // It has to be checked before the form is sent, as the request's mode depends on it.
             CString meta = u"pay_wap_url";
             t.CheckMetaName(meta);
             LoginForm(t);
         },
         1,
         [](MQZPage& page, IUINotify& window)
         {
             // A file is chosen although none is expected: on the direct road the request carries
             // no files, no names, no clientAction and no view part, just the values with the
             // button's own last.
             ChooseFile(page, u"photo", u"\\My Documents\\photo.jpg");
             Field(page, u"go").GetOwner()->Activate(&window);
             return CString();
         },
         {"mode 6 post http://127.0.0.1/login [multipart/form-data utf-8] expiry 1 | user=bob pw=secret "
          "news=yes tags=a tags=c off=gone go=Войти"},
         {"form http://127.0.0.1/login on \"http://127.0.0.1/page\""}},
        {"a paid page's form leaves its disabled field out, as the proxy road does",
         [](MTypeSet& t)
         {
             CString meta = u"pay_wap_url";
             t.CheckMetaName(meta);
             LoginForm(t);
         },
         1,
         [](MQZPage& page, IUINotify& window)
         {
             // The flag is the one thing that matters against the row before: off=gone disappears
             // from between tags=c and go, and the other values stay as they were.
             Field(page, u"off").AddFlags(MHtmlControl::kDisabled);
             Field(page, u"go").GetOwner()->Activate(&window);
             return CString();
         },
         {"mode 6 post http://127.0.0.1/login [multipart/form-data utf-8] expiry 1 | user=bob pw=secret "
          "news=yes tags=a tags=c go=Войти"},
         {"form http://127.0.0.1/login on \"http://127.0.0.1/page\""}},
        {"an edited field outside forms sends its blur",
         [](MTypeSet& t) { t.AddEditControl(u"q", u"news", CString(), 1, 20, false, 10); },
         1,
         [](MQZPage& page, IUINotify&)
         {
             // Without a form there is no address to send to, so the request goes to the page's
             // own URL with expiry 0. The field's value "news" is not sent, only its blur.
             Field(page, u"q").MarkEdited();
             return ClientAction(Field(page, u"q"));
         },
         {"mode 1 http://127.0.0.1/page expiry 0 | clientAction=q.blur | view q 0"},
         {}},
        {"a select outside forms sends its click and its option count",
         [](MTypeSet& t)
         {
             // Three options are added so that the number in the view part can be told from the 0
             // that text fields and buttons give: the row expects "view city 3".
             t.BeginSelect(u"city", false, CString(), true);
             t.AddSelectOption(u"Москва", u"msk", CString(), true);
             t.AddSelectOption(u"Тверь", u"tver", CString(), false);
             t.AddSelectOption(u"Псков", u"pskov", CString(), false);
             t.EndSelect(CString());
         },
         1,
         [](MQZPage& page, IUINotify&)
         {
             Field(page, u"city").MarkActivated();
             return ClientAction(Field(page, u"city"));
         },
         {"mode 1 http://127.0.0.1/page expiry 0 | clientAction=city.click | view city 3"},
         {}},
        {"a path that came with the page is never uploaded",
         [](MTypeSet& t)
         {
             t.BeginForm(u"http://127.0.0.1/up", true, u"multipart/form-data", CString());
             t.AddHiddenField(u"doc", u"\\Windows\\secret.txt", CString());
             t.AddButton(u"send", u"OK", CString(), MHtmlControl::kSubmit);
             t.EndForm();
         },
         1,
         [](MQZPage& page, IUINotify& window)
         {
             // Changing the type turns a hidden field that arrived with a value into a file field
             // nobody chose a file for. The expected request does not mention "doc" at all,
             // neither as a value nor as a file nor as a name.
             Field(page, u"doc").SetType(MHtmlControl::kFile);
             Field(page, u"send").GetOwner()->Activate(&window);
             return CString();
         },
         {"mode 1 post http://127.0.0.1/up [multipart/form-data ] expiry 1 | send=OK clientAction=send.click "
          "| "
          "view send 0"},
         {"form http://127.0.0.1/up on \"http://127.0.0.1/page\""}},
        {"a field outside forms that nobody touched sends nothing",
         [](MTypeSet& t) { t.AddEditControl(u"q", u"news", CString(), 1, 20, false, 10); },
         1,
         [](MQZPage& page, IUINotify&) { return ClientAction(Field(page, u"q")); },
         {},
         {}},
        {"a handle the page does not have sends nothing",
         nothing,
         1,
         [](MQZPage&, IUINotify&) { return CString(u"ext:script:clientaction:999"); },
         {},
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RecordingUINotify window;
        // Window and store are made anew for each row, so a request or capture left by one row
        // cannot satisfy the next.
        RecordingAutoFormMan store;
        PagePtr page = BuildPage(row.build, row.mode);
        // The handler must be in place before prepare runs, because activating a button calls it
        // from there. It holds references to this row's page and window, so it is good only until
        // the next row replaces it.
        onUrl = [&](LPCWSTR text, LPARAM)
        { return LRESULT{page->GetScriptAction()->Execute(text, &window)}; };
        const CString text = row.prepare(*page, window);
        if (!text.IsEmpty())
        {
            // The answer is 1 even for the rows that post nothing, such as the untouched field and
            // handle 999. It says that the text was taken by the action, not that a request went
            // out.
            EXPECT_EQ(page->GetScriptAction()->Execute(text, &window), 1);
        }
        EXPECT_EQ(PostedRequests(window), row.posted);
        EXPECT_EQ(store.Captures(), row.captured);
    }
}

// A WML card's page: the fields "user" (bob), "pw" (a password), "m" (a multiple select with a valueless
// option) outside the form, and the form with the postfields.
void WmlPage(MTypeSet& t, const std::vector<std::pair<const char16_t*, const char16_t*>>& postfields,
             bool post)
{
    // These fields stay outside the form so that its postfields can refer to them by name without
    // the form sending them itself.
    t.AddEditControl(u"user", u"bob", CString(), 1, 20, false, 10);
    t.AddEditControl(u"pw", u"secret", CString(), 1, 20, true, 10);
    // Both options have values here and only A is selected, so $(m) gives "a". The option without
    // a value is added later by the test that needs it.
    t.BeginSelect(u"m", true, CString(), false);
    t.AddSelectOption(u"A", u"a", CString(), true);
    t.AddSelectOption(u"B", u"b", CString(), false);
    t.EndSelect(CString());
    t.BeginForm(u"http://127.0.0.1/w", post, CString(), CString());
    // The references are stored unresolved, as plain hidden values; they are replaced when the
    // form is sent, not while the page is built.
    for (const auto& [name, value] : postfields)
        t.AddHiddenField(name, value, CString());
    t.EndForm();
}

// The first form of the page's resources.
MHtmlForm* FirstForm(MQZPage& page)
{
    // The index carries the search position from one call to the next, and starting at -1 puts the
    // first resource within reach.
    int index = -1;
    MResource* form = page.NextResourceOfType(index, 2, true);
    // A form without an address is passed over, since the wanted one is the form with an action.
    // The result is null when no such form is left.
    while (form && static_cast<MHtmlForm*>(form)->GetAction().IsEmpty())
        form = page.NextResourceOfType(index, 2, true);
    return static_cast<MHtmlForm*>(form);
}

TEST_F(ScriptActionTest, PostfieldsTakeTheirReferencesFromThePage)
{
    struct Row
    {
        const char16_t* value;
        const char* expected; // nullptr: nothing added
        // The answer AddPostField should give: true as soon as one of the references took its text
        // from a password field, even when others did not, as in "bob:secret".
        bool password;
    };
    // An unknown name such as $(x) is replaced by nothing, so "a$(x)b" becomes "ab". A reference
    // without brackets ends at the first space, so "$user and more" becomes "bob and more". Text
    // around a reference is kept as it is.
    const Row rows[] = {
        {u"$(user)", "bob", false},
        {u"a$(x)b", "ab", false},
        {u"$user and more", "bob and more", false},
        {u"<$(m)>", "<a>", false},
        {u"$(user):$(pw)", "bob:secret", true},
        {u"$(pw)!", "secret!", true},
        {u"plain", "plain", false},
    };
    PagePtr page = BuildPage([](MTypeSet& t) { WmlPage(t, {}, true); });
    MHtmlSelect& select = static_cast<MHtmlSelect&>(Field(*page, u"m"));
    MQZScriptAction& action = ActionOf(*page);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.value)));
        NameValueList list;
        // The last argument is the field the value belongs to; null means that no field is barred
        // from filling a reference.
        EXPECT_EQ(action.AddPostField(list, u"f", row.value, nullptr), row.password);
        // The check has to stop the test here, because the next line reads entry 0 of the list.
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(Utf8(list.GetAt(0).value), row.expected);
    }
    // A multiple select gives every selected value, an option without one its index.
    select.AddOption(u"C", CString(), CString(), true);
    select.SelectOption(-1);
    // One byte for each option, in order: A on, B off, C on. The values are joined with a
    // semicolon, and C, which has no value, appears by its text, giving "a;C". The temporary
    // vector lives until the call returns, so its data is valid throughout.
    select.SetSelection(std::vector<BYTE>{1, 0, 1}.data(), 3);
    NameValueList list;
    action.AddPostField(list, u"f", u"$(m)", nullptr);
    EXPECT_EQ(Utf8(list.GetAt(0).value), "a;C");
    // A field never fills its own reference; a value without a reference needs a name.
    NameValueList own;
    // Passing the field itself as owner makes $(user) come out empty although the field holds
    // "bob"; the entry is still added. The nameless value after it adds nothing, which is why the
    // count stays at 1.
    action.AddPostField(own, u"user", u"$(user)", &Field(*page, u"user"));
    action.AddPostField(own, CString(), u"plain", nullptr);
    ASSERT_EQ(own.GetCount(), 1);
    EXPECT_EQ(Utf8(own.GetAt(0).value), "");
}

// The road depends on the page's mode, the form's own method and whether a password was
// referenced. Mode 1 posts in every case; mode 2 posts a posting form, posts an address marked
// secret when it holds a password, and otherwise has the window open the address.
TEST_F(ScriptActionTest, WmlFormsPostOrOpenTheirAddress)
{
    struct Row
    {
        const char* name;
        int pageMode;
        bool post;
        std::vector<std::string> posted;
        std::vector<std::string> opened;
        // An empty list has a second use: it also selects the form without the password postfield
        // when the page is built.
        std::vector<std::string> captured;
    };
    const std::vector<Row> rows = {
        {"a server page posts the form",
         1,
         false,
         {"mode 1 get http://127.0.0.1/w expiry 0 | login=bob key=secret"},
         {},
         {"page 2 params"}},
        {"a direct page posts a posting form",
         2,
         true,
         {"mode 2 post http://127.0.0.1/w expiry 0 | login=bob key=secret"},
         {},
         {"page 2 params"}},
        {"a direct page posts the address of a form that does not post and sends a password, marked",
         2,
         false,
         {"mode 2 http://127.0.0.1/w?login=bob&key=secret expiry 1 secret query"},
         {},
         {"page 2 params"}},
        {"a direct page opens the address of a form that does not post",
         2,
         false,
         {},
         {"ExecuteUrl ext:a:http://127.0.0.1/w?login=bob"},
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RecordingUINotify window;
        RecordingAutoFormMan store;
        PagePtr page = BuildPage(
            [&](MTypeSet& t)
            {
                // Only the row that expects no capture gets the form with the login alone. The
                // others add "key", whose $(pw) pulls in the password, so a new row without
                // captures would also be a row without a password.
                if (row.captured.empty())
                    WmlPage(t, {{u"login", u"$(user)"}}, row.post);
                else
                    WmlPage(t, {{u"login", u"$(user)"}, {u"key", u"$(pw)"}}, row.post);
            },
            row.pageMode);
        CString handle;
        // The verb finds its form by handle, so the text must end with the handle of this very
        // page's form and cannot be a constant in the rows.
        FirstForm(*page)->GetHandleName(handle);
        EXPECT_EQ(page->GetScriptAction()->Execute(u"ext:script:wml:" + handle, &window), 1);
        EXPECT_EQ(PostedRequests(window), row.posted);
        std::vector<std::string> opened;
        // Only calls that begin with ExecuteUrl count as opened; posted requests are compared on
        // their own above.
        for (const std::string& call : window.Calls())
            if (call.rfind("ExecuteUrl", 0) == 0)
                opened.push_back(call);
        EXPECT_EQ(opened, row.opened);
        EXPECT_EQ(store.Captures(), row.captured);
    }
}

// A child action that records what reaches it and answers as the test says.
class RecordingChild : public IScriptAction
{
public:
    // The journal is kept by reference so that several children write into one list and their
    // order can be compared. It must outlive every call made to the child.
    RecordingChild(std::vector<std::string>& journal, const char* name, int answer)
        : m_journal(journal), m_name(name), m_answer(answer)
    {
    }
    int DoUrl(LPCWSTR text, IUINotify*) override
    {
        // The call is recorded before the answer is given, so the journal also shows children that
        // declined. An answer of -1 passes the text on; 0 or more ends the search.
        m_journal.push_back(m_name + " url " + Utf8(CString(text)));
        return m_answer;
    }
    int DoCommand(UINT command, UINT_PTR, IUINotify*) override
    {
        m_journal.push_back(m_name + " command " + std::to_string(command));
        return m_answer;
    }
    int DoEvent(int event, IUINotify*) override
    {
        m_journal.push_back(m_name + " event " + std::to_string(event));
        return m_answer;
    }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
    int m_answer;
};

TEST_F(ScriptActionTest, ThePageActionTriesItsOwnVerbsThenItsChildren)
{
    // Declared before the page, so it is destroyed after the page and the children that write into
    // it.
    std::vector<std::string> journal;
    PagePtr page = BuildPage([](MTypeSet&) {});
    IScriptAction& action = *page->GetScriptAction();
    // The three answers differ on purpose: -1 declines, 0 stops the search although it is not a
    // positive number, and 5 would show in the result if the third child were asked for a text or
    // command.
    action.AddChild(std::make_unique<RecordingChild>(journal, "first", -1));
    action.AddChild(std::make_unique<RecordingChild>(journal, "second", 0));
    action.AddChild(std::make_unique<RecordingChild>(journal, "third", 5));
    RecordingUINotify window;

    EXPECT_EQ(action.Execute(u"ext:script:area:a", &window), 1); // its own verb: no child sees it
    EXPECT_EQ(action.Execute(u"ext:page:x", &window), 0);        // the second child stops the search
    // The command follows the same path as the text: first declines, second ends it with 0. The
    // journal shows 0x700 in decimal, as 1792.
    EXPECT_EQ(action.OnCommand(0x700, 0, &window), 0);
    EXPECT_EQ(action.OnEvent(1000, &window), 0); // every child, then its own answer
    // The third child has just one entry, the event. Events go to all children whatever they
    // answer, and its 5 does not become the result of OnEvent.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first url ext:page:x", "second url ext:page:x", "first command 1792",
                                        "second command 1792", "first event 1000", "second event 1000",
                                        "third event 1000"}));
}

TEST_F(ScriptActionTest, TheReloadVerbKeepsAndGivesBackTheViewPosition)
{
    struct Row
    {
        const char16_t* text;
        int scrollAfter; // the page's scroll once reloaded from 40, then set to 0 by the rebuild
        std::vector<UINT> modeCommands;
    };
    // The rebuild always leaves the scroll at 0, so 40 at the end can only come from popview.
    // Pushview without popview leaves it at 0, and the change then sends the redraw command; with
    // popview the same word sends none.
    const Row rows[] = {
        {u"ext:script:reload", 0, {}},
        {u"ext:script:reload:pushview:popview:change", 40, {}},
        {u"ext:script:reload:pushview:change", 0, {WindowCommand::kRedrawWithMode}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        std::vector<UINT> commands;
        // Set anew for each row because it writes into that row's list. It is installed before the
        // page is built, so commands sent while building would be seen too.
        onCommand = [&](MCommandRecord& record, LPARAM)
        {
            commands.push_back(record.command);
            return LRESULT{1};
        };
        PagePtr page = BuildPage(
            [](MTypeSet& t)
            {
                // Sixty lines exceed the 320 pixel page height once a line takes six pixels, so 40
                // is a position the page can really be scrolled to.
                for (int line = 0; line < 60; ++line)
                {
                    t.AddTextChars(u"line");
                    t.AddLineBreak();
                }
            });
        page->SetScrollY(40);
        // Only the rebuild is replaced, by the one effect that matters here, the lost scroll
        // position. The parsing of the verb and the keeping of the position are still the real
        // action's.
        struct Rebuilding : MQZ6LpPageAction
        {
            using MQZ6LpPageAction::MQZ6LpPageAction;
            void Rebuild() override { GetPage()->SetScrollY(0); }
        };
        auto made = std::make_unique<Rebuilding>(page.get());
        // The pointer is taken before the move, which leaves the unique pointer empty. The page
        // owns the action from then on and drops the one BuildPage gave it.
        Rebuilding* action = made.get();
        page->SetScriptAction(std::move(made));
        RecordingUINotify window;
        EXPECT_EQ(action->Execute(row.text, &window), 1);
        EXPECT_EQ(page->GetScrollY(), row.scrollAfter);
        EXPECT_EQ(commands, row.modeCommands);
    }
}

TEST_F(ScriptActionTest, TheLocalPageActionEmptiesThePageForItsLocalPage)
{
    PagePtr page = BuildPage([](MTypeSet& t) { t.AddTextChars(u"the server's page"); });
    MQZ6LpPageAction& action = ActionOf(*page);
    std::vector<std::string> journal;
    // The child is there to be counted: it must survive the calls that do nothing and be gone once
    // a local page takes over.
    action.AddChild(std::make_unique<RecordingChild>(journal, "child", -1));
    const std::string before = Dump(*page);

    action.Reload();                                          // nothing loaded yet: nothing happens
    EXPECT_FALSE(action.LoadLocalFile(u"ext:page:settings")); // not a local page
    EXPECT_EQ(Dump(*page), before);
    EXPECT_EQ(action.GetChildCount(), 1);

    // The text has the right form but its item is missing. The page has already been emptied when
    // the load fails, so false does not mean that the page is unchanged: children and regions are
    // gone and the new address is set.
    EXPECT_FALSE(action.LoadLocalFile(u"ext:lp:no_such_item"));
    EXPECT_EQ(action.GetChildCount(), 0);
    EXPECT_EQ(page->GetRegionCount(), 0);
    EXPECT_EQ(Utf8(page->GetRequest().GetSourceUrl()), "ext:lp:no_such_item");
    // The text is kept even though nothing was loaded.
    EXPECT_EQ(Utf8(action.GetLocalPageText()), "ext:lp:no_such_item");
}

} // namespace
} // namespace tovix::test
