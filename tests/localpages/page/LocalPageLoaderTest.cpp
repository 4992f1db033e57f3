// The local page loader: "ext:page:" texts matched against a table of page names (exact names, arguments,
// queries, pages the server provides instead, the page added without a redraw), "ext:file:" texts, the
// commands that ask for pages, and the program's own error details page built from its text.

#include "localpages/page/MQZLoaclPageLoader.h"

#include "contracts/FileChooserRequest.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/Golden.h"

namespace tovix::test
{
namespace
{

// A window that keeps the pages it is handed.
class PageKeepingWindow : public RecordingUINotify
{
public:
    // The kept references let a test describe the pages after the loader has returned.
    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        RecordingUINotify::AddPage(page);
        pages.push_back(std::move(page));
    }
    LRESULT ExecuteUrl(LPCWSTR text) override
    {
        // Kept bare, without the "ExecuteUrl " prefix of the recorded calls, so a test can parse
        // it as the favourites page would.
        lastUrl = text;
        return RecordingUINotify::ExecuteUrl(text);
    }

    CString lastUrl;

    std::vector<zentlib::RefPtr<MQZPage>> pages;
};

// A page that shows nothing and says how it was made: its name, the argument it was given, then its session.
class MadePage : public MLocalPage
{
public:
    MadePage(const char* name, const CString& argument) : m_name(name), m_argument(argument) {}
    // Texts sent to this page are not taken; the tests look only at how it was made.
    int DoUrl(LPCWSTR, IUINotify*) override { return -1; }
    void BuildPage(MTypeSet*) override {}

    std::string Describe()
    {
        // The argument is shown raw and the session decoded, so one line tells both apart:
        // "?q=%d0%bc%d0%b8%d1%80&n=2" is followed by " q=мир n=2", in the order of the session.
        std::string out = m_name + " [" + Utf8(m_argument) + "]";
        for (int index = 0; index < GetSession()->GetCount(); ++index)
            out += " " + Utf8(GetSession()->NameAt(index)) + "=" + Utf8(GetSession()->ValueAt(index));
        return out;
    }

private:
    std::string m_name;
    CString m_argument;
};

// The table needs plain function pointers, which cannot carry a name with them. As a template
// argument, the name gives each row a maker of its own.
template <const char* kName> std::unique_ptr<MLocalPage> MakeNamed(const CString& argument)
{
    return std::make_unique<MadePage>(kName, argument);
}
std::unique_ptr<MLocalPage> MakeFromCommand(UINT_PTR argument)
{
    CString text;
    // The command's argument becomes the page's text, so an argument of 5 is described as "command
    // [5]".
    text.Format(u"%d", static_cast<int>(argument));
    return std::make_unique<MadePage>("command", text);
}

// Named arrays are needed because a string literal cannot be a template argument.
constexpr char kFirst[] = "first";
constexpr char kSecond[] = "second";
constexpr char kServer[] = "server";
constexpr char kTail[] = "tail";
constexpr char kImage[] = "imgview";

// Each row holds the page's name, the text offered to the window first if there is one, the maker,
// and whether the page is added without a redraw. A null maker makes a known name behave like an
// unknown one: "later" is answered with -1.
constexpr MLocalPageName kNames[] = {
    {u"alpha", nullptr, MakeNamed<kFirst>, false},
    {u"alpha", nullptr, MakeNamed<kSecond>, false}, // the first match wins
    {u"withserver", u"ext:lp:item", MakeNamed<kServer>, false},
    {u"later", nullptr, nullptr, false},
    {u"tail", nullptr, MakeNamed<kTail>, true},
    {u"imgview", nullptr, MakeNamed<kImage>, false},
};
// The second value tells whether an argument of 0 is refused: 0x7101 refuses it and 0x7102 makes a
// page from it. A command with a null maker is answered with -1 for a non-zero argument too.
constexpr MLocalPageCommand kCommands[] = {
    {0x7101, true, MakeFromCommand},
    {0x7102, false, MakeFromCommand},
    {0x7103, false, nullptr},
};

class LocalPageLoaderTest : public LocalPageFixture
{
protected:
    // The description of every page the window was handed.
    static std::vector<std::string> Made(PageKeepingWindow& shown)
    {
        std::vector<std::string> out;
        // The cast holds only for pages made from the tables above, whose makers all return
        // MadePage. Pages of the program's own loader must not be passed here.
        for (const auto& page : shown.pages)
            out.push_back(static_cast<MadePage*>(page->GetScriptAction())->Describe());
        return out;
    }

    // Built over the test's tables, so these tests do not depend on which pages the program itself
    // offers.
    MQZLoaclPageLoader loader{kNames, kCommands};
};

TEST_F(LocalPageLoaderTest, TextsMakeThePagesOfTheirNames)
{
    struct Row
    {
        const char16_t* text;
        // 1 means that the window took the text, so the loader makes no page of its own; -1 means
        // that it refused.
        LRESULT serverAnswer; // what the window answers to a text it is asked to run
        LRESULT answer;
        std::vector<std::string> calls;
        std::vector<std::string> made;
    };
    // The usual trace of a page that is shown: it is added, then the window is redrawn. The tail
    // row expects only the first call and the answer -1, although its page was made.
    const std::vector<std::string> shown = {"AddPage", "Redraw 0 -1 0"};
    // The argument is all that follows the colon after the name, further colons included, and the
    // session comes from the part after "?". So "alpha:ok:more?x=1" gives the argument
    // "ok:more?x=1" and the single pair x=1. A picture's path is escaped into a query for imgview
    // and comes back whole, while a saved page goes to the window as a file address and counts as
    // taken even when the window answers -1.
    const Row rows[] = {
        {u"ext:page:alpha", -1, 1, shown, {"first []"}},
        {u"ext:page:alpha:?q=%d0%bc%d0%b8%d1%80&n=2",
         -1,
         1,
         shown,
         {"first [?q=%d0%bc%d0%b8%d1%80&n=2] q=мир n=2"}},
        {u"ext:page:alpha:ok", -1, 1, shown, {"first [ok]"}},
        {u"ext:page:alpha:ok:more?x=1", -1, 1, shown, {"first [ok:more?x=1] x=1"}},
        {u"ext:page:", -1, -1, {}, {}},
        {u"ext:page:Alpha", -1, -1, {}, {}},
        {u"ext:page:alpha?q=1", -1, -1, {}, {}}, // a query needs the ":" after the name
        {u"ext:page:nosuch:", -1, -1, {}, {}},
        {u"ext:page:later:", -1, -1, {}, {}},
        {u"ext:page:withserver:", 1, -1, {"ExecuteUrl ext:lp:item"}, {}},
        {u"ext:page:withserver:",
         -1,
         1,
         {"ExecuteUrl ext:lp:item", "AddPage", "Redraw 0 -1 0"},
         {"server []"}},
        {u"ext:page:tail:?a=b", -1, -1, {"AddPage"}, {"tail [?a=b] a=b"}},
        {u"ext:file:open:\\My Documents\\Photo 1.JPG",
         -1,
         1,
         shown,
         {"imgview [?path=%5cMy%20Documents%5cPhoto%201.JPG] path=\\My Documents\\Photo 1.JPG"}},
        {u"ext:file:open:\\My Documents\\saved.qzdata",
         -1,
         1,
         {"ExecuteUrl file://\\My Documents\\saved.qzdata"},
         {}},
        {u"ext:file:open:\\saved.QZD", -1, -1, {}, {}}, // the saved-page test is exact
        {u"ext:file:open:\\notes.txt", -1, -1, {}, {}},
        {u"ext:file:open:", -1, -1, {}, {}},
        {u"ext:go:alpha", -1, -1, {}, {}},
        {u"http://127.0.0.1/ext:page:alpha", -1, -1, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        // A new window for each row keeps its calls and pages apart from those of the rows before.
        PageKeepingWindow shownIn;
        // Must be set before the request, since the loader decides by this answer whether to make
        // its own page.
        shownIn.m_urlAnswer = row.serverAnswer;
        EXPECT_EQ(loader.OnUrl(row.text, &shownIn), row.answer);
        EXPECT_EQ(shownIn.Calls(), row.calls);
        EXPECT_EQ(Made(shownIn), row.made);
    }
}

TEST_F(LocalPageLoaderTest, CommandsMakeTheirPagesOrGoOnAlongTheChain)
{
    struct Row
    {
        const char* name;
        UINT command;
        UINT_PTR argument;
        LRESULT answer;
        std::vector<std::string> calls;
        std::vector<std::string> made;
    };
    // The first two rows differ only in the argument, and the second and third only in the
    // command, so each shows one cause for its result.
    const Row rows[] = {
        {"a page command", 0x7101, 5, 1, {"AddPage", "Redraw 0 -1 0"}, {"command [5]"}},
        {"a page command refusing 0", 0x7101, 0, -1, {}, {}},
        {"a page command taking 0", 0x7102, 0, 1, {"AddPage", "Redraw 0 -1 0"}, {"command [0]"}},
        {"a page command whose page is not built", 0x7103, 5, -1, {}, {}},
        {"another command", 0x7104, 1, -1, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PageKeepingWindow shownIn;
        EXPECT_EQ(loader.OnCommand(row.command, row.argument, &shownIn), row.answer);
        EXPECT_EQ(shownIn.Calls(), row.calls);
        EXPECT_EQ(Made(shownIn), row.made);
    }
}

TEST_F(LocalPageLoaderTest, TheFavouritesCommandOffersTheCurrentPage)
{
    struct Row
    {
        const char* name;
        const char16_t* url;
        int mode;
        bool internal;
        std::string text;
    };
    // The address is escaped once more as a parameter: its "%41" is sent as "%2541" and decodes to
    // "%41" again, not to "A". Only the direct road adds "&wap=y". An internal page, or one with
    // an "ext:" address, is not offered, and the manager opens without parameters.
    const Row rows[] = {
        {"a page of the proxy road", u"http://127.0.0.1/a?x=1&y=%41", MPageRequest::kModeProxy, false,
         "ext:page:fav2:?url=http%3a%2f%2f127.0.0.1%2fa%3fx%3d1%26y%3d%2541&title=%d0%9d%d0%be%d0%b2%d0%be%"
         "d1%81"
         "%d1%82%d0%b8%20%26%20%d0%bf%d0%be%d0%b3%d0%be%d0%b4%d0%b0"},
        {"a page of the direct road", u"http://127.0.0.1/", MPageRequest::kModeDirect, false,
         "ext:page:fav2:?url=http%3a%2f%2f127.0.0.1%2f&title=%d0%9d%d0%be%d0%b2%d0%be%d1%81%d1%82%d0%b8%20%"
         "26%20"
         "%d0%bf%d0%be%d0%b3%d0%be%d0%b4%d0%b0&wap=y"},
        {"an internal page", u"http://127.0.0.1/", MPageRequest::kModeProxy, true, "ext:page:fav2:"},
        {"the program's own page", u"ext:page:sysset", MPageRequest::kModeProxy, false, "ext:page:fav2:"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Declared before the window, which gets only a plain pointer to it, so the page outlives
        // the window.
        const auto page = zentlib::MakeRef<MQZPage>();
        page->GetRequest().url = row.url;
        page->GetRequest().title = u"Новости & погода";
        page->GetRequest().mode = row.mode;
        page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = row.internal ? 1 : 0;
        PageKeepingWindow shownIn;
        shownIn.SetPage(page.Get());
        EXPECT_EQ(loader.OnCommand(ShellCommand::kFavourites, 0, &shownIn), 1);
        EXPECT_EQ(shownIn.Calls(), std::vector<std::string>{"ExecuteUrl " + row.text});
        // The parameters come back whole in the favourites page's session.
        MPageSession session;
        session.ParseUrl(shownIn.lastUrl);
        // An empty address is expected for the internal row and for the one starting with "e",
        // which is the "ext:" address; the other addresses start with "h".
        EXPECT_EQ(session.GetValueOrEmpty(u"url"), row.internal || row.url[0] == u'e' ? u"" : row.url);
    }
}

TEST_F(LocalPageLoaderTest, WithoutAWindowNothingIsMade)
{
    // With a window, this text and command 0x7101 with 5 both make a page and answer 1, so the
    // refusals here come from the null window alone.
    EXPECT_EQ(loader.OnUrl(u"ext:page:alpha", nullptr), -1);
    EXPECT_EQ(loader.OnUrl(u"ext:file:open:\\saved.qzd", nullptr), -1);
    EXPECT_EQ(loader.OnCommand(0x7101, 5, nullptr), -1);
}

TEST_F(LocalPageLoaderTest, TheProgramsErrorPagesShowTheirParameters)
{
    // Constructed without tables, so it answers with the program's own pages instead of the
    // test's.
    MQZLoaclPageLoader program;
    // Both names are compared with the same golden file, so they must give the same page for the
    // same parameters.
    for (const char16_t* name : {u"errormsg", u"httperror"})
    {
        SCOPED_TRACE(Utf8(CString(name)));
        PageKeepingWindow shownIn;
        const CString text = CString(u"ext:page:") + name + u":?code=404&url=http%3a%2f%2f127.0.0.1%2fa";
        ASSERT_EQ(program.OnUrl(text, &shownIn), 1);
        // Fatal on purpose: the next line takes the first page and needs it to be there.
        ASSERT_EQ(shownIn.pages.size(), 1u);
        MQZPage& page = *shownIn.pages[0];
        EXPECT_TRUE(MatchesGoldenText(Dump(page), "errormsg.txt"));
        // It takes every text, the reload verb too, and rebuilds nothing.
        const int revision = page.GetRevision();
        // The window answers and the page stays as it was built, since its parameters came with
        // the address that opened it.
        EXPECT_EQ(page.GetScriptAction()->Execute(u"ext:script:reload", &shownIn), 1);
        EXPECT_EQ(page.GetRevision(), revision);
    }
    // With an argument of 0 neither command has anything to open a page for, and both are left to
    // the rest of the chain.
    PageKeepingWindow shownIn;
    EXPECT_EQ(program.OnCommand(ShellCommand::kEditFavourite, 0, &shownIn), -1);
    EXPECT_EQ(program.OnCommand(kFileChooserCommand, 0, &shownIn), -1);
}

} // namespace
} // namespace tovix::test
