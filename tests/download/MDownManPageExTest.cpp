// The download manager page over a real centre whose tasks download from the range server: its sections in
// each show mode (golden dumps and a picture), the verbs that open and close them, its menus by mode and
// focused task, and what the verbs do to the focused task, the file and the window.
#include "download/pages/MDownManPageEx.h"

#include "download/pages/MDownItemControlEx.h"
#include "download/pages/MDownManagerControl.h"

#include "contracts/MMenuItemList.h"
#include "contracts/MsgBoxParams.h"
#include "contracts/WindowCommands.h"
#include "platform/shell/detail/HandOff.h"
#include "render/page/MRegion.h"
#include "tests/download/DownloadPageTest.h"
#include "tests/render/typeset/PageShots.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

using tovix::test::MatchesGoldenText;
using tovix::test::ScriptedMessageBoxes;
using tovix::test::Utf8;

constexpr LRESULT kDialogYes = DialogAnswer::kYes;
// Cancelling gives the same value as No, so the page cannot tell the two apart.
constexpr LRESULT kDialogCancel = DialogAnswer::kNo;

// Builds a page over a centre filled by the test, runs "ext:script:" verbs on it, and checks the
// page's mode and focus, the tasks, the files on disk and the calls recorded by the sink. Verbs
// for a task act on the focused row, so most tests call FocusRow right before Run.
class MDownManPageExTest : public tovix::test::DownloadPageTest
{
protected:
    void SetUp() override
    {
        DownloadPageTest::SetUp();
        // The peer's file has 3000 bytes, so a path that cuts it at 1000 delivers a third.
        StartPeer(3000);
        // Two tasks may run at once. Tests that need two running downloads, or a third one held
        // back, depend on this number.
        UserSettings::GetInstance()->concurrentDownloads = 2;
        // In this mode opening a file is noted and not carried out. Taking the list right after it
        // drops what earlier tests left, so the counts in a test start at zero.
        tovix::shell::SetHandOffMode(tovix::shell::HandOffMode::Record);
        tovix::shell::TakeRecordedHandOffs();
    }

    // Focuses the row of the task with the file name; false when the page shows none.
    bool FocusRow(const CString& name)
    {
        for (int index = 0; index < Page().GetRegionCount(); ++index)
        {
            // The section headers are regions too, but their controls are not rows; the cast gives
            // null for them and they are skipped.
            auto* row = dynamic_cast<MDownItemControlEx*>(Page().GetRegion(index)->GetControl());
            if (row && FileNamePartOf(row->GetTask()->GetFilePath()) == name)
            {
                Page().SetFocusIndex(index);
                return true;
            }
        }
        return false;
    }

    // The labels of the menu the page answers, "|"-separated, or "<answer>" without one.
    std::string Menu(UINT command)
    {
        PageMenuRequest request;
        const int answer =
            Page().GetScriptAction()->OnCommand(command, reinterpret_cast<UINT_PTR>(&request), &sink);
        // The number tells two cases without a menu apart: "<-1>" when a header has the focus and
        // "<0>" when nothing has.
        if (!request.menu)
            return "<" + std::to_string(answer) + ">";
        std::string labels;
        for (int index = 0; index < request.menu->GetCount(); ++index)
            labels += (index ? "|" : "") + Utf8(request.menu->GetItem(index)->text);
        return labels;
    }

    // File names in list order, each followed by a space, the last one too, so expected texts end
    // in a space.
    std::string Names()
    {
        std::string names;
        for (int index = 0; index < Centre().Count(); ++index)
            names += Utf8(FileNamePartOf(Centre().At(index)->GetFilePath())) + " ";
        return names;
    }

    // "ShowMode1" has both sections closed, "ShowMode2" has the unfinished tasks open and
    // "ShowMode3" the finished ones. The two sections are never open together in these modes.
    static std::string Mode(MDownManPageEx& page) { return Utf8(page.GetShowMode()); }
};

TEST_F(MDownManPageExTest, EachShowModeListsItsSectionWithFinishedTasksNewestFirstAndUnopenedInBold)
{
    AddFinished(u"old.bin");
    // Added after old.bin, so it has to be listed above it, and marked unopened, so it has to be
    // in bold.
    AddFinished(u"new.bin", true);
    AddFailed(u"failed.bin");
    AddPaused(u"paused.bin");
    AddDownloading(u"running.bin");
    MDownManPageEx& page = ShowManager();

    std::string dumps;
    EXPECT_EQ(Mode(page), "ShowMode2"); // unfinished tasks: the first section opens
    dumps += "== ShowMode2\n" + Utf8(Page().DumpRegions());
    // Section 0 is already open here, so its header verb closes it; this is how the dump gets the
    // mode with both sections closed.
    EXPECT_EQ(Run("ext:script:newpage:0"), 1);
    EXPECT_EQ(Mode(page), "ShowMode1");
    dumps += "== ShowMode1\n" + Utf8(Page().DumpRegions());
    EXPECT_EQ(Run("ext:script:finishtask"), 1);
    EXPECT_EQ(Mode(page), "ShowMode3");
    dumps += "== ShowMode3\n" + Utf8(Page().DumpRegions());
    // The three dumps are compared as one text under their "==" headings, so a change in one mode
    // shows up in the same golden file.
    EXPECT_TRUE(MatchesGoldenText(dumps, "manager-modes.txt"));
    EXPECT_TRUE(Page().GetRequest().IsInternal());
}

TEST_F(MDownManPageExTest, FinishedAndStoppedRowsOnTheScreen)
{
    AddFinished(u"a-file-name-far-too-long-for-the-row-of-the-list.bin", true);
    AddFailed(u"failed.bin");
    // Failed with a third of the file: its progress shows.
    IDownTaskInfo* cut = AddTask("/wholecut/1000/f.bin", u"cut.bin");
    ASSERT_TRUE(WaitForEnd(*static_cast<MDownTaskMT*>(cut), Pump));
    ASSERT_EQ(cut->DownloadedBytes(), 1000);
    ShowManager();
    ASSERT_TRUE(FocusRow(u"cut.bin"));
    // The layout is fixed at 240 by 320 before painting, since the stored picture is compared with
    // the screen and any other width would move the text and cut the long name elsewhere.
    Page().Layout(RECT{0, 0, 240, 320}, true);
    tovix::test::PaintPage(*MUIApp::GetInstance().GetScreenSurface(), Page(), CString());
    EXPECT_TRUE(tovix::test::ScreenLooksAsBefore("manager-unfinished"));
    Run("ext:script:finishtask");
    tovix::test::PaintPage(*MUIApp::GetInstance().GetScreenSurface(), Page(), CString());
    EXPECT_TRUE(tovix::test::ScreenLooksAsBefore("manager-finished"));
}

TEST_F(MDownManPageExTest, SectionVerbsOpenOnlyASectionThatHasTasks)
{
    struct Step
    {
        const char* text;
        const char* mode; // after the text
        // Index 0 is the header of the unfinished section. With that section closed its rows are
        // gone, so index 1 is the header of the finished section.
        int focus;
    };
    const struct
    {
        const char* name;
        bool withFinished;
        bool withPaused;
        // The steps run on one page, each from the mode the last one left. In the second row
        // section 0 closes and opens again (1, 2), then the other header switches straight to it
        // (3) and a second use closes it (1).
        std::vector<Step> steps;
    } rows[] = {
        {"no tasks: both closed, nothing opens",
         false,
         false,
         {{"ext:script:newpage:0", "ShowMode1", 0},
          {"ext:script:newpage:1", "ShowMode1", 0},
          {"ext:script:downingtask", "ShowMode1", 0},
          {"ext:script:finishtask", "ShowMode1", 0}}},
        {"a header toggles its own section",
         true,
         true,
         {{"ext:script:newpage:0", "ShowMode1", 0},
          {"ext:script:newpage:0", "ShowMode2", 0},
          {"ext:script:newpage:1", "ShowMode3", 1},
          {"ext:script:newpage:1", "ShowMode1", 1},
          {"ext:script:downingtask", "ShowMode2", 0}}},
        {"only finished tasks",
         true,
         false,
         {{"ext:script:downingtask", "ShowMode1", 0},
          {"ext:script:newpage:1", "ShowMode3", 1},
          {"ext:script:downstateschange", "ShowMode3", 1},
          {"ext:script:reloadlist", "ShowMode2", 0}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.withFinished)
            AddFinished(u"done.bin");
        if (row.withPaused)
            AddPaused(u"paused.bin");
        // The page is shown after the tasks are added because it chooses the section to open from
        // them: with a paused task it starts in ShowMode2.
        MDownManPageEx& page = ShowManager();
        for (const Step& step : row.steps)
        {
            SCOPED_TRACE(step.text);
            EXPECT_EQ(Run(step.text), 1);
            EXPECT_EQ(Mode(page), step.mode);
            EXPECT_EQ(page.GetFocusIndex(), step.focus);
        }
        // The tasks of a row must not remain for the next one, whose modes depend on which kinds
        // of task exist.
        while (Centre().Count() > 0)
            Centre().Delete(0, true);
    }
}

TEST_F(MDownManPageExTest, TheLastUnfinishedTaskFinishingClosesTheSectionOnTheNextStateChange)
{
    AddFile("slow.bin", 60000);
    IDownTaskInfo* task = AddDownloading(u"slow.bin", "/slow/30000/slow.bin");
    // Paused at once, so that the task is still unfinished when the page is built and the section
    // opens for it. The "start" verb below then lets it run to its end.
    Centre().Pause(0);
    MDownManPageEx& page = ShowManager();
    ASSERT_EQ(Mode(page), "ShowMode2");
    ASSERT_TRUE(FocusRow(u"slow.bin"));
    EXPECT_EQ(Run("ext:script:start"), 1);
    ASSERT_TRUE(WaitForEnd(*static_cast<MDownTaskMT*>(task), Pump));
    ASSERT_EQ(task->GetState(), MDownTaskMT::kFinished);
    // The page is told of the change by this text. The mode is checked after it, when the section
    // has lost its last task and has to close.
    EXPECT_EQ(Run("ext:script:downstateschange"), 1);
    EXPECT_EQ(Mode(page), "ShowMode1");
    EXPECT_EQ(page.GetFocusIndex(), 0);
}

TEST_F(MDownManPageExTest, MenusFollowTheModeAndTheFocusedTask)
{
    AddFinished(u"done.bin");
    AddFailed(u"failed.bin");
    AddPaused(u"paused.bin");
    AddDownloading(u"running.bin");
    ShowManager();
    const struct
    {
        // "newpage:0" toggles, so its row has to come first, while the page is still in ShowMode2
        // and the verb closes the section. "downingtask" and "finishtask" open their section and
        // may be repeated; they also put the focus back on a header.
        const char* mode; // the verb that shows it
        const char16_t* focused;
        UINT command;
        const char* menu;
    } rows[] = {
        {"newpage:0", nullptr, MenuCommand::kPageMainMenu, "Открыть|Новая загрузка|Настройки|Выход"},
        {"downingtask", nullptr, MenuCommand::kPageMainMenu, "Новая загрузка|Настройки|Выход"},
        {"downingtask", u"running.bin", MenuCommand::kPageMainMenu,
         "Пауза|Удалить|Новая загрузка|Детали|Настройки|Выход"},
        {"downingtask", u"failed.bin", MenuCommand::kPageMainMenu,
         "Продолжить|Загрузить снова|Удалить|Новая загрузка|Детали|Настройки|Выход"},
        {"downingtask", u"paused.bin", MenuCommand::kPageMainMenu,
         "Продолжить|Удалить|Новая загрузка|Загрузить снова|Детали|Настройки|Выход"},
        {"downingtask", u"running.bin", WindowCommand::kEditContextMenu, "Пауза|Удалить|Поиск файлов"},
        {"downingtask", u"failed.bin", WindowCommand::kEditContextMenu,
         "Продолжить|Загрузить снова|Удалить|Поиск файлов"},
        {"downingtask", nullptr, WindowCommand::kEditContextMenu, "<-1>"}, // a header has the focus
        {"finishtask", nullptr, MenuCommand::kPageMainMenu, "Удалить все|Настройки|Выход"},
        {"finishtask", u"done.bin", MenuCommand::kPageMainMenu,
         "Открыть файл|Открыть папку|Удалить|Загрузить снова|Детали|Удалить все|Настройки|Выход"},
        {"finishtask", u"done.bin", WindowCommand::kEditContextMenu,
         "Открыть файл|Открыть папку|Переименовать|Удалить|Поиск файлов"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.mode) + " " + (row.focused ? Utf8(row.focused) : "header") + " " +
                     std::to_string(row.command));
        Run(std::string("ext:script:") + row.mode);
        if (row.focused)
        {
            ASSERT_TRUE(FocusRow(row.focused));
        }
        EXPECT_EQ(Menu(row.command), row.menu);
    }
    // An index of -1 clears the focus, which the page answers differently from a focused header: 0
    // here, -1 in the table.
    Page().SetFocusIndex(-1);
    EXPECT_EQ(Menu(WindowCommand::kEditContextMenu), "<0>"); // nothing focused
}

TEST_F(MDownManPageExTest, TheSearchItemCarriesTheFileNameEncoded)
{
    AddPaused(u"песня & co.mp3");
    ShowManager();
    // The name has Cyrillic letters, spaces and an "&". The letters are written as percent-encoded
    // UTF-8 bytes, so the first one becomes %d0%bf, and "&" becomes %26, as a plain one would end
    // the text parameter.
    ASSERT_TRUE(FocusRow(u"песня & co.mp3"));
    PageMenuRequest request;
    ASSERT_EQ(Page().GetScriptAction()->OnCommand(WindowCommand::kEditContextMenu,
                                                  ArgumentFor<WindowCommand::kEditContextMenu>(&request),
                                                  &sink),
              1);
    // The search is taken as the last item of the menu, so an item added after it would break this
    // test.
    const MMenuItem* search = request.menu->GetItem(request.menu->GetCount() - 1);
    EXPECT_EQ(Utf8(search->commandText),
              "ext:page:search:?cdkey=sl_down_search&text=%d0%bf%d0%b5%d1%81%d0%bd%d1%8f%20%26%20co.mp3");
}

TEST_F(MDownManPageExTest, StoppingADownloadWithoutRangesAsksFirst)
{
    IDownTaskInfo* ranged = AddDownloading(u"ranged.bin");
    IDownTaskInfo* whole = AddDownloading(u"whole.bin", "/wholestall/1000/f.bin");
    // The two tasks differ in whether ranges are established, which decides about the question:
    // without ranges a stopped download cannot go on from where it was.
    ASSERT_TRUE(ranged->HasEstablishedRanges());
    ASSERT_FALSE(whole->HasEstablishedRanges());
    ShowManager();
    // The title is percent-encoded UTF-8. The text ends at "msg=" because just the beginning of
    // the call is compared, not the wording of the message.
    const std::string question =
        "ExecuteUrl ext:dlg:yesno:?title=%d0%a1%d0%b2%d0%b5%d0%b4%d0%b5%d0%bd%d0%b8%d1%8f&msg=";
    const struct
    {
        const char16_t* name;
        // What the sink returns for the dialog text, and so the user's choice. The ranged row is
        // given Cancel although it is not asked: if the page did ask, the task would go on
        // downloading and the row would fail.
        LRESULT answer;
        bool asked;
        int state;
    } rows[] = {
        {u"whole.bin", kDialogCancel, true, MDownTaskMT::kDownloading},
        {u"whole.bin", kDialogYes, true, MDownTaskMT::kPaused},
        {u"ranged.bin", kDialogCancel, false, MDownTaskMT::kPaused},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.name) + " " + std::to_string(row.answer));
        ASSERT_TRUE(FocusRow(row.name));
        // Drops calls recorded earlier, since the dialog is looked for in the first call after
        // this point.
        TakeSinkCalls();
        sink.m_urlAnswer = row.answer;
        EXPECT_EQ(Run("ext:script:stop"), 1);
        const std::vector<std::string> calls = TakeSinkCalls();
        const bool asked = !calls.empty() && calls[0].rfind(question, 0) == 0;
        EXPECT_EQ(asked, row.asked);
        // Building a string makes this compare the characters; two character pointers would be
        // compared as addresses.
        IDownTaskInfo* task = row.name == std::u16string(u"whole.bin") ? whole : ranged;
        EXPECT_EQ(task->GetState(), row.state);
    }
}

TEST_F(MDownManPageExTest, TaskVerbsActOnTheFocusedRowOnly)
{
    AddFinished(u"done.bin");
    AddPaused(u"first.bin");
    AddPaused(u"second.bin");
    ShowManager();
    const std::string done = Names();

    // A header has the focus: no task verb does anything.
    for (const char* verb : {"start", "deldown", "up", "down", "redown", "openfile", "detail", "rename"})
    {
        SCOPED_TRACE(verb);
        // The verbs still return 1, as they are known to the page. That they did nothing shows in
        // the states and the empty list of calls below.
        EXPECT_EQ(Run(std::string("ext:script:") + verb), 1);
    }
    // One digit per task in list order: 0 waiting, 1 paused, 2 downloading, 3 finished, 4 failed.
    // "311" is therefore done.bin finished and the other two paused.
    EXPECT_EQ(States(Centre()), "311");
    EXPECT_EQ(TakeSinkCalls(), std::vector<std::string>{});

    ASSERT_TRUE(FocusRow(u"second.bin"));
    EXPECT_EQ(Run("ext:script:up"), 1);
    EXPECT_EQ(Names(), "done.bin second.bin first.bin ");
    // The move has changed the place of the row in the page, so the task is looked up again by its
    // name before the next verb.
    ASSERT_TRUE(FocusRow(u"second.bin"));
    EXPECT_EQ(Run("ext:script:down"), 1);
    EXPECT_EQ(Names(), done);
    ASSERT_TRUE(FocusRow(u"first.bin"));
    EXPECT_EQ(Run("ext:script:start"), 1);
    EXPECT_EQ(States(Centre()), "321");
    ASSERT_TRUE(FocusRow(u"first.bin"));
    CString detail;
    // The id is given out at run time, so the expected text is built from the task itself.
    detail.Format(u"ExecuteUrl ext:down:detail:?hashkey=%d", Centre().At(1)->GetId());
    TakeSinkCalls();
    EXPECT_EQ(Run("ext:script:detail"), 1);
    EXPECT_EQ(TakeSinkCalls(), std::vector<std::string>{Utf8(detail)});
}

TEST_F(MDownManPageExTest, DeletingAsksWhetherTheFileGoesToo)
{
    const struct
    {
        // 0 removes the task and keeps the file, 1 removes both, 2 cancels, and -1 is a box closed
        // without a button. The last two change nothing and make the verb return -1.
        LRESULT choice; // the index of the button chosen
        LRESULT answer;
        int tasksLeft;
        bool fileLeft;
    } rows[] = {
        {0, 1, 0, true},
        {1, 1, 0, false},
        {2, -1, 1, true},
        {-1, -1, 1, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.choice);
        AddFinished(u"done.bin");
        MDownManPageEx& page = ShowManager();
        // A finished task has a row in ShowMode3, so the section has to be opened before the row
        // can be focused.
        Run("ext:script:finishtask");
        ASSERT_TRUE(FocusRow(u"done.bin"));
        sink.AnswerCommand(kMessageBoxButtonsCommand, row.choice);
        EXPECT_EQ(Run("ext:script:deldown"), row.answer);
        EXPECT_EQ(Centre().Count(), row.tasksLeft);
        EXPECT_EQ(std::filesystem::exists(Host("My Documents/done.bin")), row.fileLeft);
        if (row.tasksLeft == 0)
        {
            EXPECT_EQ(Mode(page), "ShowMode1"); // the section emptied closes
        }
        while (Centre().Count() > 0)
            Centre().Delete(0, true);
        // Two of the outcomes leave the file on disk, where it would be in the way of the next
        // row's file of the same name. Removing a file that is already gone is not an error here.
        std::filesystem::remove(Host("My Documents/done.bin"));
    }
}

TEST_F(MDownManPageExTest, OpeningAFinishedFileAsksFirstAndAnInstallerIsRefused)
{
    // The answers are used up in order: No and then Yes for note.txt, Yes to installing setup.CaB,
    // and OK for the refusal that follows. The box for the paused task comes after these.
    tovix::test::ScriptedMessageBoxes boxes(
        {kMessageBoxAnswerNo, kMessageBoxAnswerYes, kMessageBoxAnswerYes, kMessageBoxAnswerOk});
    AddFinishedFile("note.txt", "plain words\n")->SetUnopened(true);
    AddFinished(u"setup.CaB", true);
    AddPaused(u"paused.bin");
    MDownManPageEx& page = ShowManager();
    Run("ext:script:finishtask");
    ASSERT_TRUE(FocusRow(u"note.txt"));
    EXPECT_EQ(Run("ext:script:openfile"), 1); // No
    EXPECT_EQ(tovix::shell::TakeRecordedHandOffs().size(), 0u);
    // Being asked is enough to clear the unopened mark: the user said No and nothing was handed
    // over.
    EXPECT_FALSE(Centre().At(0)->IsUnopened());
    ASSERT_TRUE(FocusRow(u"note.txt"));
    EXPECT_EQ(Run("ext:script:openfile"), 1); // Yes
    EXPECT_EQ(tovix::shell::TakeRecordedHandOffs().size(), 1u);
    ASSERT_TRUE(FocusRow(u"setup.CaB"));
    EXPECT_EQ(Run("ext:script:openfile"), 1); // Yes, then the refusal
    const std::vector<std::string> shown = boxes.Shown();
    // Four boxes for three verbs, as the installer shows a question and then a refusal. Its
    // mixed-case extension must be recognised as well.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "<default>|Открыть файл note.txt?|4");
    EXPECT_EQ(shown[2], "<default>|Выбран CAB файл,установить?|4");
    EXPECT_EQ(shown[3].rfind("<default>|Этот файл нельзя открыть: setup.CaB", 0), 0u) << shown[3];
    EXPECT_TRUE(std::filesystem::exists(Host("My Documents/setup.CaB")));

    Run("ext:script:downingtask");
    ASSERT_TRUE(FocusRow(u"paused.bin"));
    EXPECT_EQ(Run("ext:script:openfile"), 1);
    // An unfinished file is not offered for opening at all; the user is told to wait, and the
    // section stays as it was.
    EXPECT_EQ(boxes.Shown().back(), "<default>|Не закончено, подождите.|0");
    EXPECT_EQ(Mode(page), "ShowMode2");
}

TEST_F(MDownManPageExTest, AMissingFileOffersTheRestart)
{
    ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
    AddFinished(u"gone.bin");
    // The file is removed on disk alone, so the centre still lists the task as finished and the
    // page finds out when it tries to open it.
    std::filesystem::remove(Host("My Documents/gone.bin"));
    ShowManager();
    Run("ext:script:finishtask");
    ASSERT_TRUE(FocusRow(u"gone.bin"));
    EXPECT_EQ(Run("ext:script:openfile"), 1);
    EXPECT_EQ(boxes.Shown(), std::vector<std::string>{"<default>|Файл не найден, загрузить снова?|4"});
    const std::vector<std::string> calls = TakeSinkCalls();
    // After Yes the page sends the restart as a text through the sink. The sink here just records
    // it, so no download starts in this test.
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "ExecuteUrl ext:script:redown") != calls.end());
}

TEST_F(MDownManPageExTest, FolderAndRenameTextsKeepThePathAndTheNameInTheirPlace)
{
    ScriptedMessageBoxes boxes;
    // The "&" and "=" in this name would look like another parameter of the rename page. They have
    // to arrive as %26 and %3d so that the whole name stays in "org".
    AddFinished(u"a&type=save.bin");
    AddPaused(u"paused.bin");
    ShowManager();
    Run("ext:script:finishtask");
    ASSERT_TRUE(FocusRow(u"a&type=save.bin"));
    TakeSinkCalls();
    EXPECT_EQ(Run("ext:script:openfold"), 1);
    EXPECT_EQ(Run("ext:script:rename"), 1);
    EXPECT_EQ(TakeSinkCalls(),
              (std::vector<std::string>{"ExecuteUrl ext:page:fileman:?path=%5cMy%20Documents%5c",
                                        "ExecuteUrl ext:page:renamepage:?org=a%26type%3dsave.bin"}));
    const struct
    {
        const char* name;
        // A name with folders in it is refused as a whole and not cut down to "evil.bin", so the
        // task keeps its old name. The verb returns 1 either way.
        const char* file; // the task's file after the verb
    } rows[] = {
        {"..\\..\\evil.bin", "a&type=save.bin"},
        {"b.bin", "b.bin"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The row is found by the name the task has now, because a successful rename changes it
        // between passes.
        ASSERT_TRUE(FocusRow(FileNamePartOf(Centre().At(0)->GetFilePath())));
        EXPECT_EQ(Run(std::string("ext:script:rename:") + row.name), 1);
        EXPECT_EQ(Utf8(FileNamePartOf(Centre().At(0)->GetFilePath())), row.file);
        EXPECT_TRUE(std::filesystem::exists(Host(std::string("My Documents/") + row.file)));
    }
    Run("ext:script:downingtask");
    ASSERT_TRUE(FocusRow(u"paused.bin"));
    EXPECT_EQ(Run("ext:script:rename:x.bin"), 1);
    // The list holds one box, from the paused task, so the refused name with folders showed none.
    EXPECT_EQ(boxes.Shown(),
              std::vector<std::string>{"<default>|Невозможно переименовать до окончания загрузки!|0"});
    EXPECT_EQ(Utf8(FileNamePartOf(Centre().At(1)->GetFilePath())), "paused.bin");
}

TEST_F(MDownManPageExTest, NoTextRestartsOrDeletesATaskByItsId)
{
    const IDownTaskInfo* done = AddFinished(u"done.bin");
    AddFailed(u"failed.bin");
    ShowManager();
    // Server content of the page may link to these, whatever row has the focus: nothing changes.
    ASSERT_TRUE(FocusRow(u"failed.bin"));
    // The page's own verbs have no id and act on the focused row. These forms name a task directly
    // and have to be unknown, which is the answer -1, for the id of the focused task as well as
    // the other.
    for (const char* verb : {"deldownex:", "redownex:", "redown:"})
    {
        SCOPED_TRACE(verb);
        for (IDownTaskInfo* task : {Centre().At(0), Centre().At(1)})
            EXPECT_EQ(Run(std::string("ext:script:") + verb + std::to_string(task->GetId())), -1);
    }
    EXPECT_EQ(States(Centre()), "34");
    EXPECT_TRUE(std::filesystem::exists(Host("My Documents/done.bin")));
    // Comparing the pointer shows that it is still the same task object, not a new one made by
    // deleting and adding again.
    EXPECT_EQ(Centre().At(0), done);
}

TEST_F(MDownManPageExTest, DeleteAllTakesOnlyTheFinishedTasks)
{
    AddFinished(u"one.bin");
    AddFinished(u"two.bin");
    AddPaused(u"paused.bin");
    MDownManPageEx& page = ShowManager();
    Run("ext:script:finishtask");
    // Scripts the second button of the question, the index that also removes the file when a
    // single task is deleted.
    sink.AnswerCommand(kMessageBoxButtonsCommand, 1);
    EXPECT_EQ(Run("ext:script:delok"), 1);
    EXPECT_EQ(Names(), "paused.bin ");
    EXPECT_FALSE(std::filesystem::exists(Host("My Documents/one.bin")));
    EXPECT_EQ(Mode(page), "ShowMode1");
    // The emptied section closes and the focus goes to its header, which is region 1 once both
    // sections are closed.
    EXPECT_EQ(page.GetFocusIndex(), 1);
}

TEST_F(MDownManPageExTest, RowsAndHeadersRunTheirTextsThroughTheView)
{
    AddPaused(u"paused.bin");
    MDownManPageEx& page = ShowManager();
    ASSERT_TRUE(FocusRow(u"paused.bin"));
    MControl* row = Page().GetFocusControl();
    // Drops the texts that showing the page and moving the focus may have produced, so the list
    // holds just those of the two calls below.
    texts.clear();
    row->OnTap(POINT{12, 34}, &sink);
    row->Activate(&sink);
    // The tap carries its point in the text, x and y joined by the letter "y": 12 and 34 become
    // "12y34". Activating the row has no point and sends "select".
    EXPECT_EQ(texts, (std::vector<std::string>{"ext:script:mouseclick:12y34", "ext:script:select"}));
    // Both ask for the context menu at a screen point.
    std::vector<std::string> calls = TakeSinkCalls();
    const std::string menu = tovix::test::RecordingUINotify::SendCommandPrefix(WindowCommand::kContextMenu);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [&](const std::string& c) { return c.rfind(menu, 0) == 0; }),
              2);

    Page().SetFocusIndex(0);
    // "open" on a header opens its section but does not close one that is open, whereas activating
    // the header runs "newpage:0", which toggles. Both are tried from ShowMode2 to show the
    // difference.
    EXPECT_EQ(Run("ext:script:open"), 1); // the first header: its section is open, so it stays
    EXPECT_EQ(Mode(page), "ShowMode2");
    Page().GetRegion(0)->GetControl()->Activate(&sink);
    EXPECT_EQ(Mode(page), "ShowMode1");
    EXPECT_EQ(Utf8(Page().GetRegion(0)->GetControl()->GetCommand()), "ext:script:newpage:0");
}

TEST_F(MDownManPageExTest, ReapplyingTheConcurrentDownloadsSettingStartsOrHoldsTheLastTasks)
{
    UserSettings* settings = UserSettings::GetInstance();
    settings->concurrentDownloads = 1;
    // All three tasks share one address, which the fixture's AddTask accepts; the file names tell
    // them apart.
    for (const char16_t* name : {u"1.bin", u"2.bin", u"3.bin"})
        AddTask("/stall/1000/f.bin", name);
    // With a limit of 1 the first task runs and the other two wait, the state the first row starts
    // from.
    ASSERT_EQ(States(Centre()), "200");
    ShowManager();
    const struct
    {
        int setting;
        // Each row starts from the states the one before it left, so the order matters. A higher
        // limit starts waiting tasks from the front (200 to 222); a lower one puts running tasks
        // back to waiting from the end (222 to 220, then 200).
        const char* states;
    } rows[] = {
        {3, "222"},
        {2, "220"}, // the last running one waits again
        {1, "200"},
        {2, "220"}, // the waiting ones go through the scheduler, first in the list first
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.setting);
        settings->concurrentDownloads = static_cast<std::uint16_t>(row.setting);
        // The new setting has no effect on the tasks by itself; this text makes the page apply it.
        EXPECT_EQ(Run("ext:script:reloadlist:downsetok"), 1);
        EXPECT_EQ(States(Centre()), row.states);
    }
}

TEST_F(MDownManPageExTest, StartAllAndStopAllTakeEveryTaskButTheFinishedOnes)
{
    AddFinished(u"done.bin");
    AddPaused(u"1.bin");
    AddPaused(u"2.bin");
    AddFailed(u"failed.bin");
    ShowManager();
    ASSERT_TRUE(FocusRow(u"1.bin"));
    EXPECT_EQ(Run("ext:script:startall"), 1);
    // The limit of 2 is used up by 1.bin and 2.bin, which come before the failed task in the list.
    EXPECT_EQ(States(Centre()).substr(0, 3), "322"); // the failed one waits within the setting of 2
    ASSERT_TRUE(FocusRow(u"1.bin"));
    EXPECT_EQ(Run("ext:script:stopall"), 1);
    // Paused is the result for the running tasks and for failed.bin too, while the finished one
    // keeps its 3.
    EXPECT_EQ(States(Centre()), "3111");
}

TEST_F(MDownManPageExTest, ADownloadingRowRepaintsItselfAtMostEveryHundredAndFiftyMilliseconds)
{
    AddPaused(u"paused.bin");
    AddDownloading(u"running.bin");
    ShowManager();
    ASSERT_TRUE(FocusRow(u"running.bin"));
    MControl* running = Page().GetFocusControl();
    ASSERT_TRUE(FocusRow(u"paused.bin"));
    MControl* paused = Page().GetFocusControl();
    // 0 tells that a paused row has nothing to animate, 1 that the running row wants to be painted
    // again.
    EXPECT_EQ(paused->AnimateStep(), 0);
    EXPECT_EQ(running->AnimateStep(), 1);
    MDrawContext* surface = MUIApp::GetInstance().GetScreenSurface();
    const RECT rect = {0, 0, 240, 34};
    const struct
    {
        // Milliseconds added to a clock the test controls, so nothing sleeps. More than 150 have
        // to pass: at 150 nothing is painted, at 151 the row is. Painting starts the count again,
        // so 100 is too early and 100 + 51 = 151 paints.
        DWORD advance;
        int painted;
    } rows[] = {{0, 0}, {150, 0}, {1, 1}, {100, 0}, {51, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.advance);
        tovix::test::DownloadClock().Advance(row.advance);
        EXPECT_EQ(running->PaintAnimation(surface, rect, false), row.painted);
    }
}

} // namespace
