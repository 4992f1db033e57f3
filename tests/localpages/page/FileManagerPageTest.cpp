// The file manager and file chooser over real files under the device's root/: folders entered and left
// (never above the root), files opened, renamed and deleted (links and names that leave the folder refused),
// and the chooser's answer to the field that asked.

#include "localpages/page/MFileDlgPage.h"
#include "localpages/page/MQZLoaclPageLoader.h"

#include "base/store/MDataBase.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "render/page/MControl.h"
#include "render/page/MRegion.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "ui/bar/MInputBarWin.h"

#include <filesystem>

namespace tovix::test
{
namespace
{

// Keeps the pages it is handed; writes down "answer COMMAND TEMPLATE ID CONTROL PATH" for the chooser's
// answer, "back" and "run TEXT".
class ChooserWindow : public RecordingUINotify
{
public:
    // Holding a reference to each page here keeps the page returned by OpenManager and OpenChooser
    // alive for as long as the fixture's window lives.
    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        // The base has to see the page before the move below, which leaves the parameter empty.
        RecordingUINotify::AddPage(page);
        pages.push_back(std::move(page));
    }
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        if (command == kFileChooserAnswerCommand)
        {
            // The argument is a pointer carried as an integer, valid as FileChooserAnswer only for
            // this command. It is turned into text during the call, so no pointer from the answer
            // is kept.
            const auto& answer = *reinterpret_cast<const FileChooserAnswer*>(argument);
            // The control is written as present or absent only, since its address would differ
            // from run to run.
            sent.push_back("answer " + std::to_string(answer.command) + " " + Text(answer.textTemplate) +
                           " " + std::to_string(answer.id) + " " + (answer.control ? "control" : "-") + " " +
                           Text(answer.path));
        }
        else if (command == WindowCommand::kBack)
            sent.push_back("back");
        return RecordingUINotify::SendCommand(command, argument);
    }
    // The base's own result is dropped; what the page sees is urlAnswer, so a test can choose
    // whether the text counts as taken.
    LRESULT ExecuteUrl(LPCWSTR text) override
    {
        sent.push_back("run " + Text(text));
        RecordingUINotify::ExecuteUrl(text);
        return urlAnswer;
    }
    // A null text is spelled out so that it can't be mistaken for an empty one in the expected
    // lines.
    static std::string Text(const WCHAR* text) { return text ? Utf8(CString(text)) : "<null>"; }

    std::vector<zentlib::RefPtr<MQZPage>> pages;
    std::vector<std::string> sent;
    // What the window answers a text: -1 when no listener takes it.
    LRESULT urlAnswer = 1;
};

class FileManagerPageTest : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        // MakeTree asks the program device for its path and writes to the database, so the device
        // must be open first; a failed assertion leaves SetUp before the tree is touched.
        ASSERT_TRUE(OpenProgramDevice());
        MakeTree();
    }
    void TearDown() override
    {
        // remove_all deletes symbolic links without following them, so the folder behind outlink
        // keeps its contents.
        std::filesystem::remove_all(m_top);
        LocalPageFixture::TearDown();
    }

    // root/fm: docs/deep/x.txt, a.txt, page.qzd, big.bin, a link to docs and one out of root/; FDP lists it.
    void MakeTree()
    {
        namespace fs = std::filesystem;
        m_top = ProgramDevice().File("root/fm");
        // Starting from nothing lets a test call MakeTree once per case: whatever the previous
        // case renamed or deleted is back, and nothing it made is left over.
        fs::remove_all(m_top);
        fs::create_directories(m_top + "/docs/deep");
        WriteFileBytes(m_top + "/docs/deep/x.txt", "x");
        WriteFileBytes(m_top + "/a.txt", "aaaa");
        WriteFileBytes(m_top + "/page.qzd", "<p>");
        // At 100 bytes this is the one file above the limit of 50 that the chooser test sets.
        WriteFileBytes(m_top + "/big.bin", std::string(100, 'b'));
        fs::create_directory_symlink(m_top + "/docs", m_top + "/inlink");
        fs::create_directory_symlink(m_outside.Path(), m_top + "/outlink");
        WriteFileBytes(m_outside.File("secret.txt"), "s");
        // The stored folder is reset along with the files, because entering a folder in a page
        // rewrites this value and the next page opened would start there.
        MDataBase::GetInstance()->WriteString(u"FDP", u"\\fm\\");
    }

    MQZPage& OpenManager()
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and can't stand in a
        // function that returns a reference.
        EXPECT_EQ(program.OnUrl(u"ext:page:fileman", &shown), 1);
        return *shown.pages.back();
    }
    MQZPage& OpenChooser(const FileChooserRequest& request)
    {
        EXPECT_EQ(program.OnCommand(kFileChooserCommand, ArgumentFor<kFileChooserCommand>(&request), &shown),
                  1);
        return *shown.pages.back();
    }

    // Gives the command text of each row in list order. In these tests that text is the row's path
    // from the root, with a trailing backslash for a folder and none for a file.
    static std::vector<std::string> Rows(MQZPage& page)
    {
        std::vector<std::string> rows;
        int index = -1;
        // The call moves index on to the row it returns, so the loop ends when it gives back null;
        // the -1 start lets region 0 be considered too.
        while (MControl* row = page.NextControlOfKind(index, -9, true))
            rows.push_back(Utf8(CString(row->GetCommand())));
        return rows;
    }
    // Finds the region whose active control carries the key as its command and focuses it by
    // region index. Regions without a control or a command are passed over. With no match the test
    // is marked failed, but the focus stays where it was and the caller goes on.
    static void Focus(MQZPage& page, const char16_t* key)
    {
        for (int index = 0; index < page.GetRegionCount(); ++index)
        {
            const MControl* control = page.GetRegion(index)->GetActiveControl();
            if (control && control->GetCommand() && CString(control->GetCommand()) == key)
                return page.SetFocusIndex(index);
        }
        ADD_FAILURE() << "no row " << Utf8(CString(key));
    }
    // Script texts such as ext:script:delete don't name a row; the page acts on the focused one,
    // so the focus must be set first. The result is 1 when the page took the text, which includes
    // requests it refuses.
    int Run(MQZPage& page, const char16_t* key, const char16_t* text)
    {
        Focus(page, key);
        return page.GetScriptAction()->Execute(text, &shown);
    }
    // Links are followed here, so a link whose target is gone counts as missing; the delete test
    // uses symlink_status where the link itself matters.
    bool Exists(const std::string& underTop) const { return std::filesystem::exists(m_top + "/" + underTop); }
    static std::string StoredFolder()
    {
        CString folder;
        MDataBase::GetInstance()->ReadString(u"FDP", folder);
        return Utf8(folder);
    }

    MQZLoaclPageLoader program;
    // Declared after program, so it is destroyed first and lets go of its pages while the loader
    // still exists.
    ChooserWindow shown;
    std::string m_top;
    TempDir m_outside;
};

TEST_F(FileManagerPageTest, ListsTheStoredFolderWithItsParentRowFoldersThenFiles)
{
    MQZPage& page = OpenManager();
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "fileman.txt"));
    // The link out of root/ is never listed; the one inside is.
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"\\", "\\fm\\docs\\", "\\fm\\inlink\\", "\\fm\\a.txt",
                                                    "\\fm\\big.bin", "\\fm\\page.qzd"}));
}

TEST_F(FileManagerPageTest, TheFilterOfThePageTextKeepsFoldersAndFilesOfExactlyThatExtension)
{
    // The capital extension is there to be left out: the filter txt matches by exact case, so
    // a.txt stays while upper.TXT, page.qzd and big.bin drop out.
    WriteFileBytes(m_top + "/upper.TXT", "u");
    ASSERT_EQ(program.OnUrl(u"ext:page:fileman:?filter=txt", &shown), 1);
    EXPECT_EQ(Rows(*shown.pages.back()),
              (std::vector<std::string>{"\\", "\\fm\\docs\\", "\\fm\\inlink\\", "\\fm\\a.txt"}));
}

TEST_F(FileManagerPageTest, BrowsesIntoAndOutOfFoldersButNeverAboveTheRoot)
{
    MQZPage& page = OpenManager();
    const struct
    {
        const char16_t* key;
        const char16_t* text;
        const char* folder;
        const char* firstRow;
    } steps[] = {
        {u"\\fm\\docs\\", u"ext:script:dir1", "\\fm\\docs\\", "\\fm\\"},
        {u"\\fm\\docs\\deep\\", u"ext:script:ok", "\\fm\\docs\\deep\\", "\\fm\\docs\\"},
        {u"\\fm\\docs\\", u"ext:script:dir0", "\\fm\\docs\\", "\\fm\\"},
        {u"\\fm\\", u"ext:script:dir0", "\\fm\\", "\\"},
        {u"\\", u"ext:script:dir0", "\\", "\\fm\\"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.folder);
        EXPECT_EQ(Run(page, step.key, step.text), 1);
        EXPECT_EQ(StoredFolder(), step.folder);
        // front() on an empty list is undefined, so an empty list has to end the test here.
        ASSERT_FALSE(Rows(page).empty());
        EXPECT_EQ(Rows(page).front(), step.firstRow);
    }
}

TEST_F(FileManagerPageTest, RenameTakesOneLeafNameAndNeverALink)
{
    const struct
    {
        const char16_t* key;
        const char16_t* text;
        // Null when the case must leave everything in place; made then names the entry that has to
        // survive under its old name.
        const char* gone;
        const char* made;
        // Refused means a message box was shown. The link case is false although nothing is
        // renamed: the page leaves a link alone without a word.
        bool refused;
    } cases[] = {
        {u"\\fm\\a.txt", u"ext:script:rename:b.txt", "a.txt", "b.txt", false},
        {u"\\fm\\docs\\", u"ext:script:rename:papers", "docs", "papers", false},
        {u"\\fm\\a.txt", u"ext:script:rename:page.qzd", nullptr, "a.txt", true},
        {u"\\fm\\a.txt", u"ext:script:rename:..\\up.txt", nullptr, "a.txt", true},
        {u"\\fm\\a.txt", u"ext:script:rename:docs/in.txt", nullptr, "a.txt", true},
        {u"\\fm\\a.txt", u"ext:script:rename:..", nullptr, "a.txt", true},
        {u"\\fm\\a.txt", u"ext:script:rename:x\ny", nullptr, "a.txt", true},
        {u"\\fm\\inlink\\", u"ext:script:rename:moved", nullptr, "inlink", false},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Utf8(CString(one.text)));
        MakeTree();
        ScriptedMessageBoxes boxes;
        MQZPage& page = OpenManager();
        // A refused rename still answers 1, since the page has dealt with the text itself.
        EXPECT_EQ(Run(page, one.key, one.text), 1);
        if (one.gone)
        {
            EXPECT_FALSE(Exists(one.gone));
        }
        EXPECT_TRUE(Exists(one.made));
        EXPECT_EQ(boxes.Shown().size(), one.refused ? 1u : 0u);
        EXPECT_FALSE(Exists("../up.txt"));
        EXPECT_FALSE(Exists("moved"));
    }
}

TEST_F(FileManagerPageTest, RenameWithoutANameAsksTheRenamePageWithTheCurrentName)
{
    MQZPage& page = OpenManager();
    Run(page, u"\\fm\\docs\\", u"ext:script:rename");
    Run(page, u"\\fm\\a.txt", u"ext:script:rename");
    EXPECT_EQ(shown.sent, (std::vector<std::string>{"run ext:page:renamepage:?org=docs",
                                                    "run ext:page:renamepage:?org=a.txt"}));
}

TEST_F(FileManagerPageTest, DeleteAsksFirstAndTakesALinkItselfNeverItsTarget)
{
    const struct
    {
        const char16_t* key;
        int answer;
        const char* gone;
        const char* kept;
        // The question puts a space between a folder's closing backslash and the question mark; a
        // file's path is followed by the mark directly.
        const char* asked;
    } cases[] = {
        {u"\\fm\\a.txt", kMessageBoxAnswerYes, "a.txt", "page.qzd", "Сведения|Удалить \\fm\\a.txt?|4"},
        {u"\\fm\\a.txt", kMessageBoxAnswerNo, nullptr, "a.txt", "Сведения|Удалить \\fm\\a.txt?|4"},
        {u"\\fm\\docs\\", kMessageBoxAnswerYes, "docs", "a.txt", "Сведения|Удалить \\fm\\docs\\ ?|4"},
        {u"\\fm\\inlink\\", kMessageBoxAnswerYes, "inlink", "docs/deep/x.txt",
         "Сведения|Удалить \\fm\\inlink\\ ?|4"},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Utf8(CString(one.key)));
        MakeTree();
        // The answer is scripted before the page runs the delete, which shows its box during that
        // call.
        ScriptedMessageBoxes boxes({one.answer});
        MQZPage& page = OpenManager();
        EXPECT_EQ(Run(page, one.key, u"ext:script:delete"), 1);
        EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{one.asked}));
        if (one.gone)
        {
            // symlink_status looks at the entry itself. A plain exists would follow a link and
            // report a leftover one as gone if its target had vanished.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_top + "/" + one.gone)));
        }
        // For the link case this looks through the real docs folder, which shows that deleting
        // inlink did not empty what it points to.
        EXPECT_TRUE(Exists(one.kept));
    }
}

TEST_F(FileManagerPageTest, TheParentRowHasNoMenuAndCannotBeDeleted)
{
    // A Yes is ready, so a delete that did ask would go through; no box shown means the parent row
    // is turned down before the question.
    ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
    MQZPage& page = OpenManager();
    const auto menuOf = [&](PageMenuRequest& request)
    {
        return page.GetScriptAction()->OnCommand(
            WindowCommand::kEditContextMenu, ArgumentFor<WindowCommand::kEditContextMenu>(&request), nullptr);
    };
    PageMenuRequest request;
    Focus(page, u"\\");
    EXPECT_EQ(menuOf(request), -1);
    EXPECT_EQ(Run(page, u"\\", u"ext:script:delete"), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(Exists("a.txt"));
    Focus(page, u"\\fm\\a.txt");
    // The menu pointer is used on the next line, so a request that was not answered has to stop
    // the test here.
    ASSERT_EQ(menuOf(request), 1);
    EXPECT_EQ(request.menu->GetCount(), 3);
}

TEST_F(FileManagerPageTest, OpeningAFileOffersItToTheWindowThenAsksBeforeTheShell)
{
    const struct
    {
        // With 1 the window has taken the file and no question follows. With -1 nobody took it,
        // and the page asks before going to the shell.
        LRESULT windowAnswer;
        std::vector<std::string> asked;
    } cases[] = {
        {1, {}},
        {-1, {"Сведения|Открыть \\fm\\a.txt?|4"}},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.windowAnswer);
        shown.sent.clear();
        shown.urlAnswer = one.windowAnswer;
        // Answering No keeps the test from really launching a program for a.txt.
        ScriptedMessageBoxes boxes({kMessageBoxAnswerNo});
        MQZPage& page = OpenManager();
        EXPECT_EQ(Run(page, u"\\fm\\a.txt", u"ext:script:file"), 1);
        EXPECT_EQ(shown.sent, (std::vector<std::string>{"run ext:file:open:\\fm\\a.txt"}));
        EXPECT_EQ(boxes.Shown(), one.asked);
    }
}

TEST_F(FileManagerPageTest, TheChooserAnswersTheFieldThatAsked)
{
    const struct
    {
        BYTE save;
        const char16_t* path;
        const char16_t* key;
        const char16_t* text;
        // The page goes back first and answers second, so the expected order is part of the check.
        // The template comes back with its %s unfilled, next to the path.
        std::vector<std::string> sent;
        std::vector<std::string> rows;
    } cases[] = {
        // Select mode: a file row answers at once; files above the size limit are not listed.
        {0,
         u"\\fm\\",
         u"\\fm\\a.txt",
         u"ext:script:file",
         {"back", "answer 5 ext:script:saveas:%s 9 control \\fm\\a.txt"},
         {"\\", "\\fm\\docs\\", "\\fm\\inlink\\", "\\fm\\a.txt", "\\fm\\page.qzd"}},
        // Save mode: the suggested name joins the folder last entered.
        {1,
         u"qzfav",
         u"\\fm\\docs\\",
         u"ext:script:ok",
         {"back", "answer 5 ext:script:saveas:%s 9 control \\fm\\qzfav"},
         {"\\", "\\fm\\docs\\", "\\fm\\inlink\\", "\\fm\\a.txt", "\\fm\\page.qzd"}},
        // A suggested name that would leave the folder is cut to its leaf.
        {1,
         u"..\\up/../x.txt",
         u"\\fm\\docs\\",
         u"ext:script:ok",
         {"back", "answer 5 ext:script:saveas:%s 9 control \\fm\\x.txt"},
         {"\\", "\\fm\\docs\\", "\\fm\\inlink\\", "\\fm\\a.txt", "\\fm\\page.qzd"}},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.save);
        MakeTree();
        shown.sent.clear();
        // The recorder only tests this pointer for null, so any non-null address serves to show
        // that the asking field is passed back; it must not be used as a real control.
        MControl* field = reinterpret_cast<MControl*>(&shown);
        // Command 5, the template, the field and id 9 return unchanged in the answer. The 50 is
        // the size limit: a.txt with 4 bytes is listed, big.bin with 100 is not.
        FileChooserRequest request{one.save, 5, u"ext:script:saveas:%s", field, 9, 50, one.path};
        MQZPage& page = OpenChooser(request);
        EXPECT_EQ(Rows(page), one.rows);
        EXPECT_EQ(Run(page, one.key, one.text), 1);
        EXPECT_EQ(shown.sent, one.sent);
    }
}

TEST_F(FileManagerPageTest, SavingOntoAFileCopiesItsNameOnlyAfterAYes)
{
    for (const int answer : {kMessageBoxAnswerNo, kMessageBoxAnswerYes})
    {
        SCOPED_TRACE(answer);
        shown.sent.clear();
        ScriptedMessageBoxes boxes({answer});
        FileChooserRequest request{1, -1, nullptr, nullptr, 0, 0, u"qzfav"};
        MQZPage& page = OpenChooser(request);
        // In save mode picking a file sends no answer. It asks whether to take over that name, and
        // only ok finishes the choice.
        EXPECT_EQ(Run(page, u"\\fm\\a.txt", u"ext:script:file"), 1);
        EXPECT_EQ(shown.sent, std::vector<std::string>{});
        EXPECT_EQ(Run(page, u"\\fm\\a.txt", u"ext:script:ok"), 1);
        // After a No the suggested name still stands, so ok answers \fm\qzfav; after a Yes the
        // name is a.txt.
        const std::string chosen = answer == kMessageBoxAnswerYes ? "\\fm\\a.txt" : "\\fm\\qzfav";
        EXPECT_EQ(shown.sent, (std::vector<std::string>{"back", "answer -1 <null> 0 - " + chosen}));
    }
}

TEST_F(FileManagerPageTest, TheSaveNameBarKeepsATypedNameAcrossFoldersAndAnswersOnlyOneLeafName)
{
    // Only save mode has a name bar; the manager and the select chooser both give null.
    EXPECT_EQ(static_cast<MFileDlgPage*>(OpenManager().GetScriptAction())->GetNameBar(), nullptr);
    FileChooserRequest select{0, -1, nullptr, nullptr, 0, 0, u"\\fm\\"};
    EXPECT_EQ(static_cast<MFileDlgPage*>(OpenChooser(select).GetScriptAction())->GetNameBar(), nullptr);

    ScriptedMessageBoxes boxes({kMessageBoxAnswerOk});
    FileChooserRequest request{1, 5, u"ext:script:saveas:%s", nullptr, 0, 0, u"qzfav"};
    MQZPage& page = OpenChooser(request);
    auto& chooser = static_cast<MFileDlgPage&>(*page.GetScriptAction());
    ASSERT_NE(chooser.GetNameBar(), nullptr);
    EXPECT_EQ(Utf8(chooser.GetNameBar()->GetText()), "qzfav");
    chooser.GetNameBar()->SetText(u"typed.txt");
    EXPECT_EQ(Run(page, u"\\fm\\docs\\", u"ext:script:dir1"), 1);
    // The bar is asked for again after the folder change, not held in a variable from before it.
    ASSERT_NE(chooser.GetNameBar(), nullptr);
    EXPECT_EQ(Utf8(chooser.GetNameBar()->GetText()), "typed.txt");

    shown.sent.clear();
    // A typed name is refused when it holds a separator of either kind or >>, whereas a suggested
    // name with separators is cut to its leaf. The box appears and no answer is sent, so the
    // chooser stays open for another try.
    for (const char16_t* name : {u"..\\x.txt", u"deep\\x.txt", u"x>>ext:back", u"a/b"})
    {
        SCOPED_TRACE(Utf8(CString(name)));
        chooser.GetNameBar()->SetText(name);
        EXPECT_EQ(Run(page, u"\\fm\\docs\\deep\\", u"ext:script:ok"), 1);
        EXPECT_EQ(shown.sent, std::vector<std::string>{});
        EXPECT_EQ(boxes.Shown().back(), "<default>|" + Utf8(MFileDlgPage::kBadNameText) + "|0");
    }
    chooser.GetNameBar()->SetText(u"typed.txt");
    // The answer joins typed.txt to \fm\docs\, the folder entered above, and not to the focused
    // \fm\docs\deep\.
    EXPECT_EQ(Run(page, u"\\fm\\docs\\deep\\", u"ext:script:ok"), 1);
    EXPECT_EQ(shown.sent,
              (std::vector<std::string>{"back", "answer 5 ext:script:saveas:%s 0 - \\fm\\docs\\typed.txt"}));
}

TEST_F(FileManagerPageTest, SubmittingTheSaveNameBarAnswersTheChooserLikeItsOkAndOpensNoAddress)
{
    ScriptedMessageBoxes boxes({kMessageBoxAnswerOk});
    FileChooserRequest request{1, 5, u"ext:script:saveas:%s", nullptr, 0, 0, u"qzfav"};
    MQZPage& page = OpenChooser(request);
    auto& chooser = static_cast<MFileDlgPage&>(*page.GetScriptAction());
    ASSERT_NE(chooser.GetNameBar(), nullptr);
    // the window offers a command to the page's script action before the page's bars
    const auto submit = [&](const char16_t* name)
    {
        // The bar and the command argument are given the same name, as they would be when a user
        // submits the bar.
        chooser.GetNameBar()->SetText(name);
        return page.GetScriptAction()->OnCommand(EditBoxCommand::kSubmitted,
                                                 ArgumentFor<EditBoxCommand::kSubmitted>(name), &shown);
    };
    shown.sent.clear();
    // A refused name also returns 1: the command counts as handled, so it does not go on to the
    // page's bars.
    EXPECT_EQ(submit(u"..\\x.txt"), 1);
    EXPECT_EQ(shown.sent, std::vector<std::string>{});
    EXPECT_EQ(boxes.Shown().back(), "<default>|" + Utf8(MFileDlgPage::kBadNameText) + "|0");
    EXPECT_EQ(submit(u"typed.txt"), 1);
    EXPECT_EQ(shown.sent,
              (std::vector<std::string>{"back", "answer 5 ext:script:saveas:%s 0 - \\fm\\typed.txt"}));

    MQZPage& manager = OpenManager();
    // Without a name bar the manager declines the command with -1 and leaves it to others.
    EXPECT_EQ(manager.GetScriptAction()->OnCommand(
                  EditBoxCommand::kSubmitted, ArgumentFor<EditBoxCommand::kSubmitted>(u"typed.txt"), &shown),
              -1);
}

} // namespace
} // namespace tovix::test
