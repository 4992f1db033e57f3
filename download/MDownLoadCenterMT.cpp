/*
 * Keeps the ordered list of download tasks and starts the waiting ones, from the front, while
 * fewer run than the user's limit. Calls that change a task or the list do so first and then run
 * Schedule, which picks tasks under the centre's lock and sends their commands after releasing it.
 * The stored list holds only record keys; each task loads its own record by its key. Tasks that
 * are worked on outside the lock are held by a counted reference, so a deletion meanwhile does not
 * free them.
 */
#include "download/MDownLoadCenterMT.h"

#include "base/stream/FileUtil.h"
#include "base/store/MDataBase.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/BridgeCommand.h"
#include "download/MOMAFinishThread.h"
#include "net/http/CookieRecord.h"
#include "net/http/DownloadUrl.h"

#include <algorithm>
#include <utility>

MDownLoadCenterMT* MDownLoadCenterMT::GetInstance()
{
    static MDownLoadCenterMT* center = new MDownLoadCenterMT; // lives until the process ends
    return center;
}

MDownLoadCenterMT::MDownLoadCenterMT()
{
    // The stored tasks are read before the centre is published, so whoever finds it through the
    // slot sees the loaded list.
    Load();
    ServiceSlot<IDownLoadCenter>::Set(this);
}

MDownLoadCenterMT::~MDownLoadCenterMT()
{
    ServiceSlot<IDownLoadCenter>::Set(nullptr);
    Close();
    MLockGuard guard(&m_lock);
    m_tasks.clear();
}

void MDownLoadCenterMT::Close()
{
    std::vector<Task> tasks;
    {
        MLockGuard guard(&m_lock);
        // From here on Schedule starts nothing, so the place of a stopped task is not filled
        // again. The copied list lets the loop below wait without holding the lock that Schedule
        // and the other calls take.
        m_closed = true;
        tasks = m_tasks;
    }
    // NOTE: the workers end before the program's state that they read does.
    for (const Task& task : tasks)
    {
        if (task->GetState() == MDownTaskMT::kDownloading)
            task->StopAndWait();
    }
}

void MDownLoadCenterMT::Load()
{
    CString list;
    if (!MDataBase::GetInstance()->ReadString(kListKey, list))
        return;
    // Each key is followed by "|", but a last key without one is read too. "K1|K2|" gives "K1"
    // (cut 2, start 3) and "K2" (cut 5, start 6), and the loop ends at length 6.
    int start = 0;
    while (start < list.GetLength())
    {
        int cut = list.Find(u'|', start);
        if (cut < 0)
            cut = list.GetLength();
        const CString key = list.Mid(start, cut - start);
        start = cut + 1;
        // NOTE: only a task record's own key, and once: another key (the list's own among them), or one
        // record named twice, would have two owners write one value.
        const bool loaded =
            std::any_of(m_tasks.begin(), m_tasks.end(),
                        [&key](const Task& task) { return task->GetRecordKey().CompareNoCase(key) == 0; });
        if (!MDownTaskMT::IsRecordKey(key) || loaded)
            continue;
        Task task = Task::Adopt(new MDownTaskMT(this));
        // A record that cannot be loaded leaves no task; its key drops out of the stored list at
        // the next WriteListLocked.
        if (task->LoadFromKey(key))
            m_tasks.push_back(std::move(task));
    }
}

CString MDownLoadCenterMT::UniqueTarget(const CString& path, IDownTaskInfo* except)
{
    MLockGuard guard(&m_lock);
    return UniqueTargetLocked(path, except);
}

// The caller holds m_lock. The task given as except does not block its own path in the list, but a
// file already on the disk still does.
CString MDownLoadCenterMT::UniqueTargetLocked(const CString& path, IDownTaskInfo* except)
{
    CString target = path;
    const auto listed = [this, except](const CString& candidate)
    {
        return std::any_of(m_tasks.begin(), m_tasks.end(),
                           [&candidate, except](const Task& task) {
                               return task.Get() != except &&
                                      task->GetFilePath().CompareNoCase(candidate) == 0;
                           });
    };
    // NOTE: a target is made unique against the other tasks too, so two tasks never share one file (the
    // phone's names are the same in any letter case).
    for (int n = 1; FileExists(target) || listed(target); n++)
    {
        // Each try is built from the asked path, not from the last target: "song.mp3" becomes
        // "song(1).mp3", then "song(2).mp3", not "song(1)(2).mp3".
        const CString folder = DirectoryPartOf(path);
        const CString name = FileNamePartOf(path);
        CString extension;
        const bool hasExtension = GetFileExtension(extension, name);
        // The extra 1 is the dot: "song.mp3" has 8 characters, less 3 and 1 leaves "song".
        const CString stem = hasExtension ? name.Left(name.GetLength() - extension.GetLength() - 1) : name;
        if (hasExtension)
            target.Format(u"%s(%d).%s", (folder + stem).GetString(), n, extension.GetString());
        else
            target.Format(u"%s(%d)", (folder + stem).GetString(), n);
    }
    return target;
}

bool MDownLoadCenterMT::Add(const DownloadRequest& request)
{
    if (!IsDownloadUrl(request.url) || request.targetPath.IsEmpty())
        return false;
    if (!request.cookie.IsEmpty())
    {
        const int question = request.url.Find(u'?');
        StoreCookieList(question > 0 ? request.url.Left(question) : request.url, request.cookie);
    }
    {
        // The target is chosen and the task listed in one hold of the lock: no other task takes it between.
        MLockGuard guard(&m_lock);
        const CString target = UniqueTargetLocked(request.targetPath, nullptr);
        Task task = Task::Adopt(new MDownTaskMT(this));
        // A name changed to stay unique counts as fixed as well: "a(1).zip" differs from the
        // requested "a.zip".
        task->SetNameFixed(request.nameFixed != 0 || FileNamePartOf(target) != request.fileName);
        task->SetFromDescriptor(request.fromDescriptor != 0);
        task->Init(request.url, request.referrer, target);
        m_tasks.push_back(task);
        WriteListLocked();
        m_dirty = true;
    }
    Schedule(nullptr);
    return true;
}

// The reference keeps the task alive after the lock is released, even if it leaves the list; an
// index out of range gives an empty one.
MDownLoadCenterMT::Task MDownLoadCenterMT::TaskAt(int index)
{
    MLockGuard guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_tasks.size()))
        return {};
    return m_tasks[static_cast<size_t>(index)];
}

void MDownLoadCenterMT::Pause(int index)
{
    if (Task task = TaskAt(index))
        task->Stop();
    Schedule(nullptr);
}

void MDownLoadCenterMT::Resume(int index)
{
    // The task is only marked as waiting; Schedule starts it now if a place is free, otherwise it
    // waits for its turn in list order.
    if (Task task = TaskAt(index))
        task->SetWaiting();
    Schedule(nullptr);
}

void MDownLoadCenterMT::Restart(int index)
{
    if (Task task = TaskAt(index))
        RestartTask(*task.Get());
}

void MDownLoadCenterMT::RestartTask(MDownTaskMT& task)
{
    // The old file is removed before the call to Schedule below, which may start the task writing
    // to the same path.
    const CString path = task.GetFilePath();
    task.Restart();
    if (FileExists(path))
        RemoveFile(path);
    Schedule(nullptr);
}

void MDownLoadCenterMT::Delete(int index, bool withFile)
{
    Task task;
    {
        MLockGuard guard(&m_lock);
        if (index >= 0 && index < static_cast<int>(m_tasks.size()))
        {
            task = std::move(m_tasks[static_cast<size_t>(index)]);
            m_tasks.erase(m_tasks.begin() + index);
            m_dirty = true;
        }
        // The list is stored without the key before RemoveRecord below, so it does not name a
        // record that is already gone.
        WriteListLocked();
    }
    // The task is out of the list before it stops, so that its end schedules nothing of its own.
    if (task)
    {
        task->RemoveRecord();
        if (withFile && FileExists(task->GetFilePath()))
            DeleteFilePath(task->GetFilePath());
    }
    Schedule(nullptr);
}

// List order is the order in which Schedule picks waiting tasks, so a move changes who starts
// next; running tasks are not touched. Moving the first up or the last down does nothing.
void MDownLoadCenterMT::Move(int index, bool up)
{
    MLockGuard guard(&m_lock);
    const int count = static_cast<int>(m_tasks.size());
    const int other = up ? index - 1 : index + 1;
    if (index < 0 || index >= count || other < 0 || other >= count)
        return;
    std::swap(m_tasks[static_cast<size_t>(index)], m_tasks[static_cast<size_t>(other)]);
    m_dirty = true;
    WriteListLocked();
}

IDownTaskInfo* MDownLoadCenterMT::At(int index)
{
    return AtChecked(index);
}

// The pointer carries no reference of its own: it is good only while the list or another holder
// keeps the task.
IDownTaskInfo* MDownLoadCenterMT::AtChecked(int index)
{
    MLockGuard guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_tasks.size()))
        return nullptr;
    return m_tasks[static_cast<size_t>(index)].Get();
}

int MDownLoadCenterMT::AtId(int index)
{
    IDownTaskInfo* task = AtChecked(index);
    return task ? task->GetId() : 0;
}

// An id still finds its task after moves and deletions have shifted the indexes. The pointer is
// borrowed, as in AtChecked.
IDownTaskInfo* MDownLoadCenterMT::FindById(int id)
{
    MLockGuard guard(&m_lock);
    const auto found =
        std::find_if(m_tasks.begin(), m_tasks.end(), [id](const Task& task) { return task->GetId() == id; });
    return found == m_tasks.end() ? nullptr : found->Get();
}

int MDownLoadCenterMT::Count()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_tasks.size());
}

int MDownLoadCenterMT::IndexOfFirstRunning()
{
    MLockGuard guard(&m_lock);
    for (size_t index = 0; index < m_tasks.size(); index++)
    {
        if (m_tasks[index]->GetState() == MDownTaskMT::kDownloading)
            return static_cast<int>(index);
    }
    return -1;
}

// Tasks in every state count, finished ones too, and the whole address must match, letter case
// included.
bool MDownLoadCenterMT::HasUrl(const CString& url)
{
    MLockGuard guard(&m_lock);
    return std::any_of(m_tasks.begin(), m_tasks.end(),
                       [&url](const Task& task) { return task->GetUrl() == url; });
}

// Fills the free places with waiting tasks and then reports the finished task, if one is given.
// RestartTask calls back into this method, which is one more reason to act on the results only
// after the lock is released.
void MDownLoadCenterMT::Schedule(IDownTaskInfo* finished)
{
    std::vector<std::pair<Task, MDownTaskMT::Started>> started;
    Task done;
    {
        MLockGuard guard(&m_lock);
        int limit = 0;
        {
            UserSettings* settings = UserSettings::GetInstance();
            // The settings lock is taken inside the centre's lock; code that already holds the
            // settings lock must not call Schedule, or two threads could wait for each other.
            MLockGuard settingsGuard(settings->Lock());
            limit = settings->GetConcurrentDownloads();
        }
        // NOTE: the running tasks are counted over the whole list, wherever they stand.
        int running = static_cast<int>(
            std::count_if(m_tasks.begin(), m_tasks.end(),
                          [](const Task& task) { return task->GetState() == MDownTaskMT::kDownloading; }));
        for (const Task& task : m_tasks)
        {
            // With a limit of 3 and two tasks running, the first waiting task is started and the
            // loop ends before the second.
            if (running >= limit || m_closed)
                break;
            if (task->GetState() != MDownTaskMT::kWaiting)
                continue;
            started.emplace_back(task, task->Start());
            running++;
        }
        for (const Task& task : m_tasks)
        {
            // The finished pointer is only compared, not followed, until it is found in the list;
            // a task deleted meanwhile is therefore not reported, and null matches none.
            if (task.Get() == finished)
                done = task;
        }
    }
    // NOTE: the commands go out once the centre's lock is released: the UI thread may be waiting for it.
    for (const auto& [task, how] : started)
    {
        // NOTE: a task that cannot resume is started again from nothing here, whatever page is current.
        if (how == MDownTaskMT::Started::kNoResume)
            RestartTask(*task.Get());
        else
            task->SendStarted();
    }
    // A task that ended in another state only frees its place.
    if (done && done->GetState() == MDownTaskMT::kFinished)
        ReportFinished(*done.Get());
}

void MDownLoadCenterMT::ReportFinished(MDownTaskMT& task)
{
    const int kind = task.GetKind();
    if (kind == MDownTaskMT::kOmaDescriptor)
    {
        // A descriptor is not announced as a finished download: it leads to a question about its
        // object, and a yes starts this same task again (ConfirmOmaObject).
        SendToView<DownloadCommand::kOmaDescriptor>(&task);
        return;
    }
    SendToView<DownloadCommand::kStateChanged>(&task);
    SendToView<DownloadCommand::kFinished>(&task);
    // Both Java kinds send the same command; FetchJavaArchive turns the archive down by its kind.
    if (kind == MDownTaskMT::kOmaDrm && !task.GetNotifyUrl().IsEmpty())
        MOMAFinishThread::Report(task.GetNotifyUrl());
    else if (kind == MDownTaskMT::kJavaDescriptor || kind == MDownTaskMT::kJavaArchive)
        SendToView<DownloadCommand::kJavaDescriptor>(&task);
}

bool MDownLoadCenterMT::TestAndClearDirty()
{
    MLockGuard guard(&m_lock);
    // Read and cleared in one hold of the lock, so a change made in between is not lost.
    return std::exchange(m_dirty, false);
}

// The caller holds m_lock. Keys are written in list order, so Load brings back the same order; an
// empty list overwrites the stored one with an empty text.
void MDownLoadCenterMT::WriteListLocked()
{
    CString list;
    for (const Task& task : m_tasks)
        list += task->GetRecordKey() + u"|";
    MDataBase::GetInstance()->WriteString(kListKey, list);
}
