// The base listener against real pages, the real settings record, the real clipboard and find lists in the
// device's store, and a window that answers the dialogs as the test says and hands every other command back
// to the listener, as the chain would.

#include "base/stream/FileUtil.h"
#include "base/stream/MBinData.h"
#include "base/thread/MAppTimerTable.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/page/MControlRegion.h"
#include "render/page/MEditControl.h"
#include "render/page/MHtmlControl.h"
#include "shell/MQZBaseCmdListener.h"
#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "shell/MWinEditCmdListener.h"
#include "ui/edit/CCEdit.h"
#include "contracts/FavoriteEditRequest.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/ShellCommands.h"
#include "tests/shell/CancelledDialogs.h"
#include "tests/shell/RouterFixture.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/UIAppView.h"
#include "userdata/MClipboard.h"
#include "userdata/MFavoriteList.h"
#include "userdata/MFavoriteStore.h"
#include "userdata/MQZRuntimeUnit.h"
#include "tests/support/RecordingChrome.h"
#include "contracts/MMenuItemList.h"
#include "tests/support/FakeSystemClipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

namespace tovix::test
{
namespace
{

// Journals the commands the listener sends with their texts; answers those the test scripted, and hands
// the rest back to the listener.
class ChainWindow : public RouterWindow
{
public:
    // The command is journalled first, then offered to the hook, the scripted answers and the
    // listener, in that order. An answer other than -1 from the hook ends the search. A command
    // that reaches the listener may send others, and each of those comes through here again.
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        // The line is built before anything answers, so it shows the argument as it was sent, and
        // commands sent while this one runs follow it in the journal.
        sent.push_back(Line(command, argument));
        if (hook)
        {
            if (const LRESULT answer = hook(command, argument); answer != -1)
                return answer;
        }
        // A scripted answer is final, whatever its value: even -1 is returned as it is and the
        // listener does not see the command.
        if (const auto answer = answers.find(command); answer != answers.end())
            return answer->second;
        return listener ? listener->OnCommand(command, argument, this) : -1;
    }
    void Redraw(int, int, int) override { ++redraws; }

    static std::string Line(UINT command, UINT_PTR argument)
    {
        // Long enough for a 32-bit command: "0x", eight digits and the closing zero take 11
        // characters.
        char number[16];
        std::snprintf(number, sizeof number, "0x%X", command);
        std::string line = number;
        // The command alone decides how the argument is read, so a branch below may only name
        // commands that carry the type it casts to.
        if (command == EditBoxCommand::kReplaceSelection && argument)
            line += " " + Utf8(CString(reinterpret_cast<LPCWSTR>(argument)));
        // The request must be present here, only its text may be null. A find box with the text
        // beta and width -1 gives "0x170D beta find w-1".
        if (command == EditBoxCommand::kOpen)
        {
            const auto* box = reinterpret_cast<const MEditBoxRequest*>(argument);
            line += " " + Utf8(CString(box->text ? box->text : u"")) + (box->findText ? " find" : "") + " w" +
                    std::to_string(box->width);
        }
        // The command to send back is printed in lower case while the line itself starts in upper
        // case, hence expectations such as "0x170B save 1 back 0x62b".
        if (command == kFileChooserCommand)
        {
            const auto* chooser = reinterpret_cast<const FileChooserRequest*>(argument);
            line += " save " + std::to_string(chooser->save) + " back 0x" +
                    (std::ostringstream() << std::hex << chooser->command).str() + " " +
                    Utf8(CString(chooser->path));
        }
        // These two carry a plain number, written in decimal: "0x1305 100". A zero argument adds
        // nothing to the line.
        if ((command == 0x1305 || command == 0xA07) && argument)
            line += " " + std::to_string(argument);
        if (command == WindowCommand::kHighlightButton || command == WindowCommand::kClearHighlight)
            line += " 0x" + (std::ostringstream() << std::hex << std::uppercase << argument).str();
        // The position comes first and then the item texts, the first after a space and the others
        // after a bar, so items A and B at 3,4 give "at 3,4 A|B".
        if (command == WindowCommand::kPopupMenu && argument)
        {
            const auto* menu = reinterpret_cast<const MMenuItemList*>(argument);
            line += " at " + std::to_string(menu->popupX) + "," + std::to_string(menu->popupY);
            for (int index = 0; index < menu->GetCount(); ++index)
                line += (index ? "|" : " ") + Utf8(menu->GetItem(index)->text);
        }
        return line;
    }

    // Not owned. SetUp points it at the base listener; a test that needs another chain puts its
    // own listener here.
    ICmdListener* listener = nullptr;
    // Asked first; -1 goes on to the answers and the listener.
    std::function<LRESULT(UINT, UINT_PTR)> hook;
    // Answers stay in force until the test changes them, and the journal grows until it is
    // cleared, so a test with several steps clears it between them.
    std::map<UINT, LRESULT> answers;
    std::vector<std::string> sent;
    int redraws = 0;
};

// Joins the listener and the window in a loop: Run gives a command to the listener, the listener
// sends its own commands to the window, and the window returns the unanswered ones to the
// listener. The lists and the find text live outside the fixture, so they are reset for each test.
class BaseCmdListenerTest : public RouterFixture
{
protected:
    void SetUp() override
    {
        RouterFixture::SetUp();
        // Records left by an earlier test would spoil checks such as that of an empty recent list.
        for (const WCHAR* key : {u"CPD", u"CMW", u"PFH"})
            MDataBase::GetInstance()->Delete(key);
        // The slots hold plain pointers to members of this fixture, so TearDown has to empty them
        // before the members are gone.
        ServiceSlot<IClipboardLists>::Set(&m_lists);
        ServiceSlot<IInputHistory>::Set(&m_history);
        chain.listener = &base;
        // The find text belongs to the one application object and outlives a test.
        MUIApp::GetInstance().GetFindText().Empty();
    }
    void TearDown() override
    {
        ServiceSlot<IClipboardLists>::Set(nullptr);
        ServiceSlot<IInputHistory>::Set(nullptr);
        // The window gives up its page before m_shown drops the references taken in ShowPage.
        chain.SetPage(nullptr);
        m_shown.clear();
        RouterFixture::TearDown();
    }

    // A page of a text line and a focused link, shown in the chain window.
    MQZPage* ShowTextPage(const CString& text = u"alpha beta alpha ")
    {
        MQZPage* page = ShowPage(
            [&](MTypeSet& typeset)
            {
                typeset.AddTextChars(text.GetString());
                typeset.AddLinkText(u"Новости", u"http://h/news", true, -1);
            });
        // Puts the focus on the link, which the tests of link copies and focus menus take as their
        // starting point.
        page->SetFocusIndex(page->NextFocusIndexFrom(1, -1));
        return page;
    }
    // A page of what build adds, shown in the chain window.
    MQZPage* ShowPage(const std::function<void(MTypeSet&)>& build)
    {
        auto page = zentlib::MakeRef<MQZPage>();
        page->GetRequest().url = u"http://h/page";
        // Tests read the address and the title back: the first as the copied page address, the
        // second in the file name proposed for a saved page.
        page->SetTitle(u"Заголовок");
        {
            // The typeset ends with this block, so build may fill it but must not keep a reference
            // to it.
            std::unique_ptr<MTypeSet> typeset = MTypeSet::Create(page.Get());
            build(*typeset);
        }
        chain.SetPage(page.Get());
        // This reference keeps the page alive until TearDown, so the plain pointer returned below
        // can be used throughout the test.
        m_shown.push_back(page);
        return page.Get();
    }

    // Goes straight to the listener, so the command under test is not in the journal itself; only
    // what the listener sends because of it is.
    LRESULT Run(UINT command, UINT_PTR argument = 0) { return base.OnCommand(command, argument, &chain); }
    static std::string LastFindText()
    {
        CString text;
        MQZRuntimeUnit::GetLastFindText(text);
        return Utf8(text);
    }
    // Reads the list from the store afresh on every call; the newest copy is expected at the
    // front.
    static std::vector<CString> Recent()
    {
        std::vector<CString> list;
        MClipboard::LoadRecentList(list);
        return list;
    }

    FakeSystemClipboard clipboard;
    std::vector<int> skins;
    // The callback only notes the skin index the listener chose, so a test can check it without
    // loading a skin. The list it writes to is declared before the listener and outlives it.
    MQZBaseCmdListener base{[this](int index) { skins.push_back(index); }};
    ChainWindow chain;

private:
    MClipboardLists m_lists;
    MQZInputHistory m_history;
    std::vector<zentlib::RefPtr<MQZPage>> m_shown;
};

// Each copy must reach both the clipboard and the front of the recent list. The third case has an
// argument while the link is focused, and the argument wins.
TEST_F(BaseCmdListenerTest, CopiesPutThePageTextOnTheClipboardAndInTheRecentCopies)
{
    ShowTextPage();
    const std::u16string argument = u"из аргумента";
    struct Case
    {
        UINT command;
        UINT_PTR argument;
        const char* copied;
    } cases[] = {
        {BaseCommand::kCopyPageAddress, 0, "http://h/page"},
        {BaseCommand::kCopyLink, 0, "http://h/news"},
        {BaseCommand::kCopyFocused, reinterpret_cast<UINT_PTR>(argument.c_str()), "из аргумента"},
        {ShellCommand::kCopyToClipboard, reinterpret_cast<UINT_PTR>(u"из поля"), "из поля"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.copied);
        EXPECT_EQ(Run(c.command, c.argument), 1);
        EXPECT_EQ(Utf8(clipboard.text), c.copied);
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(Recent().empty());
        EXPECT_EQ(Utf8(Recent().front()), c.copied);
    }
    // The whole page also holds the link's text, so only a part of the copy is looked for.
    EXPECT_EQ(Run(BaseCommand::kCopyPage), 1);
    EXPECT_NE(Utf8(clipboard.text).find("alpha beta"), std::string::npos);
}

TEST_F(BaseCmdListenerTest, CopiesWithoutAPageAreLeftToTheNextListener)
{
    // No page is shown and no argument is given, so each of these commands has nothing to work on
    // and must answer -1, which passes it on.
    for (UINT command : {BaseCommand::kCopySelection, BaseCommand::kCopyPage, BaseCommand::kCopyFieldText,
                         MenuCommand::kTextInput, WindowCommand::kFindInPage, kFileChooserAnswerCommand})
        EXPECT_EQ(Run(command), -1) << command;
    EXPECT_TRUE(Recent().empty());
}

TEST_F(BaseCmdListenerTest, CopyWithoutSelectionAsksWhatToCopyAndCancelCopiesNothing)
{
    ShowTextPage();
    // The scripted number stands for the button pressed. With 3 the listener goes on to 0x99 and
    // copies nothing; with 2 it sends 0x60D, which no script answers, so the window returns it to
    // the listener and the page text is copied.
    chain.answers[kMessageBoxButtonsCommand] = 3;
    EXPECT_EQ(Run(BaseCommand::kCopySelection), 1);
    EXPECT_EQ(chain.sent, (std::vector<std::string>{"0x609", "0x1720", "0x99"}));
    EXPECT_TRUE(Recent().empty());

    chain.sent.clear();
    chain.answers[kMessageBoxButtonsCommand] = 2;
    EXPECT_EQ(Run(BaseCommand::kCopySelection), 1);
    EXPECT_EQ(chain.sent, (std::vector<std::string>{"0x609", "0x1720", "0x60D"}));
    EXPECT_NE(Utf8(clipboard.text).find("alpha"), std::string::npos);
}

// Both commands are answered by the script, so each paste leaves one line in the journal: the text
// while the clipboard holds some, and the request for the list once held is false.
TEST_F(BaseCmdListenerTest, PasteTakesTheSystemClipboardElseTheClipboardList)
{
    chain.answers[EditBoxCommand::kReplaceSelection] = 1;
    chain.answers[BaseCommand::kPasteFromList] = 1;
    clipboard.SetClipboardText(u"вставка");
    EXPECT_EQ(Run(BaseCommand::kPaste), 1);
    clipboard.held = false;
    EXPECT_EQ(Run(BaseCommand::kPaste), 1);
    EXPECT_EQ(chain.sent, (std::vector<std::string>{"0x1717 вставка", "0x607"}));
}

TEST_F(BaseCmdListenerTest, PasteMarkedEntryAtBelowAndAboveTheirCount)
{
    MClipboard::SaveMarkedList({u"первая", u"вторая"});
    chain.answers[EditBoxCommand::kReplaceSelection] = 1;
    chain.answers[BaseCommand::kPasteFromList] = 1;
    // With two marked entries, offset 1 pastes the second, as offsets count from zero. Offset 2
    // equals the count and opens the clipboard list. Offsets 3 and 20 lie above it: they are
    // answered with 1 but send nothing.
    for (UINT i : {1u, 2u, 3u, 20u})
        EXPECT_EQ(Run(BaseCommand::kPasteMarked + i), 1) << i;
    EXPECT_EQ(chain.sent, (std::vector<std::string>{"0x1717 вторая", "0x607"}));
    EXPECT_EQ(Run(BaseCommand::kLastPasteMarked + 1), -1) << "0x642 is text input, not a paste";
}

TEST_F(BaseCmdListenerTest, FindSelectsTheNextMatchAndRecordsTheText)
{
    MQZPage* page = ShowTextPage();
    MFindRequest request;
    request.text = u"alpha";
    EXPECT_EQ(Run(WindowCommand::kFindInPage, ArgumentFor<WindowCommand::kFindInPage>(&request)), 1);
    const MSelectionRange first = page->GetSelection();
    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(LastFindText(), "alpha");

    // Find next has no argument and takes its text from the application, so the text is put there
    // first.
    MUIApp::GetInstance().GetFindText() = u"alpha";
    EXPECT_EQ(Run(WindowCommand::kFindNext), 1);
    // Both matches may lie in one region, where only the offset tells them apart, so a change in
    // either value will do.
    EXPECT_TRUE(page->GetSelection().startOffset != first.startOffset ||
                page->GetSelection().startIndex != first.startIndex)
        << "find next goes on from the match";

    // A search without a match still counts as handled, but must not make the window redraw.
    request.text = u"absent";
    const int redraws = chain.redraws;
    EXPECT_EQ(Run(WindowCommand::kFindInPage, ArgumentFor<WindowCommand::kFindInPage>(&request)), 1);
    EXPECT_EQ(chain.redraws, redraws);

    // A null text ends the highlighting: the selection and the application's find text both go.
    EXPECT_EQ(Run(WindowCommand::kHighlightText, 0), 1);
    EXPECT_FALSE(page->GetSelection().IsValid());
    EXPECT_TRUE(MUIApp::GetInstance().GetFindText().IsEmpty());
}

TEST_F(BaseCmdListenerTest, AMatchOutOfViewIsScrolledTo20PixelsBelowTheTop)
{
    MQZPage* page = ShowPage(
        [](MTypeSet& typeset)
        {
            // The match stands in the middle of 160 lines: far enough down to be out of view, with
            // enough lines after it for the page to scroll it up near the top.
            for (int line = 0; line < 160; ++line)
            {
                typeset.AddTextChars(line == 80 ? u"needle" : u"hay");
                typeset.AddLineBreak();
            }
        });
    page->Layout(RECT{0, 0, 240, 320}, true);
    ASSERT_EQ(page->GetScrollY(), 0);
    MFindRequest request;
    request.text = u"needle";
    EXPECT_EQ(Run(WindowCommand::kFindInPage, ArgumentFor<WindowCommand::kFindInPage>(&request)), 1);
    const MSelectionRange found = page->GetSelection();
    ASSERT_TRUE(found.IsValid());
    const int top = page->GetRegion(found.startIndex)->GetY();
    // Makes sure the match really starts below the 320 pixel view. A match at 1500, for instance,
    // would then have to leave the page scrolled to 1480.
    ASSERT_GT(top, 320);
    EXPECT_EQ(page->GetScrollY(), top - 20);
}

TEST_F(BaseCmdListenerTest, WithoutAFindBarTheFindTextIsAskedForAndItsAnswerHighlighted)
{
    // The last find text is what the box must open with, so it appears in the journalled request.
    MQZRuntimeUnit::AddFindText(u"beta");
    chain.answers[EditBoxCommand::kOpen] = 1;
    EXPECT_EQ(Run(WindowCommand::kToggleSearchBar), 1);
    EXPECT_EQ(chain.sent, (std::vector<std::string>{"0x170D beta find w-1"}));

    // An empty answer is accepted as well as a real one. Only a notice marked as find text is
    // taken; with the mark at 0 the same command answers -1 and is left to others.
    MEditTextNotice notice;
    notice.findText = 1;
    notice.text = u"";
    EXPECT_EQ(Run(EditBoxCommand::kFinished, ArgumentFor<EditBoxCommand::kFinished>(&notice)), 1);
    notice.text = u"gamma";
    EXPECT_EQ(Run(EditBoxCommand::kFinished, ArgumentFor<EditBoxCommand::kFinished>(&notice)), 1);
    EXPECT_EQ(LastFindText(), "gamma");
    EXPECT_EQ(Utf8(MUIApp::GetInstance().GetFindText()), "gamma");
    notice.findText = 0;
    EXPECT_EQ(Run(EditBoxCommand::kFinished, ArgumentFor<EditBoxCommand::kFinished>(&notice)), -1)
        << "a bar field's";
}

TEST_F(BaseCmdListenerTest, LayoutTogglesSaveExceptBothBarsAtOnce)
{
    UserSettings* settings = UserSettings::GetInstance();
    // Loads a second record from the store, so what was saved can be told from what has only
    // changed in memory. The digits are layoutFlag, topPanel and barDisplay, in that order.
    const auto stored = []
    {
        UserSettings record;
        record.Load();
        return std::to_string(record.layoutFlag) + std::to_string(record.topPanel) +
               std::to_string(record.barDisplay);
    };
    settings->layoutFlag = 1;
    settings->topPanel = 0;
    settings->barDisplay = 0;
    settings->Save();

    // With one bar on, the toggle turns both off, from 1 and 0 to 0 and 0; the next one turns both
    // on, which makes the sum 2. The store keeps "100" throughout.
    EXPECT_EQ(Run(BaseCommand::kToggleBothBars), 1);
    EXPECT_EQ(settings->layoutFlag, 0);
    EXPECT_EQ(settings->topPanel, 0);
    EXPECT_EQ(stored(), "100") << "the record as before";
    EXPECT_EQ(Run(BaseCommand::kToggleBothBars), 1);
    EXPECT_EQ(settings->layoutFlag + settings->topPanel, 2);

    // Back to 1 and 0 in memory, since both bars are on by now. Each toggle then flips one digit
    // of the saved record: "110", "111", "011".
    settings->layoutFlag = 1;
    settings->topPanel = 0;
    EXPECT_EQ(Run(BaseCommand::kToggleTaskBar), 1);
    EXPECT_EQ(stored(), "110");
    EXPECT_EQ(Run(BaseCommand::kToggleWindowTitles), 1);
    EXPECT_EQ(stored(), "111");
    EXPECT_EQ(Run(BaseCommand::kToggleMenuBar), 1);
    EXPECT_EQ(stored(), "011");

    // The setting and the application's drag mode have to change together.
    const BYTE mode = settings->penDragScrolls;
    EXPECT_EQ(Run(WindowCommand::kToggleSelectionMode), 1);
    EXPECT_NE(settings->penDragScrolls, mode);
    EXPECT_EQ(MUIApp::GetInstance().GetDragMode(), settings->penDragScrolls);
}

TEST_F(BaseCmdListenerTest, ThemeAndTextScaleRangesEndWhereTheyShould)
{
    // Offset 98 is the last theme and also the index stored and handed to the callback; 99 is
    // already outside the range.
    EXPECT_EQ(Run(MSkin::kThemeCommand + 98), 1);
    EXPECT_EQ(UserSettings::GetInstance()->skinIndex, 98);
    EXPECT_EQ(skins, std::vector<int>{98});
    EXPECT_EQ(Run(MSkin::kThemeCommand + 99), -1);

    // The offset from the base command is the scale, so 100 is sent on as the argument, and 101 is
    // no longer a scale command.
    chain.answers[WindowCommand::kSetOverview] = 1;
    EXPECT_EQ(Run(BaseCommand::kTextScale + 100), 1);
    EXPECT_EQ(Run(BaseCommand::kTextScale + 101), -1);
    EXPECT_EQ(chain.sent, (std::vector<std::string>{"0x1305 100"}));
}

TEST_F(BaseCmdListenerTest, FileAnswersGoWhereTheRequestSaid)
{
    ShowTextPage();
    // An arbitrary command, answered by the script so that it does not return to the listener.
    chain.answers[0x7777] = 1;
    FileChooserAnswer answer;
    answer.command = 0x7777;
    answer.path = u"\\My Documents\\a.txt";
    answer.cancelled = 1;
    EXPECT_EQ(Run(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), 1);
    EXPECT_TRUE(chain.sent.empty()) << "a cancelled choice sends nothing";
    answer.cancelled = 0;
    EXPECT_EQ(Run(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), 1);
    EXPECT_EQ(chain.sent, std::vector<std::string>{"0x7777"});

    chain.Take();
    // With -1 there is no command to send back; the path is put into the template in place of %s
    // and the result is run as an address.
    answer.command = -1;
    answer.textTemplate = u"ext:lp:%s";
    EXPECT_EQ(Run(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), 1);
    EXPECT_EQ(chain.Take(), std::vector<std::string>{"ExecuteUrl ext:lp:\\My Documents\\a.txt"});

    // Any address other than that of the focused control serves here. It points to no control, so
    // this works only while the listener compares it without calling through it.
    answer.control = reinterpret_cast<MControl*>(&answer);
    EXPECT_EQ(Run(kFileChooserAnswerCommand, ArgumentFor<kFileChooserAnswerCommand>(&answer)), -1)
        << "not the focused file field";
}

TEST_F(BaseCmdListenerTest, SavePageAsksForAPathThenWritesTheSourceBytes)
{
    MQZPage* page = ShowTextPage();
    // Without an argument the command asks for a path, and with one it writes to that path. A page
    // that has no source bytes answers 1 without asking.
    EXPECT_EQ(Run(BaseCommand::kSavePage), 1);
    EXPECT_TRUE(chain.sent.empty()) << "a page without source bytes has nothing to save";

    auto source = std::make_unique<MBinData>();
    // Nine bytes with a zero after the third: the length must be carried along, as code that stops
    // at the zero would save only "QZD".
    source->SetData(reinterpret_cast<const unsigned char*>("QZD\0bytes"), 9);
    page->SetSourceData(std::move(source));
    chain.answers[kFileChooserCommand] = 1;
    EXPECT_EQ(Run(BaseCommand::kSavePage), 1);
    EXPECT_EQ(chain.sent, std::vector<std::string>{"0x170B save 1 back 0x62b Заголовок.qzd"});

    ScriptedMessageBoxes boxes;
    EXPECT_EQ(Run(BaseCommand::kSavePage, ArgumentFor<BaseCommand::kSavePage>(u"\\saved.qzd")), 1);
    EXPECT_EQ(ReadFileBytes(ProgramDevice().File("root/saved.qzd")), std::string("QZD\0bytes", 9));
    EXPECT_TRUE(boxes.Shown().empty());
    // The folder does not exist, so the write fails. The command still answers 1, and the user
    // gets one message box.
    EXPECT_EQ(Run(BaseCommand::kSavePage, ArgumentFor<BaseCommand::kSavePage>(u"\\no folder\\x.qzd")), 1);
    EXPECT_EQ(boxes.Shown().size(), 1u) << "a failed save is told";
}

TEST_F(BaseCmdListenerTest, SettingsAppliedIsABroadcast)
{
    // The answer is -1 although the listener knows the command, so that the listeners after it
    // hear of the new settings too.
    EXPECT_EQ(Run(ShellCommand::kSettingsApplied), -1);
    EXPECT_EQ(Run(BaseCommand::kPageFontHeight), MUIApp::GetInstance().GetPageFontHeight());
}

// The edit listener before the base listener, as in the chain.
class EditThenBase : public ICmdListener
{
public:
    EditThenBase(MWinEditCmdListener& edit, MQZBaseCmdListener& base) : m_edit(edit), m_base(base) {}
    // Only -1 passes the command on; an answer of 0 from the edit listener is final.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override
    {
        const LRESULT answer = m_edit.OnCommand(command, argument, notify);
        return answer != -1 ? answer : m_base.OnCommand(command, argument, notify);
    }

private:
    MWinEditCmdListener& m_edit;
    MQZBaseCmdListener& m_base;
};

TEST_F(BaseCmdListenerTest, PopupMenusOpenWhereTheirCommandSaysWithTheListAskedFor)
{
    RecordingChrome chrome;
    chrome.pageRect = {0, 26, 240, 294};
    MQZPage* page = ShowTextPage();
    const int link = page->GetFocusIndex();
    const RECT focused = page->GetFocusRegion()->GetRect();
    const std::string focusCorner = std::to_string(focused.left) + "," + std::to_string(focused.top);
    const POINT tapped = {3, 4};
    struct Case
    {
        const char* name;
        UINT command;
        UINT_PTR argument;
        std::vector<std::string> sent; // the commands sent, without the lists' items
    };
    // Negative coordinates are the page rectangle's right and bottom edges with the sign turned:
    // 240 and 294 become -240,-294. The main menu is framed by the highlight of its button and the
    // clearing of it. Without a point the context menu opens one pixel inside the focused region,
    // the bar menu exactly at its corner.
    const Case cases[] = {
        {"windows, from the bottom right corner",
         WindowCommand::kShowWindowList,
         0,
         {"0xA1D", "0x1723 at -240,-294"}},
        {"main menu, from the bottom left corner",
         WindowCommand::kMainMenu,
         0,
         {"0x1704 0xA21", "0x1723 at 0,-294", "0x1705 0xA21"}},
        {"context menu at the point",
         WindowCommand::kContextMenu,
         ArgumentFor<WindowCommand::kContextMenu>(&tapped),
         {"0xA1E", "0x1723 at 3,4"}},
        {"context menu at the focused region",
         WindowCommand::kContextMenu,
         0,
         {"0xA1E", "0x1723 at " + std::to_string(focused.left + 1) + "," + std::to_string(focused.top + 1)}},
        {"menu of the focus", WindowCommand::kBarMenu, 0, {"0xA1E", "0x1723 at " + focusCorner}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A context menu at a point can move the focus, so every case starts with the link focused
        // again.
        page->SetFocusIndex(link);
        chain.sent.clear();
        EXPECT_EQ(Run(c.command, c.argument), 1);
        std::vector<std::string> sent;
        // Cuts the item texts off after the position: "0x1723 at 3,4 Items" becomes "0x1723 at
        // 3,4". In a line without " at " the search starts at the end, finds nothing and leaves
        // the line whole.
        for (const std::string& line : chain.sent)
            sent.push_back(line.substr(0, line.find(' ', line.rfind(" at ") == std::string::npos
                                                             ? line.size()
                                                             : line.rfind(" at ") + 4)));
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(BaseCmdListenerTest, TheContextMenuIsTheOneAnAnswererLeavesInTheRequestElseThePagesOwn)
{
    ShowTextPage();
    const POINT tapped = {3, 4};
    // With no hook set, the request for a menu comes back to the listener, which fills in the
    // page's own.
    Run(WindowCommand::kContextMenu, ArgumentFor<WindowCommand::kContextMenu>(&tapped));
    ASSERT_EQ(chain.sent.size(), 2u);
    EXPECT_NE(chain.sent[1].find("Обновить"), std::string::npos) << chain.sent[1];

    chain.sent.clear();
    POINT askedAt = {};
    chain.hook = [&](UINT command, UINT_PTR argument) -> LRESULT
    {
        // Everything but the menu request must go on as usual, or the popup command would be taken
        // by the hook.
        if (command != WindowCommand::kEditContextMenu)
            return -1;
        auto& request = *reinterpret_cast<PageMenuRequest*>(argument);
        askedAt = request.point ? *request.point : POINT{-1, -1};
        auto menu = std::make_unique<MMenuItemList>();
        menu->AddUrlItem(u"Правка", u"ext:script:edit", 0);
        return AnswerMenu(request, std::move(menu), -1);
    };
    Run(WindowCommand::kContextMenu, ArgumentFor<WindowCommand::kContextMenu>(&tapped));
    EXPECT_EQ(chain.sent, (std::vector<std::string>{"0xA1E", "0x1723 at 3,4 Правка"}));
    EXPECT_EQ(askedAt.x, 3);
    EXPECT_EQ(askedAt.y, 4);

    chain.sent.clear();
    // Answers the request with 0 but leaves no menu in it. The listener must then send no popup.
    chain.hook = [](UINT command, UINT_PTR) { return command == WindowCommand::kEditContextMenu ? 0 : -1; };
    Run(WindowCommand::kBarMenu);
    EXPECT_EQ(chain.sent, std::vector<std::string>{"0xA1E"}) << "a page without a menu shows none";
}

TEST_F(BaseCmdListenerTest, TheContextMenuAtAPointOfTheViewFocusesWhatLiesThere)
{
    MQZPage* page = ShowTextPage();
    page->Layout(RECT{0, 0, 240, 268}, true);
    const int link = page->GetFocusIndex();
    const RECT linkRect = page->GetFocusRegion()->GetRect();
    POINT onLink = {};
    // The command takes a point on the screen, while the region's rectangle is in page
    // coordinates. Two pixels in from the corner keeps the point clear of the link's edge.
    page->PageToScreen(onLink, POINT{linkRect.left + 2, linkRect.top + 2});
    const POINT outside = {300, 300};
    struct Case
    {
        const char* name;
        const POINT* point;
        int focus;
    };
    const Case cases[] = {{"on the link", &onLink, link}, {"outside the view", &outside, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts without focus, so the link can only have got it from the point, and a point
        // outside the 240 by 268 view must leave it at -1.
        page->SetFocusIndex(-1);
        Run(WindowCommand::kContextMenu, ArgumentFor<WindowCommand::kContextMenu>(c.point));
        EXPECT_EQ(page->GetFocusIndex(), c.focus);
    }
}

TEST_F(BaseCmdListenerTest, MenuListsNeedARequestToLeaveThemIn)
{
    ShowTextPage();
    // A zero argument means there is no request to put the list in, so the command is declined.
    for (const UINT command : {WindowCommand::kWindowsMenu, WindowCommand::kEditContextMenu})
        EXPECT_EQ(Run(command, 0), -1);
    PageMenuRequest request;
    EXPECT_EQ(Run(WindowCommand::kWindowsMenu, ArgumentFor<WindowCommand::kWindowsMenu>(&request)), 1);
    ASSERT_NE(request.menu, nullptr);
    EXPECT_EQ(Utf8(request.menu->GetItem(0)->text), "Новое окно");
}

TEST_F(BaseCmdListenerTest, AFrameThatLosesTheFocusStopsThePagesMovingTimers)
{
    MAppTimerTable& table = MAppTimerTable::GetInstance();
    RecordingAppTimers timers(table);
    const INT_PTR moving[] = {AppTimer::kPageAnimation, AppTimer::kStatusDots, AppTimer::kScrollRepeat,
                              AppTimer::kPageSlide, AppTimer::kFling};
    for (INT_PTR id : moving)
        table.SetTimer(id, 1000, 0);
    table.SetTimer(AppTimer::kServiceTick, 1000, 0);
    // The argument 0 says that the frame is no longer active.
    EXPECT_EQ(Run(ShellCommand::kFrameActivated, 0), 1);
    for (INT_PTR id : moving)
        EXPECT_EQ(table.OnTimer(id), 0) << "timer " << id << " still runs";
    EXPECT_EQ(table.OnTimer(AppTimer::kServiceTick), 1) << "the service tick is no page's";
    // The timer table is shared by the whole process, so the surviving timer is removed before the
    // next test.
    table.KillTimer(AppTimer::kServiceTick);
}

TEST_F(BaseCmdListenerTest, AFavouriteEditedFromAPageIsStoredOnceBesideTheOthers)
{
    MFavoriteStore favourites;
    MFavoriteList stored;
    stored.AppendCopy({u"Old", u"http://old/", u"", 0});
    ASSERT_TRUE(SaveFavorites(stored));
    FavoriteEditRequest request;
    request.title = u"Новости";
    request.url = u"http://h/news";
    request.folder = u"Daily";
    request.direct = 1;
    // The same request is sent twice, and the second must not add a second entry.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(Run(ShellCommand::kFavouriteEdited, ArgumentFor<ShellCommand::kFavouriteEdited>(&request)),
                  1);

    // Each line reads title, folder, address and the direct flag. The older favourite keeps its
    // place before the new one.
    EXPECT_EQ(StoredFavourites(),
              (std::vector<std::string>{"Old||http://old/|0", "Новости|Daily|http://h/news|1"}));
}

TEST_F(BaseCmdListenerTest, TextTypedIntoTheEditBoxReachesThePageFieldWhenTheBoxCloses)
{
    auto page = zentlib::MakeRef<MQZPage>();
    MEditControl* input = nullptr;
    {
        std::unique_ptr<MTypeSet> typeset = MTypeSet::Create(page.Get());
        auto owned = std::make_unique<MEditControl>(20, MFont::Get(14, 0), false, 10);
        auto field = std::make_unique<MHtmlControl>(u"q", u"start", u"", false);
        field->SetType(MHtmlControl::kText);
        owned->SetField(std::move(field));
        // The plain pointer is taken before ownership moves into the typeset; the test uses it to
        // the end to look at the field.
        input = owned.get();
        auto region = std::make_unique<MControlRegion>();
        region->SetControl(input);
        typeset->AddRegion(std::move(region), std::move(owned));
    }
    // The region was added last, so it has the highest index. It needs the focus because text
    // input works on the focused control.
    page->FocusRegion(0, page->GetRegionCount() - 1);
    ASSERT_EQ(page->GetFocusControl(), input);
    chain.SetPage(page.Get());

    UIAppView view; // the box opens over it
    CancelledDialogs dialogs;
    MWinEditCmdListener edit(dialogs);
    EditThenBase both(edit, base);
    // Commands sent while the box is in use must pass the edit listener first on their way back,
    // so the window now points to the pair.
    chain.listener = &both;
    EXPECT_EQ(both.OnCommand(MenuCommand::kTextInput, 0, &chain), 1);
    ASSERT_NE(edit.GetEditBox(), nullptr);
    EXPECT_EQ(Utf8(edit.GetEditBox()->GetText()), "start");
    // Sets the caret behind the five letters of "start". With the whole text still selected, "
    // more" would replace it and not follow it.
    edit.GetEditBox()->SetSel(5, 5); // it opens with everything selected
    EXPECT_EQ(both.OnCommand(EditBoxCommand::kReplaceSelection,
                             ArgumentFor<EditBoxCommand::kReplaceSelection>(u" more"), &chain),
              1);
    // Closing destroys the box and writes its text to the control named in the argument; until
    // then the field keeps its old value.
    EXPECT_EQ(both.OnCommand(EditBoxCommand::kClose, ArgumentFor<EditBoxCommand::kClose>(input), &chain), 1);
    EXPECT_EQ(edit.GetEditBox(), nullptr);
    EXPECT_EQ(Utf8(input->GetValueText()), "start more");
    // This page is held by the test and not by m_shown, so the window must let go of it before the
    // test's own reference ends.
    chain.SetPage(nullptr);
}

} // namespace
} // namespace tovix::test
