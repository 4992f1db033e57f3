/*
 * Holds command texts until the user interface can open them, and retries on a timer.
 * AddDialogTask writes the page file, queues a task that names it and arms the timer; RunDueTasks
 * tries the queued tasks, keeps those that declined and arms the timer again. m_lock guards the
 * task list and is held neither while a task runs nor while the timer is posted.
 */
#include "net/services/MAutoTaskMan.h"

#include "base/store/WorkFolders.h"
#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "net/services/MCDData.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"

#include <algorithm>

namespace
{

// The setup page, with or without its query.
bool IsSetupPage(const CString& url)
{
    const int query = url.Find(u'?');
    return (query < 0 ? url : url.Left(query)) == MAutoTaskItem::kSetupPage;
}

} // namespace

MAutoTaskItem::MAutoTaskItem(const CString& command) : m_command(command) {}

MAutoTaskItem::~MAutoTaskItem() = default;

bool MAutoTaskItem::Run()
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    // A refusal here or at the setup page leaves m_done false, so RunDueTasks keeps the task for a
    // later timer.
    if (bridge.SendCommand(WindowCommand::kWindowCount, 0) >= kMaxWindows)
        return false;
    IUINotify* current = MUIApp::GetInstance().GetCurrentNotify();
    MQZPage* page = current ? current->GetPage() : nullptr;
    if (page && IsSetupPage(page->GetRequest().url))
        return false;
    m_done = true;
    bridge.OpenUrl(m_command);
    return true;
}

MAutoTaskMan::MAutoTaskMan() = default;
MAutoTaskMan::~MAutoTaskMan() = default;

bool MAutoTaskMan::AddDialogTask(const CString&, const CString&, const unsigned char* data, int length)
{
    CString path;
    MakeTempFileName(path);
    path += u".w";
    // The file is written before the task is queued, so a failed write leaves no task pointing at
    // a missing page.
    if (!MCDData::WriteItemFile(path, kDialogVersion, data, length))
        return false;
    {
        MLockGuard guard(&m_lock);
        m_tasks.push_back(std::make_unique<MAutoTaskItem>(kDialogCommand + path));
    }
    RearmTimer();
    return true;
}

void MAutoTaskMan::RunDueTasks()
{
    // The tasks run without the lock: they send to the UI thread.
    std::vector<std::unique_ptr<MAutoTaskItem>> due;
    {
        MLockGuard guard(&m_lock);
        // The swap empties m_tasks, so AddDialogTask can queue more meanwhile; GetTaskCount does
        // not count the tasks being run.
        due.swap(m_tasks);
    }
    for (const auto& task : due)
    {
        if (!task->IsDone())
            task->Run();
    }
    std::erase_if(due, [](const std::unique_ptr<MAutoTaskItem>& task) { return task->IsDone(); });
    {
        MLockGuard guard(&m_lock);
        // Tasks added while these ran come after them.
        for (auto& task : m_tasks)
            due.push_back(std::move(task));
        m_tasks.swap(due);
    }
    RearmTimer();
}

int MAutoTaskMan::GetTaskCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_tasks.size());
}

void MAutoTaskMan::RearmTimer()
{
    int wait = kMaxWaitSeconds;
    {
        MLockGuard guard(&m_lock);
        if (m_tasks.empty())
            return;
        for (const auto& task : m_tasks)
            wait = std::min(wait, task->GetDelay());
    }
    // A delay of -1 wins the minimum above and is raised here to 10 seconds; a delay of 5000 would
    // leave the starting 1800.
    wait = std::max(wait, kMinWaitSeconds);
    MAppTimerTable::GetInstance().PostTimer(AppTimer::kTimedTasks, static_cast<UINT>(wait) * 1000, 0);
}
