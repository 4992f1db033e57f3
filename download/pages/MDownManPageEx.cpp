/*
 * Builds the download list as two headers with rows under the open one, and carries out the text
 * commands that act on it. DoUrl looks a command up in two tables: plain verbs run at once, task
 * verbs only with the task found through the focused row. Verbs that change the view store the
 * show mode in the session and the focus in m_focusIndex, then rebuild; BuildPage reads both back,
 * so they must be set before the rebuild. Counts are taken afresh from the centre each time, as
 * tasks change state between commands.
 */
#include "download/pages/MDownManPageEx.h"

#include "download/pages/MDownItemControlEx.h"
#include "download/pages/MDownManagerControl.h"
#include "render/gfx/MUIBridge.h"

#include "base/text/CharClasses.h"
#include "base/url/ExtUrlParts.h"
#include "base/thread/MLock.h"
#include "base/store/UserSettings.h"
#include "contracts/IDownLoadCenter.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "contracts/MsgBoxParams.h"
#include "contracts/WindowCommands.h"
#include "download/IDownTaskInfo.h"
#include "download/MDownTaskMT.h"
#include "localpages/kit/MListItemButtonControl.h"
#include "pageload/serverpage/PageDirectives.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"

#include <iterator>

namespace
{

constexpr const WCHAR* kServerContentName = u"lp_download";

} // namespace

MDownManPageEx::MDownManPageEx(IDownLoadCenter* center) : m_center(center) {}

MDownManPageEx::~MDownManPageEx() = default;

// Opens the unfinished section when there is something in it, else leaves both closed. The
// finished section is not opened here even when it has tasks.
void MDownManPageEx::OnBeforeCreate()
{
    SetShowMode(Count().unfinished > 0 ? kUnfinishedOpen : kBothClosed);
}

// Running tasks are a subset of the unfinished ones: one downloading, one paused and one finished
// task give finished 1, unfinished 2, running 1. Null entries are skipped, so the sums can be
// smaller than the centre's own count.
MDownManPageEx::Counts MDownManPageEx::Count() const
{
    Counts counts;
    const int count = m_center ? m_center->Count() : 0;
    for (int index = 0; index < count; ++index)
    {
        IDownTaskInfo* task = m_center->At(index);
        if (!task)
            continue;
        const int state = task->GetState();
        if (state == MDownTaskMT::kFinished)
            ++counts.finished;
        else
            ++counts.unfinished;
        if (state == MDownTaskMT::kDownloading)
            ++counts.running;
    }
    return counts;
}

CString MDownManPageEx::GetShowMode()
{
    return GetSession()->GetValueOrEmpty(kShowModeKey);
}

void MDownManPageEx::SetShowMode(const WCHAR* mode)
{
    GetSession()->SetValue(kShowModeKey, mode);
}

bool MDownManPageEx::IsShowMode(const WCHAR* mode)
{
    return GetShowMode() == mode;
}

void MDownManPageEx::Rebuild(bool keepView)
{
    ReloadPage(-1, keepView);
}

void MDownManPageEx::ShowSection(const WCHAR* mode, int focus)
{
    SetShowMode(mode);
    m_focusIndex = focus;
    Rebuild(false);
}

// The caller's sink comes first and the page's own is the fallback. The result can still be null,
// so callers test it before use.
IUINotify* MDownManPageEx::Sink(IUINotify* notify) const
{
    return notify ? notify : GetNotify();
}

void MDownManPageEx::BuildPage(MTypeSet* typesetter)
{
    MQZPage* page = GetPage();
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->SetBackgroundColor(static_cast<int>(MSkin::GetCurrent()->GetPageBackgroundColor()));
    // Indices follow the order in which AddSections adds controls: the unfinished header is 0, its
    // rows are 1 to n when open, and the finished header is 1 when that section is closed.
    page->SetFocusIndex(m_focusIndex);
    AddSections(typesetter);
    AddServerContent(typesetter);
    if (IsShowMode(kBothClosed) || IsShowMode(kUnfinishedOpen) || IsShowMode(kFinishedOpen))
        typesetter->SetTitle(u"DM");
}

void MDownManPageEx::AddSections(MTypeSet* typesetter)
{
    const Counts counts = Count();
    const bool unfinishedOpen = IsShowMode(kUnfinishedOpen);
    // Any mode other than the first two counts as finished open, an unset value included, so at
    // most one section is open at a time.
    const bool finishedOpen = !unfinishedOpen && !IsShowMode(kBothClosed);
    // Both headers get both counts and are added even for an empty section, which keeps the header
    // positions that the focus values 0 and 1 rely on.
    typesetter->AddControl(std::make_unique<MDownManagerControl>(
        MDownManagerControl::kUnfinishedSection, unfinishedOpen, counts.finished, counts.unfinished));
    if (unfinishedOpen)
        AddRows(typesetter, false);
    typesetter->AddControl(std::make_unique<MDownManagerControl>(
        MDownManagerControl::kFinishedSection, finishedOpen, counts.finished, counts.unfinished));
    if (finishedOpen)
        AddRows(typesetter, true);
}

void MDownManPageEx::AddRows(MTypeSet* typesetter, bool finished)
{
    if (!m_center)
        return;
    const int count = m_center->Count();
    for (int step = 0; step < count; ++step)
    {
        // Finished tasks newest first: the centre appends.
        IDownTaskInfo* task = m_center->At(finished ? count - 1 - step : step);
        if (!task || (task->GetState() == MDownTaskMT::kFinished) != finished)
            continue;
        auto row = std::make_unique<MDownItemControlEx>();
        // Bold marks a finished task not opened yet. The row keeps a bare pointer to the style,
        // which is a member of this page, so rows must not outlive the page.
        row->Init(task, finished && task->IsUnopened() ? &m_boldStyle : &m_normalStyle);
        typesetter->AddControl(std::move(row));
    }
}

void MDownManPageEx::AddServerContent(MTypeSet* typesetter)
{
    IncludeQZ6Page(PageDirectiveRecord{typesetter, GetNotify()}, kServerContentName);
}

// Turns the focused control into a task and its current index in the centre. Kind and command
// filter first, then the cast confirms a task row. The row's own reference can keep a task alive
// after the centre dropped it, so the task is looked up again by id, and an id no longer listed
// gives an empty result. The index holds only until the list changes; use it at once.
MDownManPageEx::FocusedTask MDownManPageEx::GetFocusedTask()
{
    MQZPage* page = GetPage();
    MControl* control = page ? page->GetFocusControl() : nullptr;
    if (!control || control->GetKind() != -1 || control->GetCommand() || !m_center)
        return {};
    auto* row = dynamic_cast<MDownItemControlEx*>(control);
    IDownTaskInfo* task = row ? row->GetTask() : nullptr;
    if (!task)
        return {};
    const int index = m_center->IndexOfId(task->GetId());
    if (index < 0)
        return {};
    return FocusedTask{m_center->At(index), index};
}

int MDownManPageEx::DoUrl(LPCWSTR text, IUINotify* notify)
{
    struct VerbRow
    {
        const WCHAR* name;
        Verb verb;
    };
    struct TaskVerbRow
    {
        const WCHAR* name;
        TaskVerb verb;
    };
    static const VerbRow verbs[] = {
        {u"back", &MDownManPageEx::Back},
        {u"switch", &MDownManPageEx::Switch},
        {u"downingtask", &MDownManPageEx::ShowUnfinished},
        {u"finishtask", &MDownManPageEx::ShowFinished},
        {u"open", &MDownManPageEx::Open},
        {u"newpage", &MDownManPageEx::NewPage},
        {u"downstateschange", &MDownManPageEx::StatesChanged},
        {u"reloadlist", &MDownManPageEx::ReloadList},
        {u"newdown", &MDownManPageEx::NewDownload},
        {u"downset", &MDownManPageEx::DownloadSettings},
        {u"select", &MDownManPageEx::Select},
        {u"mouseclick", &MDownManPageEx::MouseClick},
        {u"delok", &MDownManPageEx::DeleteFinished},
    };
    static const TaskVerbRow taskVerbs[] = {
        {u"start", &MDownManPageEx::Start},
        {u"stop", &MDownManPageEx::Stop},
        {u"deldown", &MDownManPageEx::DeleteTask},
        {u"redown", &MDownManPageEx::RestartTask},
        {u"rename", &MDownManPageEx::Rename},
        {u"detail", &MDownManPageEx::Detail},
        {u"startall", &MDownManPageEx::StartAll},
        {u"stopall", &MDownManPageEx::StopAll},
        {u"up", &MDownManPageEx::MoveUp},
        {u"down", &MDownManPageEx::MoveDown},
        {u"searcherror", &MDownManPageEx::SearchError},
        {u"openfold", &MDownManPageEx::OpenFolder},
        {u"openfile", &MDownManPageEx::OpenFile},
    };
    const ExtUrlParts parts{CString(text)};
    // NOTE: only the user's own command restarts a task (and deletes its file); no text names one by its id.
    if (parts.command == u"redown" && !parts.argument.IsEmpty())
        return -1;
    for (const VerbRow& row : verbs)
    {
        if (parts.command == row.name)
            return (this->*row.verb)(parts.argument, notify);
    }
    for (const TaskVerbRow& row : taskVerbs)
    {
        if (parts.command != row.name)
            continue;
        const FocusedTask focused = GetFocusedTask();
        // Without a focused task the verb is known but does nothing, hence 1 and not the -1 of an
        // unknown command. This applies to startall and stopall as well, although they ignore
        // which task is focused.
        return focused.task ? (this->*row.verb)(focused, parts.argument, notify) : 1;
    }
    return -1;
}

int MDownManPageEx::Back(const CString&, IUINotify* notify)
{
    if (IUINotify* sink = Sink(notify))
        sink->SendCommand(WindowCommand::kCloseCurrentWindow, 0);
    return 1;
}

int MDownManPageEx::Switch(const CString&, IUINotify*)
{
    MUIBridge::GetInstance().SendCommand(WindowCommand::kSwitchToWindow, 0);
    return 1;
}

int MDownManPageEx::ShowUnfinished(const CString&, IUINotify*)
{
    if (Count().unfinished > 0)
        ShowSection(kUnfinishedOpen, 0);
    return 1;
}

int MDownManPageEx::ShowFinished(const CString&, IUINotify*)
{
    if (Count().finished > 0)
        ShowSection(kFinishedOpen, 1);
    return 1;
}

int MDownManPageEx::Open(const CString&, IUINotify* notify)
{
    MQZPage* page = GetPage();
    MControl* control = page ? page->GetFocusControl() : nullptr;
    if (!control)
        return 1;
    // A header opens its section and never closes it here; toggling is left to NewPage. An empty
    // section stays as it is, but the command still counts as handled.
    if (auto* header = dynamic_cast<MDownManagerControl*>(control))
    {
        const Counts counts = Count();
        if (header->GetUrl() == MDownManagerControl::LinkOf(MDownManagerControl::kUnfinishedSection))
        {
            if (counts.unfinished > 0)
                ShowSection(kUnfinishedOpen, 0);
        }
        else if (header->GetUrl() == MDownManagerControl::LinkOf(MDownManagerControl::kFinishedSection))
        {
            if (counts.finished > 0)
                ShowSection(kFinishedOpen, 1);
        }
        return 1;
    }
    if (control->GetKind() == -1 || control->GetKind() == MListItemButtonControl::kKind)
        control->Activate(Sink(notify));
    return 1;
}

// Argument 0 toggles the unfinished section and 1 the finished one, with focus back on that
// section's header. An empty section ignores the toggle. Any other argument just rebuilds the page
// in its current mode.
int MDownManPageEx::NewPage(const CString& argument, IUINotify*)
{
    const Counts counts = Count();
    if (argument == u"0")
    {
        if (counts.unfinished > 0)
            ShowSection(IsShowMode(kUnfinishedOpen) ? kBothClosed : kUnfinishedOpen, 0);
        return 1;
    }
    if (argument == u"1")
    {
        if (counts.finished > 0)
            ShowSection(IsShowMode(kFinishedOpen) ? kBothClosed : kFinishedOpen, 1);
        return 1;
    }
    Rebuild(false);
    return 1;
}

// Keeps mode and focus valid after tasks moved between the sections. An open section that ran
// empty is closed, since its header alone would be left.
int MDownManPageEx::StatesChanged(const CString&, IUINotify*)
{
    const Counts counts = Count();
    if (IsShowMode(kUnfinishedOpen))
    {
        if (counts.unfinished == 0)
        {
            SetShowMode(kBothClosed);
            m_focusIndex = 0;
        }
        else
        {
            // The header is index 0, so the count is also the index of the last row: with three
            // unfinished tasks the focus goes to index 3.
            m_focusIndex = counts.unfinished;
        }
    }
    else if (IsShowMode(kFinishedOpen))
    {
        if (counts.finished == 0)
            SetShowMode(kBothClosed);
        m_focusIndex = counts.finished == 0 ? 0 : 1;
    }
    Rebuild(false);
    return 1;
}

int MDownManPageEx::ReloadList(const CString& argument, IUINotify*)
{
    if (argument.IsEmpty())
    {
        // The centre appends, so a newly added unfinished task is the last row, and the unfinished
        // count is its index.
        ShowSection(kUnfinishedOpen, Count().unfinished);
        return 1;
    }
    if (argument == u"return")
    {
        const int next = GetPage() ? GetPage()->NextFocusIndex(1) : -1;
        if (next != -1)
        {
            // A next index of 4 rebuilds with focus 3. When there is no next index the focus value
            // stays as it was and the view is kept instead.
            m_focusIndex = next - 1;
            Rebuild(false);
        }
        else
        {
            Rebuild(true);
        }
        return 1;
    }
    if (argument == u"downsetok")
        ApplyConcurrentLimit();
    return 1;
}

// Brings the number of running tasks in line with the limit, working from the end of the list so
// that earlier tasks keep their place. With limit 2 and four running, toTreat is 2 and the last
// two downloading tasks are treated; with limit 3 and one running, up to two waiting tasks are.
void MDownManPageEx::ApplyConcurrentLimit()
{
    int limit = 0;
    {
        UserSettings* settings = UserSettings::GetInstance();
        // The settings lock covers only the copy of the limit and is released before any call into
        // the centre.
        MLockGuard guard(settings->Lock());
        limit = settings->concurrentDownloads;
    }
    const int running = Count().running;
    // Too many running: the last ones wait again; too few: the last waiting ones are let through the
    // scheduler.
    const int fromState = running > limit ? MDownTaskMT::kDownloading : MDownTaskMT::kWaiting;
    int toTreat = running > limit ? running - limit : limit - running;
    for (int index = m_center ? m_center->Count() - 1 : -1; index >= 0 && toTreat > 0; --index)
    {
        IDownTaskInfo* task = m_center->At(index);
        if (!task || task->GetState() != fromState)
            continue;
        // Pausing before resuming sends the task through the centre's start decision again, in
        // both directions. Only tasks in fromState use up toTreat; paused and failed ones are left
        // alone.
        m_center->Pause(index);
        m_center->Resume(index);
        --toTreat;
    }
}

int MDownManPageEx::NewDownload(const CString&, IUINotify* notify)
{
    if (IUINotify* sink = Sink(notify))
        sink->ExecuteUrl(u"ext:down:newdown");
    return 1;
}

int MDownManPageEx::DownloadSettings(const CString&, IUINotify* notify)
{
    if (IUINotify* sink = Sink(notify))
    {
        sink->ExecuteUrl(u"ext:page:sysset");
        sink->ExecuteUrl(u"ext:script:godownset");
    }
    return 1;
}

int MDownManPageEx::Select(const CString&, IUINotify* notify)
{
    MQZPage* page = GetPage();
    MRegion* region = page ? page->GetFocusRegion() : nullptr;
    if (!region)
        return 1;
    // There is no pointer position for a key press, so the middle of the focused region stands in
    // for it: left 20 and right 220 give x 120.
    const RECT bounds = region->GetBounds();
    return ContextMenuAt(POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}, notify);
}

int MDownManPageEx::MouseClick(const CString& argument, IUINotify* notify)
{
    // The argument 120y45 splits at index 3 into x 120 and y 45. The search starts at index 1, so
    // x has at least one character when a separator is found; without one the whole text is taken
    // as x.
    const int split = argument.GetLength() > 1 ? argument.Find(u'y', 1) : -1;
    const CString x = split < 0 ? argument : argument.Left(split);
    const CString y = split < 0 ? CString() : argument.Mid(split + 1);
    return ContextMenuAt(POINT{ParseDecimal(x), ParseDecimal(y)}, notify);
}

int MDownManPageEx::ContextMenuAt(POINT pagePoint, IUINotify* notify)
{
    MQZPage* page = GetPage();
    IUINotify* sink = Sink(notify);
    if (!page || !sink)
        return 1;
    POINT screen = {};
    page->PageToScreen(screen, pagePoint);
    sink->Send<WindowCommand::kContextMenu>(&screen);
    return 1;
}

int MDownManPageEx::DeleteFinished(const CString&, IUINotify* notify)
{
    static const WCHAR* const labels[] = {u"Удалить все", u"Вместе с файлами", u"Отмена"};
    // Answers 0 and 1 delete, 1 with the files too. Cancel and a missing sink both end in -1
    // before any task is touched.
    const int answer = AskChoice(labels, notify);
    if (answer != 0 && answer != 1)
        return -1;
    // Runs backwards because a deletion moves the later entries down; counting up would skip the
    // task after each deleted one.
    for (int index = m_center ? m_center->Count() - 1 : -1; index >= 0; --index)
    {
        IDownTaskInfo* task = m_center->At(index);
        if (task && task->GetState() == MDownTaskMT::kFinished)
            m_center->Delete(index, answer == 1);
    }
    ShowSection(kBothClosed, 1);
    return 1;
}

int MDownManPageEx::AskChoice(const WCHAR* const labels[3], IUINotify* notify)
{
    IUINotify* sink = Sink(notify);
    if (!sink)
        return -1;
    const MsgBoxButton buttons[] = {{labels[0], 1}, {labels[1], 2}, {labels[2], 3}};
    MsgBoxParams params;
    params.buttons = buttons;
    params.count = static_cast<int>(std::size(buttons));
    return static_cast<int>(sink->Send<kMessageBoxButtonsCommand>(&params));
}
