// The clipboard page over the real "CPD" and "CMW" lists of the test device: its rows numbered over both
// lists, the verbs on the focused row with what each leaves in the store, the limit on marked phrases, and
// the entries handed back to the field that asked, or to the text edit page.

#include "localpages/page/MClipboardPage.h"

#include "localpages/kit/MClipboardItemControl.h"
#include "localpages/page/MQZLoaclPageLoader.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "contracts/TextEditRequest.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/ShellCommands.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "userdata/MClipboard.h"
#include "contracts/ISystemClipboard.h"

#include <gmock/gmock.h>

namespace tovix::test
{
namespace
{

using Texts = std::vector<std::string>;

// The window's requests as they were during the call: "set a,b,c TEXT" or "edit CMDID EXTCMD TITLE TXT",
// "<null>" for a null text.
class RequestWindow : public RecordingUINotify
{
public:
    // Both request structs are copied into strings while the call runs, so later checks do not
    // depend on the pointers they carry. Neither branch returns: a recorded request still goes on
    // to the base class and so turns up in Calls() as well.
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        if (command == ShellCommand::kSetFieldText)
        {
            const auto& set = *reinterpret_cast<const SetFieldTextRequest*>(argument);
            requests.push_back("set " + std::to_string(set.field.activate) + "," +
                               std::to_string(set.field.selectionStart) + "," +
                               std::to_string(set.field.selectionEnd) + " " + Text(set.text));
        }
        if (command == ShellCommand::kTextEdit)
        {
            const auto& edit = *reinterpret_cast<const TextEditRequest*>(argument);
            requests.push_back("edit " + std::to_string(edit.control ? 1 : 0) + " " +
                               Text(edit.resultPattern) + " " + Text(edit.title) + " " + Text(edit.text));
        }
        return RecordingUINotify::SendCommand(command, argument);
    }
    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        RecordingUINotify::AddPage(page);
        pages.push_back(std::move(page));
    }

    Texts requests;
    std::vector<zentlib::RefPtr<MQZPage>> pages;

private:
    // Null and empty have to stay apart in the record: cancel sends a null text and gives "set
    // 7,8,9 <null>", an index outside the lists sends an empty one and leaves nothing after the
    // blank.
    static std::string Text(const WCHAR* text) { return text ? Utf8(CString(text)) : "<null>"; }
};

// Fills the service slot for as long as the object lives, so a test declares it before it runs the
// copy verb. The destructor sets the slot to null and does not bring back what was there before.
class SystemClipboard : public ISystemClipboard
{
public:
    SystemClipboard() { ServiceSlot<ISystemClipboard>::Set(this); }
    ~SystemClipboard() override { ServiceSlot<ISystemClipboard>::Set(nullptr); }
    bool SetClipboardText(const CString& value) override
    {
        texts.push_back(Utf8(value));
        return true;
    }
    bool GetClipboardText(CString&) override { return false; }

    Texts texts;
};

Texts Narrowed(const std::vector<CString>& list)
{
    Texts out;
    for (const CString& entry : list)
        out.push_back(Utf8(entry));
    return out;
}

// The entries are ASCII.
std::vector<CString> Widened(const Texts& list)
{
    std::vector<CString> out;
    for (const std::string& entry : list)
        out.push_back(CString(std::u16string(entry.begin(), entry.end()).c_str()));
    return out;
}

// Seed replaces both stored lists, OpenClipboard builds a page from them, Focus and Run act on
// that page, and Recent and Marked load the lists from the store again. Focus, Run and Rows go
// through m_page, so a page must have been opened first.
class ClipboardPageTest : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        ASSERT_TRUE(OpenProgramDevice());
        Seed({"r0", "r1", "r2"}, {"m0", "m1"});
    }
    static void Seed(const Texts& recent, const Texts& marked)
    {
        MClipboard::SaveRecentList(Widened(recent));
        MClipboard::SaveMarkedList(Widened(marked));
    }
    static Texts Recent()
    {
        std::vector<CString> list;
        MClipboard::LoadRecentList(list);
        return Narrowed(list);
    }
    static Texts Marked()
    {
        std::vector<CString> list;
        MClipboard::LoadMarkedList(list);
        return Narrowed(list);
    }

    MQZPage& OpenClipboard(const ClipboardFieldRecord* field = nullptr)
    {
        m_page = MLocalPage::CreatePage(std::make_unique<MClipboardPage>(field), CString(), &requests);
        return *m_page;
    }
    int Run(const CString& text) { return m_page->GetScriptAction()->Execute(text, &requests); }
    // "title command" of each row, in page order.
    Texts Rows()
    {
        Texts rows;
        int index = -1;
        while (MControl* control = m_page->NextControlOfKind(index, -1, true))
            if (auto* row = dynamic_cast<MClipboardItemControl*>(control))
                rows.push_back(Utf8(row->GetTitle()) + " " + Utf8(row->GetUrl()));
        return rows;
    }
    void Focus(int wanted)
    {
        // Clearing first makes -1, or a number past the last row, leave nothing focused. Rows are
        // counted from 0 over both lists, so after SetUp 1 is r1 and 3 is m0; SetFocusIndex,
        // however, takes the control's index in the page, not the row number.
        m_page->SetFocusIndex(-1);
        int index = -1;
        int row = 0;
        while (MControl* control = m_page->NextControlOfKind(index, -1, true))
            if (dynamic_cast<MClipboardItemControl*>(control) && row++ == wanted)
                m_page->SetFocusIndex(index);
    }

    // Declared before m_page and therefore destroyed after the page, which was given its address.
    RequestWindow requests;

private:
    zentlib::RefPtr<MQZPage> m_page;
};

TEST_F(ClipboardPageTest, RowsAreNumberedOverBothListsAndMarkingRenumbersThem)
{
    MQZPage& page = OpenClipboard();
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "clipboard.txt"));
    EXPECT_TRUE(page.GetRequest().IsInternal());
    EXPECT_EQ(Rows(), (Texts{"r0 ext:script:kick:0", "r1 ext:script:kick:1", "r2 ext:script:kick:2",
                             "m0 ext:script:kick:3", "m1 ext:script:kick:4"}));
    // Row 1 is r1. Marking moves it to the end of the marked list: the recent rows close up to 0
    // and 1, m0 and m1 become 2 and 3, and r1 comes last as 4. Rows() reads the same page without
    // reopening it, so the verb itself has to rebuild the rows.
    Focus(1);
    EXPECT_EQ(Run(u"ext:script:mark"), 1);
    EXPECT_EQ(Rows(), (Texts{"r0 ext:script:kick:0", "r2 ext:script:kick:1", "m0 ext:script:kick:2",
                             "m1 ext:script:kick:3", "r1 ext:script:kick:4"}));
}

TEST_F(ClipboardPageTest, EachVerbChangesTheStoreAsItSays)
{
    // With three recent entries, row 3 is marked entry 3 - 3 = 0, so delete there takes m0 and
    // leaves m1. A verb that does not fit the focused row, such as mark on row 4 or unmark on row
    // 0, changes nothing. What follows "edit:" is stored as it stands, with its own colon and
    // "%s".
    const struct
    {
        const char16_t* text;
        int focus; // -1: no row focused
        std::vector<int> answers;
        Texts recent;
        Texts marked;
        Texts boxes;
    } cases[] = {
        {u"ext:script:delete",
         3,
         {kMessageBoxAnswerYes},
         {"r0", "r1", "r2"},
         {"m1"},
         {"Сведения|Удалить?|4"}},
        {u"ext:script:delete",
         0,
         {kMessageBoxAnswerNo},
         {"r0", "r1", "r2"},
         {"m0", "m1"},
         {"Сведения|Удалить?|4"}},
        {u"ext:script:delete", -1, {}, {"r0", "r1", "r2"}, {"m0", "m1"}, {}},
        {u"ext:script:mark", 4, {}, {"r0", "r1", "r2"}, {"m0", "m1"}, {}},
        // The phrase goes back as the oldest copy.
        {u"ext:script:unmark", 3, {}, {"r0", "r1", "r2", "m0"}, {"m1"}, {}},
        {u"ext:script:unmark", 0, {}, {"r0", "r1", "r2"}, {"m0", "m1"}, {}},
        {u"ext:script:clearall", -1, {kMessageBoxAnswerYes}, {}, {"m0", "m1"}, {"Сведения|Удалить все?|4"}},
        {u"ext:script:clearall",
         -1,
         {kMessageBoxAnswerNo},
         {"r0", "r1", "r2"},
         {"m0", "m1"},
         {"Сведения|Удалить все?|4"}},
        {u"ext:script:edit:new: text %s", 4, {}, {"r0", "r1", "r2"}, {"m0", "new: text %s"}, {}},
        {u"ext:script:edit:lost", -1, {}, {"r0", "r1", "r2"}, {"m0", "m1"}, {}},
        {u"ext:script:newword:added", -1, {}, {"r0", "r1", "r2"}, {"m0", "m1", "added"}, {}},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Utf8(CString(one.text)) + " on " + std::to_string(one.focus));
        Seed({"r0", "r1", "r2"}, {"m0", "m1"});
        ScriptedMessageBoxes boxes(one.answers);
        OpenClipboard();
        Focus(one.focus);
        // The answer is 1 even where nothing changes, as for delete without a focused row: it says
        // that the verb is known, not that it did something. An unknown verb gives -1, checked
        // after the loop.
        EXPECT_EQ(Run(one.text), 1);
        EXPECT_EQ(boxes.Shown(), one.boxes);
        EXPECT_EQ(Recent(), one.recent);
        EXPECT_EQ(Marked(), one.marked);
        // The page shows what the store holds.
        EXPECT_EQ(Rows().size(), one.recent.size() + one.marked.size());
    }
    OpenClipboard();
    EXPECT_EQ(Run(u"ext:script:other"), -1);
}

TEST_F(ClipboardPageTest, ASixthPhraseCanBeAddedAndASeventhIsRefused)
{
    // Five marked phrases are one below the limit of six, so m5 still fits. From then on newword
    // with a text, newword without one and mark are refused alike.
    Seed({"r0"}, {"m0", "m1", "m2", "m3", "m4"});
    ScriptedMessageBoxes boxes;
    OpenClipboard();
    EXPECT_EQ(Run(u"ext:script:newword:m5"), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    for (const char16_t* text : {u"ext:script:newword:m6", u"ext:script:newword", u"ext:script:mark"})
    {
        SCOPED_TRACE(Utf8(CString(text)));
        // Puts r0 in focus, so that mark has a phrase it could move and the limit is what holds it
        // back.
        Focus(0);
        EXPECT_EQ(Run(text), 1);
        EXPECT_EQ(boxes.Shown().back(), "<default>|Слишком длинное название!|0");
    }
    EXPECT_EQ(Marked(), (Texts{"m0", "m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(Recent(), (Texts{"r0"}));
    // A bare newword is refused before the text edit page is asked for, so nobody types a phrase
    // there is no room for.
    EXPECT_TRUE(requests.requests.empty());
}

TEST_F(ClipboardPageTest, OpenedForAFieldATapReturnsTheEntryAndBackReturnsNone)
{
    const ClipboardFieldRecord field{7, 8, 9};
    // kick takes a row number over both lists: 3 less the three recent entries is marked entry 0,
    // m0. 9 lies past the last row, 4, and still answers the field, with an empty text.
    const struct
    {
        const char16_t* text;
        Texts requests;
    } cases[] = {
        {u"ext:script:kick:3", {"set 7,8,9 m0"}},
        {u"ext:script:kick:0", {"set 7,8,9 r0"}},
        {u"ext:script:kick:9", {"set 7,8,9 "}},
        {u"ext:script:cancel", {"set 7,8,9 <null>"}},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Utf8(CString(one.text)));
        requests.requests.clear();
        const size_t before = requests.Calls().size();
        OpenClipboard(&field);
        EXPECT_EQ(Run(one.text), 1);
        EXPECT_EQ(requests.requests, one.requests);
        // Back first, then the text.
        const Texts calls = requests.Calls();
        ASSERT_EQ(calls.size(), before + 2);
        EXPECT_EQ(calls[before], RecordingUINotify::SendCommandLine(WindowCommand::kBack, 0));
    }
}

TEST_F(ClipboardPageTest, WithoutAFieldATapEditsAndTheTextEditPageIsAskedForTheEntry)
{
    OpenClipboard();
    Focus(1);
    // The tap hands "ext:script:edit" to the window, which writes it down without running it. That
    // is why the next step runs the verb itself, and why the list at the end holds three requests
    // and not four.
    EXPECT_EQ(Run(u"ext:script:kick:1"), 1);
    EXPECT_THAT(requests.Calls(), ::testing::Contains("ExecuteUrl ext:script:edit"));
    EXPECT_EQ(Run(u"ext:script:edit"), 1);
    EXPECT_EQ(Run(u"ext:script:newword"), 1);
    OpenClipboard();
    Focus(-1);
    EXPECT_EQ(Run(u"ext:script:edit"), 1);
    // "%s" keeps the place of the typed text, so a phrase comes back as "ext:script:edit:TEXT" or
    // "ext:script:newword:TEXT", the forms the verb test runs. Edit carries the focused entry,
    // newword a title but no text; without a focused row edit still asks, with a null text.
    EXPECT_EQ(requests.requests,
              (Texts{"edit 0 ext:script:edit:%s <null> r1", "edit 0 ext:script:newword:%s new <null>",
                     "edit 0 ext:script:edit:%s <null> <null>"}));
}

TEST_F(ClipboardPageTest, TheFocusedEntryGoesToTheSystemClipboard)
{
    SystemClipboard system;
    OpenClipboard();
    Focus(-1);
    EXPECT_EQ(Run(u"ext:script:copytosystem"), 1);
    Focus(4);
    EXPECT_EQ(Run(u"ext:script:copytosystem"), 1);
    EXPECT_EQ(system.texts, (Texts{"m1"}));
}

TEST_F(ClipboardPageTest, AFocusedRowHasItsContextMenu)
{
    MQZPage& page = OpenClipboard();
    const auto ask = [&](PageMenuRequest& request)
    {
        return page.GetScriptAction()->OnCommand(WindowCommand::kEditContextMenu,
                                                 ArgumentFor<WindowCommand::kEditContextMenu>(&request),
                                                 &requests);
    };
    PageMenuRequest request;
    Focus(-1);
    EXPECT_EQ(ask(request), -1);
    // Row 3 is already marked, yet its menu offers mark beside unmark; marking a marked row again
    // changes nothing, as the verb test shows.
    Focus(3);
    ASSERT_EQ(ask(request), 1);
    std::string items;
    for (int index = 0; index < request.menu->GetCount(); ++index)
        items += Utf8(request.menu->GetItem(index)->text) + " " +
                 Utf8(request.menu->GetItem(index)->commandText) + "\n";
    EXPECT_EQ(items, "Правка ext:script:edit\nУдалить ext:script:delete\nОтметить ext:script:mark\n"
                     "Снять отметку ext:script:unmark\nКопировать в буфер ext:script:copytosystem\n");
}

TEST_F(ClipboardPageTest, TheLoaderOpensThePageForTheClipboardListAndForAField)
{
    MQZLoaclPageLoader loader;
    const ClipboardFieldRecord field{1, 2, 3};
    // A zero argument opens the plain page, the address of a record opens it for that field. The
    // tap on the second page shows that the record arrived: 1, 2 and 3 come back with r0.
    EXPECT_EQ(loader.OnCommand(ShellCommand::kFieldClipboardList, 0, &requests), 1);
    EXPECT_EQ(loader.OnCommand(ShellCommand::kFieldClipboardList,
                               ArgumentFor<ShellCommand::kFieldClipboardList>(&field), &requests),
              1);
    ASSERT_EQ(requests.pages.size(), 2u);
    EXPECT_EQ(requests.pages[1]->GetTitle(), u"Буфер обмена");
    requests.pages[1]->GetScriptAction()->Execute(u"ext:script:kick:0", &requests);
    EXPECT_EQ(requests.requests, (Texts{"set 1,2,3 r0"}));
}

} // namespace
} // namespace tovix::test
