// The command router's texts: every verb's effect on its window, the roads of "ext:go:", the phone markers
// (a call or message only after a yes, and only for a marker at the address's start), anchors and WML
// addresses, local page files and the cache.

#include "base/stream/FileUtil.h"
#include "base/store/MRegEditer.h"
#include "base/url/UrlUtil.h"
#include "shell/MQZLiveMan.h"
#include "tests/shell/RouterFixture.h"
#include "tests/support/FakeFavoriteStore.h"
#include "tests/support/RecordingBrowserUi.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/ServerPages.h"

#include <filesystem>

namespace tovix::test
{
namespace
{

using Journal = std::vector<std::string>;
using tovix::shell::HandOff;

// "Ask" lines: the yes/no question as the dialog page gets it.
std::string Ask(const std::string& title, const std::string& message = {})
{
    // Without a message the "&msg=" part is left out altogether, so the expected text has to leave
    // it out too.
    return "ExecuteUrl ext:dlg:yesno:?title=" + title + (message.empty() ? "" : "&msg=" + message);
}

class RouterTest : public RouterFixture
{
};

TEST_F(RouterTest, VerbsTable)
{
    // This one favourite comes back in the "ext:cmd:upfav" row, behind the header record that the
    // router puts in front.
    FakeFavoriteStore favorites(u"a|f|http://a/`");
    // Answers other than 1 show that "ext:bo:" and "ext:wo:" return what the window answered and
    // not a fixed success.
    window.AnswerCommand(0x306, 7);
    window.AnswerCommand(0x305, 8);
    struct Row
    {
        const char16_t* text;
        bool directMobile;
        // 1 means the text was taken; -1 means it was not and may go on to the next listener in
        // the chain.
        LRESULT answer;
        Journal journal;
    };
    const Row rows[] = {
        {u"ext:e:http://a/", false, 1, {"Post http://a/ mode 1 flags 12"}},
        {u"ext:a:http://a/", false, 1, {"Post http://a/ mode 2 flags 12"}},
        {u"ext:as:news:http://a/", true, 1, {"Post http://a/ mode 2 flags 12"}},
        {u"ext:as:news:http://a/", false, 1, {"Post http://a/ mode 1 flags 12"}},
        {u"ext:es:news:http://a/?x=1:2", true, 1, {"Post http://a/?x=1:2 mode 1 flags 12"}},
        {u"ext:asb:side:http://a/s",
         false,
         1,
         {"Post http://a/s mode 2 flags 2 from ext:asb:side:http://a/s"}},
        {u"ext:bo:http://a/", false, 7, {"SendCommand 0x306 http://a/"}},
        {u"ext:wo:ext:page:help", false, 8, {"SendCommand 0x305 ext:page:help"}},
        {u"ext:sercmd:delck:bk", false, 1, {"Post  mode 1 flags 5 command=delck"}},
        {u"ext:sercmd:save:nopage", false, 1, {"Post  mode 1 flags 6 command=save"}},
        {u"ext:login", false, 1, {"ExecuteUrl ext:page:login"}},
        {u"ext:loginx", false, -1, {}}, // whole texts only
        {u"ext:recomm", false, 1, {"ExecuteUrl ext:page:recom"}},
        {u"ext:bookmark", false, 1, {"SendCommand 0x628 0"}},
        {u"ext:help", false, 1, {"ExecuteUrl ext:page:help"}},
        {u"ext:shortcut_key", false, 1, {"ExecuteUrl ext:page:help"}},
        {u"ext:pageinfo", false, 1, {}},
        {u"ext:upload_favo", false, 1, {"ExecuteUrl ext:cmd:upfav"}},
        {u"ext:cmd:upfav",
         false,
         1,
         {"Post  mode 1 flags 12 command=uploadFavo favoData=Имя|Источник|URL`a|f|http://a/`"}},
        {u"ext:url_input", false, 1, {"SendCommand 0x61F 0"}},
        {u"ext:show_nav:left", false, 1, {"SendCommand 0x1644 left"}},
        {u"ext:logout", false, 1, {"SendCommand 0x201 0", "Redraw"}},
        {u"ext:cmd:nothing", false, -1, {}},
        {u"ext:qz:nothing", false, -1, {}},
        {u"ext:go:bogus:http://a/", false, -1, {}},
        {u"ext:go:guess:", false, -1, {}},
        {u"ext:page:help", false, -1, {}}, // the local pages' own
        {u"http://a/", false, -1, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        // Set for every row, since the setting would otherwise carry over from the row before.
        SetDirectMobileSites(row.directMobile);
        EXPECT_EQ(Run(row.text), row.answer);
        // Take also empties the journal, so nothing of this row is left for the next.
        EXPECT_EQ(window.Take(), row.journal);
    }
    // Two "ext:as:news:" rows and one "ext:es:news:" row ran, and each counts the name once.
    EXPECT_EQ(hub->GetNameCount(u"news"), 3);
}

TEST_F(RouterTest, QuitAsksAndExitsOnlyOnYes)
{
    // The window's answer to 0xB0D picks the question: 1 asks about the unfinished loading, 0 asks
    // the plain "Выход?".
    window.AnswerCommand(0xB0D, 1);
    EXPECT_EQ(Run(u"ext:quit"), 1);
    EXPECT_EQ(window.Take(),
              (Journal{"SendCommand 0xB0D 0", Ask("Сведения", "Загрузка еще не закончена, выход?")}));

    window.AnswerCommand(0xB0D, 0);
    window.dialogAnswer = DialogAnswer::kYes;
    EXPECT_EQ(Run(u"ext:quit"), 1);
    // 0xA18 is what really exits, so it may appear only behind a yes.
    EXPECT_EQ(window.Take(), (Journal{"SendCommand 0xB0D 0", Ask("Выход?"), "SendCommand 0xA18 0"}));

    // A question closed without a choice (no dialog shown, the help's "Закрыть") is no yes.
    for (LRESULT answer : {LRESULT{-1}, LRESULT{0}, DialogAnswer::kDone})
    {
        window.dialogAnswer = answer;
        EXPECT_EQ(Run(u"ext:quit"), 1);
        // The journal ends with the question: none of these answers leads to 0xA18.
        EXPECT_EQ(window.Take(), (Journal{"SendCommand 0xB0D 0", Ask("Выход?")})) << answer;
    }
}

TEST_F(RouterTest, LogoutStartsTheNewWindowAfterTheReset)
{
    CallJournal journal;
    RecordingBrowserUi windows(journal);
    RouterWindow fresh;
    // Plays the window that is current once the windows have been reset. The router has to look it
    // up then, as the pointer it was called with belongs to the old window.
    MUIApp::GetInstance().SetCurrentNotifySource(&fresh);
    // Given a value first, so that the empty text at the end proves the logout cleared it.
    hub->SetExtValue(u"e1");
    MTovixCmdLintener listener(&windows);
    EXPECT_EQ(listener.OnUrl(u"ext:logout", &window), 1);
    // fresh is a local variable, so the application must forget it before the test returns.
    MUIApp::GetInstance().SetCurrentNotifySource(nullptr);
    EXPECT_EQ(journal, CallJournal{"ResetWindows"});
    EXPECT_EQ(window.Take(), Journal{}); // the window that asked is gone
    // The follow-up commands reach the new window, in the same order as in the verbs table.
    EXPECT_EQ(fresh.Take(), (Journal{"SendCommand 0x201 0", "Redraw"}));
    EXPECT_EQ(Utf8(hub->GetExtValue()), "");
}

TEST_F(RouterTest, MediaAndMessageBoxVerbs)
{
    EXPECT_EQ(Run(u"ext:qz:querry"), 1);
    EXPECT_EQ(window.Take(), Journal{"ExecuteUrl ext:sercmd:null:bk"});
    // The second call is still answered with 1 as taken, but it starts nothing.
    EXPECT_EQ(Run(u"ext:qz:querry"), 1); // the exchange is still busy
    EXPECT_EQ(window.Take(), Journal{});

    // Without the player the install is offered; the text goes on along the chain either way.
    EXPECT_EQ(Run(u"ext:qz:qzlive:http://m/v.qzs"), -1);
    const std::string offer =
        Ask("Сведения", "Для просмотра онлайн видео нужно установить QZ плейер, установить?");
    // No yes was given, so the offer stands alone and no download page opens.
    EXPECT_EQ(window.Take(), Journal{offer});
    window.dialogAnswer = DialogAnswer::kYes;
    EXPECT_EQ(Run(u"ext:qz:qzlive:http://m/v.qzs"), -1);
    // After a yes the download page gets the address of the video as well, in its "qzs" parameter.
    EXPECT_EQ(window.Take(),
              (Journal{offer, "ExecuteUrl ext:page:downplugin:?name=qzlive&qzs=http://m/v.qzs"}));

    // With the player its one argument is the address, and nothing is offered.
    MRegEditer player;
    ASSERT_TRUE(player.Open(MQZLiveMan::kRegistryKey, HKEY_LOCAL_MACHINE));
    // The phone folder \QZLive is root/QZLive on the host. The registry value and the program file
    // are both needed before the player counts as installed.
    ASSERT_TRUE(player.SetString(MQZLiveMan::kHomePathValue, u"\\QZLive"));
    std::filesystem::create_directories(ProgramDevice().File("root/QZLive"));
    ASSERT_TRUE(WriteFileBytes(ProgramDevice().File("root/QZLive/QZPLAYER.exe"), "MZ"));
    // The answer is -1 even when the player was started, so the return value does not tell whether
    // it was. The recorded hand-off below does.
    EXPECT_EQ(Run(u"ext:qz:qzlive:http://m/v.qzs -x"), -1);
    EXPECT_EQ(window.Take(), Journal{});
    const std::vector<HandOff> handOffs = tovix::shell::TakeRecordedHandOffs();
    ASSERT_EQ(handOffs.size(), 1u);
    EXPECT_EQ(handOffs[0].program, u"\\QZLive\\QZPLAYER.exe");
    // The " -x" stays inside the one argument and does not become a switch of the player.
    EXPECT_EQ(handOffs[0].arguments, std::vector<std::u16string>{u"http://m/v.qzs -x"});
    // Takes the player away again, so that it does not look installed to whatever runs later on
    // the same registry.
    player.DeleteValue(MQZLiveMan::kHomePathValue);

    ScriptedMessageBoxes boxes;
    EXPECT_EQ(Run(u"ext:cmd:msgbox:a:b"), 1);
    // Everything behind "msgbox:" is the message, so the colon in "a:b" does not split it.
    EXPECT_EQ(boxes.Shown(), std::vector<std::string>{"<default>|a:b|0"});
}

// What an "ext:go:" text becomes, and what the phone is handed after the user's answer.
TEST_F(RouterTest, PhoneMarkersCountOnlyAtTheStartAndAskFirst)
{
    struct Row
    {
        const char16_t* text;
        LRESULT dialogAnswer;
        Journal journal;
        std::vector<std::u16string> handOff; // the program, then its arguments; empty: nothing handed off
    };
    // The two phone programs a hand-off may name: calls go to the first, messages to the second.
    const std::u16string dial = u"\\Windows\\cprog.exe";
    const std::u16string sms = u"\\Windows\\tmail.exe";
    const Row rows[] = {
        // Automatic navigations' addresses carrying a marker inside load as pages.
        {u"ext:go:go:http://h/go?next=tel:5551234",
         DialogAnswer::kYes,
         {"Post http://h/go?next=tel:5551234 mode 0 flags 12"},
         {}},
        {u"ext:go:go:http://h/x/wtai://wp/mc;5551234",
         DialogAnswer::kYes,
         {"Post http://h/x/wtai://wp/mc;5551234 mode 0 flags 12"},
         {}},
        {u"ext:go:go:http://h/x/sms:5551234?body=hi",
         DialogAnswer::kYes,
         {"Post http://h/x/sms:5551234?body=hi mode 0 flags 12"},
         {}},
        {u"ext:go:guess:http://hotel:8080/",
         DialogAnswer::kYes,
         {"Post http://hotel:8080/ mode 1 flags 12"},
         {}},
        // A marker at the start asks; only a yes calls or sends.
        {u"ext:go:go:tel:5551234", DialogAnswer::kNo, {Ask("Сведения", "Позвонить по номеру 5551234?")}, {}},
        {u"ext:go:go:tel:+7-555-1234;phone-context=9",
         DialogAnswer::kYes,
         {Ask("Сведения", "Позвонить по номеру 75551234?")},
         {dial, u"-n", u"-url", u"tel:75551234"}},
        {u"ext:go:guess:wtai://wp/mc;5551234",
         DialogAnswer::kYes,
         {Ask("Сведения", "Позвонить по номеру 5551234?")},
         {dial, u"-n", u"-url", u"tel:5551234"}},
        {u"ext:go:go:smsto:5551234?body=hello there",
         DialogAnswer::kYes,
         {Ask("Сведения", "Отправить сообщение на номер 5551234?")},
         {sms, u"-service", u"SMS", u"-body", u"hello there", u"-to", u"5551234"}},
        // A "|" in the body cannot name another number.
        {u"ext:go:go:SMS:123?body=a|666",
         DialogAnswer::kYes,
         {Ask("Сведения", "Отправить сообщение на номер 123?")},
         {sms, u"-service", u"SMS", u"-body", u"a666", u"-to", u"123"}},
        {u"ext:go:go:sms:123?body=x",
         DialogAnswer::kNo,
         {Ask("Сведения", "Отправить сообщение на номер 123?")},
         {}},
        {u"ext:sms/just a body",
         DialogAnswer::kYes,
         {Ask("Сведения", "Отправить сообщение?")},
         {sms, u"-service", u"SMS", u"-body", u"just a body", u"-to", u""}},
        {u"ext:sms/hi|+7 912|rest",
         DialogAnswer::kYes,
         {Ask("Сведения", "Отправить сообщение на номер +7912?")},
         {sms, u"-service", u"SMS", u"-body", u"hi", u"-to", u"+7912"}},
        // The number ends at a second "|".
        {u"ext:sms/hi|5551234|99",
         DialogAnswer::kYes,
         {Ask("Сведения", "Отправить сообщение на номер 5551234?")},
         {sms, u"-service", u"SMS", u"-body", u"hi", u"-to", u"5551234"}},
        {u"ext:tel/no digits", DialogAnswer::kYes, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        window.dialogAnswer = row.dialogAnswer;
        // Every row counts as taken, also when the user says no or there is nothing to call.
        EXPECT_EQ(Run(row.text), 1);
        EXPECT_EQ(window.Take(), row.journal);
        // Each hand-off is flattened into one list with the program first, to match the layout of
        // the rows.
        std::vector<std::vector<std::u16string>> handed;
        for (const HandOff& handOff : tovix::shell::TakeRecordedHandOffs())
        {
            handed.push_back({handOff.program});
            handed.back().insert(handed.back().end(), handOff.arguments.begin(), handOff.arguments.end());
        }
        // An empty row expects no hand-off at all, any other row exactly one, so a second call or
        // message would fail here.
        EXPECT_EQ(handed, row.handOff.empty() ? decltype(handed){} : decltype(handed){row.handOff});
    }
    // Only confirmed ones count: two calls, and five messages including the one without a number.
    // The refused call and the refused message add nothing.
    EXPECT_EQ(hub->GetCallCount(), 2);
    EXPECT_EQ(hub->GetMessageCount(), 5);
}

TEST_F(RouterTest, GoRoadsTable)
{
    struct Row
    {
        const char16_t* text;
        bool directMobile;
        // The table pairs this with the setting above to show which of the two decides for each
        // road.
        int pageMode; // the current page's road, -1 for no page
        std::string posted;
    };
    // "guess" chooses mode 2 only with the setting on, and then for a path ending in .wml in any
    // case or a host with an "m.", "wap." or "3g." label; the query is ignored, so "a.WML?x=.html"
    // still counts as WML. "local", "auto", "qz" and "un" have fixed modes: "qz" gives 1 with the
    // setting on, "un" gives 0 on a page of mode 2. "go" continues in the mode of the current page
    // and falls back to 0 without one.
    const Row rows[] = {
        {u"ext:go:guess:http://m.site/a.wml", false, -1, "http://m.site/a.wml mode 1 flags 12"},
        {u"ext:go:guess:http://site/a.wml", true, -1, "http://site/a.wml mode 2 flags 12"},
        {u"ext:go:guess:http://site/a.WML?x=.html", true, -1, "http://site/a.WML?x=.html mode 2 flags 12"},
        {u"ext:go:guess:http://site/a.html", true, -1, "http://site/a.html mode 1 flags 12"},
        {u"ext:go:guess:http://m.site/a.html", true, -1, "http://m.site/a.html mode 2 flags 12"},
        {u"ext:go:guess:http://www.wap.site/", true, -1, "http://www.wap.site/ mode 2 flags 12"},
        {u"ext:go:guess:http://3g.site/", true, -1, "http://3g.site/ mode 2 flags 12"},
        {u"ext:go:local:http://site/", false, -1, "http://site/ mode 2 flags 12"},
        {u"ext:go:auto:http://site/a.bin", false, 5, "http://site/a.bin mode 2 flags 12 automatic"},
        {u"ext:go:qz:http://site/", true, -1, "http://site/ mode 1 flags 12"},
        {u"ext:go:un:http://site/", true, 2, "http://site/ mode 0 flags 12"},
        {u"ext:go:go:http://site/", true, 2, "http://site/ mode 2 flags 12"},
        {u"ext:go:go:http://site/", true, 5, "http://site/ mode 5 flags 12"},
        {u"ext:go:go:http://site/", true, -1, "http://site/ mode 0 flags 12"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        SetDirectMobileSites(row.directMobile);
        // Rows without a page must clear the one set by an earlier row, or "go" would take over
        // its mode.
        window.SetPage(row.pageMode >= 0 ? ShowPage(u"http://here/", row.pageMode) : nullptr);
        EXPECT_EQ(Run(row.text), 1);
        EXPECT_EQ(window.Take(), Journal{"Post " + row.posted});
    }
}

TEST_F(RouterTest, GoFindsAnchorsOfThePageShown)
{
    // The forty lines push the anchor well below the top, so reaching it needs a scroll position
    // above 0.
    ShowPage(u"http://here/page", MPageRequest::kModeDirect,
             [](MTypeSet& t)
             {
                 for (int i = 0; i < 40; i++)
                 {
                     t.AddTextChars(u"line");
                     t.AddLineBreak();
                 }
                 t.AddAnchor(u"end");
                 t.AddTextChars(u"the end");
             });
    // The pointer is kept for all rows, which works because none of them puts another page into
    // the window.
    MQZPage* page = window.GetPage();
    struct Row
    {
        const char16_t* text;
        Journal journal;
        bool scrolled;
    };
    // "#end" and the page's full address with "#end" both mean the page shown, so they only scroll
    // and redraw. An absent anchor counts as taken without scrolling or loading. For another page
    // the address is posted with its fragment, in the mode of the current page.
    const Row rows[] = {
        {u"ext:go:go:#end", {"Redraw"}, true},
        {u"ext:go:go:http://here/page#end", {"Redraw"}, true},
        {u"ext:go:go:#absent", {}, false}, // nothing loads
        {u"ext:go:go:http://there/page#end", {"Post http://there/page#end mode 2 flags 12"}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        // Back to the top for each row, since the scroll of an earlier one would make a later one
        // look as if it had moved.
        page->SetScrollY(0);
        EXPECT_EQ(Run(row.text), 1);
        EXPECT_EQ(window.Take(), row.journal);
        EXPECT_EQ(page->GetScrollY() > 0, row.scrolled);
    }
}

TEST_F(RouterTest, GoOnAWmlPageOffersTheScriptThenFillsVariablesOnce)
{
    ShowPage(u"http://here/deck.wml", MPageRequest::kModeDirect,
             [](MTypeSet& t)
             {
                 // The value of q looks like variable references itself, which shows whether
                 // filled text is scanned a second time.
                 t.AddEditControl(u"q", u"$q and $(q)", u"1", 1, 100, false, 10);
                 t.AddEditControl(u"n", u"7", u"2", 1, 100, false, 10);
             });
    window.GetPage()->GetRequest().linkMode = 1;

    window.scriptAnswer = 1; // the deck's task took it
    // When the script takes the address, the router answers -1 and posts nothing.
    EXPECT_EQ(Run(u"ext:go:go:next.wml?q=$(q)"), -1);
    // The script gets the address with its variables unfilled; filling comes only after it has
    // declined.
    EXPECT_EQ(window.Take(), Journal{"ExecuteUrl ext:script:goto:next.wml?q=$(q)"});

    window.scriptAnswer = -1;
    EXPECT_EQ(Run(u"ext:go:go:next.wml?q=$(q)&n=$(n)&m=$(missing)"), 1);
    // "$(q)" becomes the text "$q and $(q)" and stays that way, "$(n)" becomes 7, and the unknown
    // "$(missing)" becomes nothing. A second pass would replace the references inside q's value
    // again.
    EXPECT_EQ(window.Take(), (Journal{"ExecuteUrl ext:script:goto:next.wml?q=$(q)&n=$(n)&m=$(missing)",
                                      "Post next.wml?q=$q and $(q)&n=7&m= mode 2 flags 12"}));
}

TEST_F(RouterTest, LocalPageFilesAndTheCache)
{
    const std::string bytes = ServerPageBytes("local-page-item");
    // Without the sample page every later check would fail for the wrong reason, so the test stops
    // here.
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(WriteFileBytes(ProgramDevice().Path() + "/root/My Documents/saved.qzd", bytes));

    EXPECT_EQ(Run(u"ext:lp:file://\\My Documents\\missing.qzd"), -1);
    // Pending loads are cancelled before the file is looked for, so even a failed open has stopped
    // them.
    EXPECT_EQ(window.Take(), Journal{"CancelPending"});

    // The fragment is cut off before the file is opened, as no file is called "saved.qzd#top".
    EXPECT_EQ(Run(u"ext:lp:file://\\My Documents\\saved.qzd#top"), 1);
    EXPECT_EQ(window.Take(), (Journal{"CancelPending", "AddPage", "Redraw"}));
    MQZPage* saved = window.LastPage();
    ASSERT_NE(saved, nullptr);
    // Text from inside the file shows that its content was parsed and laid out, not just that some
    // page was added.
    EXPECT_NE(Utf8(saved->DumpRegions()).find("Local page"), std::string::npos);

    // The page shown is the file's: its anchor is looked for in place.
    EXPECT_EQ(Run(u"ext:lp:file://\\My Documents\\saved.qzd#top"), 1);
    // No "CancelPending" and no "AddPage": the file is not read again and running loads are left
    // alone.
    EXPECT_EQ(window.Take(), Journal{"Redraw"});

    // A file that holds a page of nothing is shown, and the text counts as not taken.
    ASSERT_TRUE(WriteFileBytes(ProgramDevice().Path() + "/root/My Documents/empty.qzd",
                               "@" + std::string(128, '\0') + std::string("\x0F\xA6\0\0\0\0", 6)));
    EXPECT_EQ(Run(u"ext:lp:file://\\My Documents\\empty.qzd"), -1);
    // The answer is -1 as for the missing file, but here the page was added and drawn. A caller
    // cannot tell from -1 that the window stayed as it was.
    EXPECT_EQ(window.Take(), (Journal{"CancelPending", "AddPage", "Redraw"}));

    // A page the loaders put under the text is shown without reading a file.
    auto cached = zentlib::MakeRef<MQZPage>();
    // Stored under the text without a fragment and asked for with "#x", so the fragment must be
    // removed before the lookup as well.
    hub->Put(u"ext:lp:sl_side", cached.Get());
    EXPECT_EQ(Run(u"ext:lp:sl_side#x"), 1);
    EXPECT_EQ(window.Take(), (Journal{"CancelPending", "AddPage", "Redraw"}));
    // Compares the pointers: it has to be the stored page itself and not one built anew.
    EXPECT_EQ(window.LastPage(), cached.Get());
    // cached ends with this test body while the window lives on in the fixture, so the window lets
    // go of the page first.
    window.SetPage(nullptr);
}

} // namespace
} // namespace tovix::test
