// The properties page opened by the router's properties command (the addresses carried through its text,
// each copied through the window) and the history page over the real browsing history of a device folder
// (rows by the road an address was fetched on, the clear question answered either way).

#include "localpages/page/MQZLoaclPageLoader.h"
#include "localpages/page/MSysInfoPage.h"

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "contracts/MMenuItemList.h"
#include "contracts/MPageRequest.h"
#include "contracts/PageProperties.h"
#include "contracts/ShellCommands.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/MRunEnv.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "render/gfx/MBrush.h"
#include "render/page/MControl.h"
#include "render/skin/MSkin.h"
#include "render/zone/MBtnBar.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "userdata/MHistoryInfoListUnit.h"

#include <gmock/gmock.h>

namespace tovix::test
{
namespace
{

// A window that keeps the pages it is handed and the texts sent to the clipboard.
class ShowingWindow : public RecordingUINotify
{
public:
    // The base is called as well, so the page shows up as "AddPage" in Calls() as it would with
    // the plain recording window.
    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        // The base must get its copy of the reference first: the move on the next line leaves the
        // parameter empty.
        RecordingUINotify::AddPage(page);
        pages.push_back(std::move(page));
    }
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        // For this command the integer argument is really a pointer to UTF-16 text. It is turned
        // into a string of our own at once, so the record does not depend on how long the caller
        // keeps its buffer.
        if (command == ShellCommand::kCopyToClipboard)
            copied.push_back(Utf8(CString(reinterpret_cast<const WCHAR*>(argument))));
        // The base's answer is handed back unchanged, so watching the clipboard does not alter
        // what the page sees.
        return RecordingUINotify::SendCommand(command, argument);
    }

    std::vector<zentlib::RefPtr<MQZPage>> pages;
    // One entry per copy command, in order. An empty text still adds an entry, which is how
    // copying nothing differs from not copying at all.
    std::vector<std::string> copied;
};

// The regions, then the title, the internal flag, the menu and the button rows.
std::string DumpWhole(MQZPage& page)
{
    // The text built here is compared with stored golden files, so a change of order, spacing or
    // quoting changes the expected text of each page dumped through it.
    std::string out = Utf8(page.DumpRegions());
    out += "title \"" + Utf8(page.GetTitle()) + "\"";
    out += page.GetRequest().flags[MPageRequest::kFlagInternalRequest] ? " internal\n" : "\n";
    // A page without a menu or without a button table simply adds no such lines to the dump.
    if (MMenuItemList* menu = page.GetMenu())
    {
        for (int index = 0; index < menu->GetCount(); ++index)
        {
            const MMenuItem* item = menu->GetItem(index);
            out += "menu \"" + Utf8(item->text) + "\" \"" + Utf8(item->commandText) + "\" " +
                   std::to_string(item->command) + "\n";
        }
    }
    if (MBtnBar* buttons = page.GetButtonTable())
    {
        for (int index = 0; index < buttons->GetCount(); ++index)
        {
            MBtnRow row;
            buttons->GetItem(index)->GetRow(&row);
            // Label and name may be null in a filled row; both are then printed as empty quotes,
            // so each line keeps the same number of fields.
            out += "button \"" + Utf8(CString(row.label ? row.label : u"")) + "\" \"" +
                   Utf8(CString(row.name ? row.name : u"")) + "\" " + std::to_string(row.command) + " " +
                   std::to_string(row.icon) + " " + std::to_string(row.type) + "\n";
        }
    }
    return out;
}

class InfoPagesTest : public LocalPageFixture
{
protected:
    // The count is checked with EXPECT because the fatal ASSERT form cannot be used in a function
    // that returns a value. The page must therefore exist already: callers first assert that the
    // request was answered with 1.
    MQZPage& OnlyPage()
    {
        EXPECT_EQ(shown.pages.size(), 1u);
        return *shown.pages.back();
    }

    MQZLoaclPageLoader program;
    ShowingWindow shown;
};

TEST_F(InfoPagesTest, ThePropertiesPageShowsItsAddressesAndCopiesEachAsItWasGiven)
{
    // The page address holds "&" and "%": carried through the page's text, it must come back whole.
    const CString pageUrl(u"http://127.0.0.1/a?x=1&y=%41");
    const CString linkUrl(u"http://127.0.0.1/link");
    // The command takes the address of this local structure as its argument, so the structure has
    // to live through the call.
    PageProperties properties;
    properties.pageUrl = pageUrl;
    properties.linkUrl = linkUrl;
    ASSERT_EQ(program.OnCommand(ShellCommand::kShowProperties,
                                ArgumentFor<ShellCommand::kShowProperties>(&properties), &shown),
              1);
    MQZPage& page = OnlyPage();
    EXPECT_TRUE(MatchesGoldenText(DumpWhole(page), "properpage.txt"));

    // {""} and {} are different expectations: the first is one copy of an empty text, the second
    // is no copy at all.
    const struct
    {
        const char16_t* text;
        std::vector<std::string> copied;
    } cases[] = {
        {u"ext:script:copypageurl", {"http://127.0.0.1/a?x=1&y=%41"}},
        {u"ext:script:copypicurl", {""}}, // no image: an empty text
        {u"ext:script:copylinkurl", {"http://127.0.0.1/link"}},
        {u"ext:script:reload", {}}, // taken, and nothing rebuilt
        {u"ext:script:other", {}},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Utf8(CString(one.text)));
        // The list gathers over the window's life, so it is emptied for each case. Otherwise the
        // second case would still hold the address copied by the first.
        shown.copied.clear();
        // An unchanged revision after the text is the sign that the page was not rebuilt.
        const int revision = page.GetRevision();
        EXPECT_EQ(page.GetScriptAction()->Execute(one.text, &shown), 1);
        EXPECT_EQ(shown.copied, one.copied);
        EXPECT_EQ(page.GetRevision(), revision);
    }
    // Without a properties structure the command is not taken, and the loader answers -1.
    EXPECT_EQ(program.OnCommand(ShellCommand::kShowProperties, 0, &shown), -1);
}

TEST_F(InfoPagesTest, TheHelpPageIsBuiltWhenTheServerOffersNoneAndTakesEveryText)
{
    // A window that takes the server's help page gets no page of ours.
    EXPECT_EQ(program.OnUrl(u"ext:page:help", &shown), -1);
    EXPECT_TRUE(shown.pages.empty());
    // The window now refuses the texts it is asked to run, so the same request falls through to
    // the built-in page.
    shown.m_urlAnswer = -1;
    ASSERT_EQ(program.OnUrl(u"ext:page:help", &shown), 1);
    // The recorded calls were not cleared in between, so the count of two covers both requests:
    // the server's page is asked for first each time, even when our own is shown in the end.
    EXPECT_THAT(shown.Calls(), ::testing::Contains("ExecuteUrl ext:lp:help").Times(2));
    MQZPage& page = OnlyPage();
    EXPECT_TRUE(MatchesGoldenText(DumpWhole(page), "help.txt"));
    const int revision = page.GetRevision();
    for (const char16_t* text : {u"ext:script:reload", u"ext:script:other"})
        EXPECT_EQ(page.GetScriptAction()->Execute(text, &shown), 1);
    EXPECT_EQ(page.GetRevision(), revision);
}

TEST_F(InfoPagesTest, TheSystemInformationPageEndsWithTheClientIdentityUnderItsHeadings)
{
    // The run environment is a single shared object, and the page lists its entries. A name and
    // value of the test's own give a row whose full text is known.
    MRunEnv::GetInstance().Set(u"zztest", u"значение");
    // Declared ahead of the page that is given its address, so the local page reference is
    // released before the dispatcher is destroyed.
    MQZDispatcher dispatcher;
    zentlib::RefPtr<MQZPage> page =
        MLocalPage::CreatePage(std::make_unique<MSysInfoPage>(&dispatcher), u"ext:page:sysinfo", &shown);
    // The regions without their places, which the entries before the test's own move.
    std::string dump = Dump(*page);
    // Each pass cuts from the space before the bracket through the closing one: in "a [1 2] b" the
    // find gives 1 and 7, so 7 characters go and "a b" is left. The next search starts at the same
    // place, because the rest of the text has moved up to it.
    for (size_t open = dump.find(" ["); open != std::string::npos; open = dump.find(" [", open))
        dump.erase(open, dump.find(']', open) - open + 1);
    // The fragment stops right after "SYS UA: ", which pins the headings and their order but
    // leaves the identity text itself open.
    EXPECT_THAT(dump, ::testing::HasSubstr("  MStringRegion \"Системная информация\" 14px\n"
                                           "  MLineRegion #8A8A8A flags 0\n"
                                           "  MStringRegion \"Информация\" 14px\n"
                                           "  MTypesetRegion break\n"
                                           "  MStringRegion \"SYS UA: "));
    EXPECT_THAT(dump, ::testing::HasSubstr("  MStringRegion \"zztest\" 14px bold #FF0000\n"
                                           "  MStringRegion \":\" 14px bold #FF0000\n"
                                           "  MStringRegion \"значение\" 14px #0000FF\n"
                                           "  MTypesetRegion break\n"));
    ASSERT_NE(page->GetBrush(), nullptr);
    EXPECT_EQ(page->GetBrush()->GetColor(), MSkin::GetCurrent()->GetPageBackgroundColor());
}

class HistoryPageTest : public InfoPagesTest
{
protected:
    // Order matters here: the device is opened before the store is touched, and the stored entry
    // and settings are reset before the history unit is constructed. Resetting the settings also
    // undoes the historyOff of 1 that a test below sets on the shared object.
    void SetUp() override
    {
        InfoPagesTest::SetUp();
        ASSERT_TRUE(OpenProgramDevice());
        MDataBase::GetInstance()->Delete(u"his2");
        UserSettings::GetInstance()->SetDefaults();
        history = std::make_unique<MHistoryInfoListUnit>();
        Seed();
    }
    // Added oldest first: the page lists them newest first.
    void Seed()
    {
        // Clearing first makes seeding repeatable: a second call again leaves two entries, not
        // four.
        history->Clear();
        history->InsertFirst({u"Wap page", u"http://127.0.0.1/wap", true});
        // The title is empty on purpose: the row for this entry is expected to carry the key
        // "file:无标题" in place of a title.
        history->InsertFirst({u"", u"http://127.0.0.1/untitled", false});
    }
    void TearDown() override
    {
        // The unit goes before the base fixture takes its own things down, the reverse of the
        // order in SetUp.
        history.reset();
        InfoPagesTest::TearDown();
    }

    // Each call opens a further page and returns the newest; earlier ones stay alive in the
    // window's list, so references to them remain valid.
    MQZPage& OpenHistory()
    {
        EXPECT_EQ(program.OnUrl(u"ext:page:historyman", &shown), 1);
        return *shown.pages.back();
    }

    // Each row's link and the key the page answers when it is focused.
    static std::vector<std::string> Rows(MQZPage& page)
    {
        std::vector<std::string> rows;
        // The search starts before the first control and each call moves the index on, until a
        // null control ends the loop.
        int index = -1;
        while (MControl* row = page.NextControlOfKind(index, -9, true))
        {
            // A row without a key is kept as an empty string, so the size of the result is still
            // the number of rows.
            const WCHAR* key = row->GetCommand();
            rows.push_back(Utf8(CString(key ? key : u"")));
        }
        return rows;
    }

    std::unique_ptr<MHistoryInfoListUnit> history;
};

TEST_F(HistoryPageTest, RowsOpenTheirAddressOnTheRoadTheyCameBy)
{
    MQZPage& page = OpenHistory();
    EXPECT_TRUE(MatchesGoldenText(DumpWhole(page), "historyman.txt"));
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"file:无标题", "file:Wap page"}));
}

TEST_F(HistoryPageTest, ClearingAsksFirstAndOnlyOkEmptiesTheHistory)
{
    const struct
    {
        int answer;
        int countAfter;
        int rowsAfter;
    } cases[] = {
        {2, 2, 2}, // Cancel
        {kMessageBoxAnswerOk, 0, 0},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.answer);
        // The OK case empties the history, so each case starts again from two entries, whatever
        // ran before it.
        Seed();
        ScriptedMessageBoxes boxes({one.answer});
        MQZPage& page = OpenHistory();
        EXPECT_EQ(page.GetScriptAction()->Execute(u"ext:script:clearall", &shown), 1);
        EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{"Сведения|Очистить всю историю?|1"}));
        // The count is read from the fixture's own unit, so this also shows that the page's
        // clearing reaches that unit.
        EXPECT_EQ(history->GetCount(), one.countAfter);
        // The rows are read from the page that was already open: after OK it must have dropped
        // them itself, without being opened anew.
        EXPECT_EQ(static_cast<int>(Rows(page).size()), one.rowsAfter);
    }
}

TEST_F(HistoryPageTest, WithTheHistoryOffTheHeldEntriesStayListedAndARestartShowsNone)
{
    // Switched off only after SetUp has seeded two entries, so the test sees both sides: what is
    // held stays listed, while the visit below adds nothing.
    UserSettings::GetInstance()->historyOff = 1;
    MPageRequest visited;
    visited.url = u"http://127.0.0.1/new";
    visited.title = u"New";
    history->AddFromRequest(visited);
    EXPECT_EQ(Rows(OpenHistory()), (std::vector<std::string>{"file:无标题", "file:Wap page"}));
    // Stored, so that only the setting keeps a restarted history from reading them.
    history->Save();
    // The old unit is destroyed before the new one is constructed, as in a restart, so the two
    // never exist side by side.
    history.reset();
    history = std::make_unique<MHistoryInfoListUnit>();
    EXPECT_TRUE(Rows(OpenHistory()).empty());
}

TEST_F(HistoryPageTest, AnEmptyHistoryAsksNothingAndOtherTextsAreTaken)
{
    history->Clear();
    // An answer is ready although no box is expected; the test is that the list of shown boxes
    // stays empty.
    ScriptedMessageBoxes boxes({kMessageBoxAnswerOk});
    MQZPage& page = OpenHistory();
    const int revision = page.GetRevision();
    for (const char16_t* text : {u"ext:script:clearall", u"ext:script:reload", u"ext:script:other"})
        EXPECT_EQ(page.GetScriptAction()->Execute(text, &shown), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(page.GetRevision(), revision);
}

} // namespace
} // namespace tovix::test
