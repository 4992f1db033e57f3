/*
 * Carries out what the user picks for a download on the manager page: start, pause, delete,
 * restart, rename, reorder, search and open. The handlers share one signature: the focused task, a
 * text argument and a notify sink. Those that change a task do it through m_center by index or on
 * the task object itself, then rebuild the page or redraw the sink. The single and the all-tasks
 * start both go through StartOrResume, so they choose alike between resuming and starting over. A
 * handler returns 1 once it has dealt with the action, a refusal included; DeleteTask gives -1
 * when the user backs out.
 */
#include "download/pages/MDownManPageEx.h"

#include "base/stream/FileUtil.h"
#include "base/url/UrlUtil.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IDownLoadCenter.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "device/PhoneHandOff.h"
#include "download/IDownTaskInfo.h"
#include "download/MDownTaskMT.h"
#include "render/page/MQZPage.h"

namespace
{

bool AskYesNo(const CString& question)
{
    return CenteredMessageBox(question, nullptr, kMessageBoxYesNo) == kMessageBoxAnswerYes;
}

// Accepts a null sink, so handlers can pass on what they have without a test of their own.
void Redraw(IUINotify* sink)
{
    if (sink)
        sink->Redraw(0, -1, 0);
}

void RunText(IUINotify* sink, const CString& text)
{
    if (sink)
        sink->ExecuteUrl(text);
}

// Opens the file with the shell; a type the phone refuses to open is told, and the file stays.
void OpenWithShellOrTell(const CString& path)
{
    if (OpenWithShell(path, true))
        return;
    CString text;
    text.Format(MDownManPageEx::kRefusedText, FileNamePartOf(path).GetString());
    CenteredMessageBox(text, nullptr, kMessageBoxOk);
}

} // namespace

// True when bytes are on record but the file is gone, so there is nothing to resume into. A paused
// task with 400 of 1000 bytes and no file gives true; with 0 bytes downloaded, or a total of 0, it
// gives false. Running and finished tasks are left out. A null task gives false, which sends
// StartOrResume to Resume.
bool MDownManPageEx::NeedsFreshStart(IDownTaskInfo* task) const
{
    if (!task)
        return false;
    const int state = task->GetState();
    return state != MDownTaskMT::kDownloading && state != MDownTaskMT::kFinished && task->TotalSize() > 0 &&
           task->DownloadedBytes() > 0 && !FileExists(task->GetFilePath());
}

void MDownManPageEx::StartOrResume(int index)
{
    if (NeedsFreshStart(m_center->At(index)))
        m_center->Restart(index);
    else
        m_center->Resume(index);
}

int MDownManPageEx::Start(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    StartOrResume(focused.index);
    Redraw(Sink(notify));
    return 1;
}

int MDownManPageEx::Stop(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    IUINotify* sink = Sink(notify);
    // The question comes up only while the task is downloading; in any other state the pause goes
    // through at once.
    if (!focused.task->HasEstablishedRanges() && focused.task->GetState() == MDownTaskMT::kDownloading)
    {
        // A download without ranges starts from nothing again once paused, so the user is asked first.
        CString question = u"ext:dlg:yesno:";
        AppendUrlParam(question, u"title", u"Сведения", true);
        AppendUrlParam(question, u"msg", kStopQuestion, false);
        // Without a sink the question can't be put, so the download keeps running, as it does on
        // any answer but kYes.
        if (!sink || sink->ExecuteUrl(question) != DialogAnswer::kYes)
            return 1;
    }
    m_center->Pause(focused.index);
    Redraw(sink);
    return 1;
}

int MDownManPageEx::DeleteTask(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    static const WCHAR* const labels[] = {u"Удалить", u"Вместе с файлом", u"Отмена"};
    const int answer = AskChoice(labels, notify);
    // The answer is a position in labels: 0 removes the task, 1 removes its file too, and anything
    // else leaves both alone.
    if (answer != 0 && answer != 1)
        return -1;
    m_center->Delete(focused.index, answer == 1);
    // Asked before Rebuild, while the page still has the layout the user saw. A next index of 5
    // leaves the focus at 3, unless the open section has just lost its last task.
    const int next = GetPage()->NextFocusIndex(1);
    m_focusIndex = next - 2;
    const Counts counts = Count();
    // The counts are taken after the delete. An open section with nothing left is closed, and the
    // focus moves to index 0 for the unfinished section or 1 for the finished one.
    if (IsShowMode(kUnfinishedOpen) && counts.unfinished == 0)
    {
        SetShowMode(kBothClosed);
        m_focusIndex = 0;
    }
    else if (IsShowMode(kFinishedOpen) && counts.finished == 0)
    {
        SetShowMode(kBothClosed);
        m_focusIndex = 1;
    }
    Rebuild(false);
    return 1;
}

int MDownManPageEx::RestartTask(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    SetShowMode(kUnfinishedOpen);
    m_focusIndex = 1;
    m_center->Restart(focused.index);
    Redraw(Sink(notify));
    return 1;
}

// Works in two passes. Without an argument it opens the rename page with the present file name
// under "org"; with an argument it applies that name. Only a finished task gets this far.
int MDownManPageEx::Rename(const FocusedTask& focused, const CString& argument, IUINotify* notify)
{
    if (focused.task->GetState() != MDownTaskMT::kFinished)
    {
        CenteredMessageBox(kRenameUnfinishedText, nullptr, kMessageBoxOk);
        return 1;
    }
    if (argument.IsEmpty())
    {
        CString text = u"ext:page:renamepage:";
        AppendUrlParam(text, u"org", FileNamePartOf(focused.task->GetFilePath()), true);
        RunText(Sink(notify), text);
        return 1;
    }
    // NOTE: the name stays in the file's folder: a name that is not one leaf is refused.
    if (MakeLeafFileName(argument) != argument)
        return 1;
    // Reached only when MakeLeafFileName gives the argument back unchanged; a refused name ends
    // above with no message and the task untouched.
    focused.task->SetUnopened(false);
    focused.task->Rename(argument);
    Rebuild(true);
    return 1;
}

int MDownManPageEx::Detail(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    CString text = u"ext:down:detail:";
    CString id;
    id.Format(u"%d", focused.task->GetId());
    // The detail page is told which task to show by its id: task 12 travels as hashkey 12.
    AppendUrlParam(text, u"hashkey", id, true);
    RunText(Sink(notify), text);
    // Looking at the details clears the unopened mark, just as OpenFile does; Save comes after the
    // change so that it is included.
    focused.task->SetUnopened(false);
    focused.task->Save();
    Rebuild(true);
    return 1;
}

int MDownManPageEx::StartAll(const FocusedTask&, const CString&, IUINotify*)
{
    for (int index = 0; index < m_center->Count(); ++index)
        StartOrResume(index);
    Rebuild(true);
    return 1;
}

int MDownManPageEx::StopAll(const FocusedTask&, const CString&, IUINotify*)
{
    // The waiting ones first, so that pausing a running one lets none of them start.
    for (int index = 0; index < m_center->Count(); ++index)
    {
        IDownTaskInfo* task = m_center->At(index);
        if (task && task->GetState() == MDownTaskMT::kWaiting)
            m_center->Pause(index);
    }
    // The second pass takes every index whatever its state, those paused above included.
    for (int index = 0; index < m_center->Count(); ++index)
        m_center->Pause(index);
    Rebuild(true);
    return 1;
}

// Rebuilds before redrawing, so that the new order is what gets drawn. The page's own notify is
// preferred, and the caller's is used only when the page has none.
void MDownManPageEx::Move(const FocusedTask& focused, bool up, IUINotify* notify)
{
    m_center->Move(focused.index, up);
    Rebuild(false);
    Redraw(GetNotify() ? GetNotify() : notify);
}

int MDownManPageEx::MoveUp(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    Move(focused, true, notify);
    return 1;
}

int MDownManPageEx::MoveDown(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    Move(focused, false, notify);
    return 1;
}

// Builds the text that opens the search page for a task's file name without its folder, so a file
// song.mp3 in any folder is searched as "song.mp3". The flag adds the parameter that marks an
// error search.
CString MDownManPageEx::SearchText(IDownTaskInfo& task, bool searchError)
{
    CString text = u"ext:page:search:";
    AppendUrlParam(text, u"cdkey", u"sl_down_search", true);
    AppendUrlParam(text, u"text", FileNamePartOf(task.GetFilePath()), false);
    if (searchError)
        AppendUrlParam(text, u"searchtype", u"searcherror", false);
    return text;
}

int MDownManPageEx::SearchError(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    RunText(Sink(notify), SearchText(*focused.task, true));
    return 1;
}

int MDownManPageEx::OpenFolder(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    // NOTE: the folder is a parameter value, encoded, so that no part of a path adds parameters of its own.
    CString text = u"ext:page:fileman:";
    AppendUrlParam(text, u"path", DirectoryPartOf(focused.task->GetFilePath()), true);
    RunText(Sink(notify), text);
    return 1;
}

int MDownManPageEx::OpenFile(const FocusedTask& focused, const CString&, IUINotify* notify)
{
    IDownTaskInfo& task = *focused.task;
    if (task.GetState() != MDownTaskMT::kFinished)
    {
        CenteredMessageBox(kNotFinishedText, nullptr, kMessageBoxOk);
        return 1;
    }
    const CString path = task.GetFilePath();
    // A missing file ends the action here: a yes sends the redownload script, and the unopened
    // mark stays as it was.
    if (!FileExists(path))
    {
        if (AskYesNo(kFileMissingQuestion))
            RunText(Sink(notify), u"ext:script:redown");
        return 1;
    }
    CString extension = FileExtensionOf(path);
    // Upper case lets one comparison catch "setup.cab" and "SETUP.CAB" alike. The install question
    // names the extension, the other one the file.
    extension.MakeUpper();
    CString question;
    if (extension == u"CAB")
        question.Format(kInstallQuestion, extension.GetString());
    else
        question.Format(kOpenQuestion, FileNamePartOf(path).GetString());
    if (AskYesNo(question))
        OpenWithShellOrTell(path);
    // Reached after a no as well: once the question has been answered, the task counts as seen.
    task.SetUnopened(false);
    task.Save();
    Rebuild(true);
    return 1;
}
