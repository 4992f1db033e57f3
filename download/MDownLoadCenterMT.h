#pragma once

#include "base/thread/MLock.h"
#include "download/MDownTaskMT.h"
#include "base/thread/RefPtr.h"
#include "contracts/IDownLoadCenter.h"

#include <vector>

// The download centre: the ordered task list the pages show, the scheduler that keeps at most the
// concurrent-downloads setting downloading, and the list of record keys under "DLSX". It publishes itself
// in ServiceSlot<IDownLoadCenter> while it exists. The centre never sends a command while it holds its lock.
class MDownLoadCenterMT : public IDownLoadCenter
{
public:
    // The process's centre, made (and its list loaded) on first use.
    static MDownLoadCenterMT* GetInstance();

    // Loads the list; every unfinished task comes back paused. A centre outlives the workers of its tasks,
    // whose last one calls its scheduler.
    MDownLoadCenterMT();
    // Closes, then releases every task.
    ~MDownLoadCenterMT() override;
    MDownLoadCenterMT(const MDownLoadCenterMT&) = delete;
    MDownLoadCenterMT& operator=(const MDownLoadCenterMT&) = delete;

    // The program's exit: every downloading task is paused (and saved) and the threads of its workers have
    // ended when this returns; no task starts from then on. UI thread.
    void Close();

    bool Add(const DownloadRequest& request) override;
    void Pause(int index) override;
    void Resume(int index) override;
    void Delete(int index, bool withFile) override;
    void Move(int index, bool up) override;
    IDownTaskInfo* At(int index) override;
    IDownTaskInfo* FindById(int id) override;
    int Count() override;
    int IndexOfFirstRunning() override;
    bool HasUrl(const CString& url) override;
    void Schedule(IDownTaskInfo* task) override;
    bool TestAndClearDirty() override;
    IDownTaskInfo* AtChecked(int index) override;
    void Restart(int index) override;
    CString UniqueTarget(const CString& path, IDownTaskInfo* except) override;

    static constexpr const WCHAR* kListKey = u"DLSX";

protected:
    int AtId(int index) override;

private:
    using Task = zentlib::RefPtr<MDownTaskMT>;

    void Load();
    void WriteListLocked();
    // The task at index, held, or none.
    Task TaskAt(int index);
    CString UniqueTargetLocked(const CString& path, IDownTaskInfo* except);
    // From nothing again, then scheduled.
    void RestartTask(MDownTaskMT& task);
    // What the finished task asks of the UI thread and the command chain.
    static void ReportFinished(MDownTaskMT& task);

    bool m_dirty = true;
    bool m_closed = false;
    zentlib::MLock m_lock;
    std::vector<Task> m_tasks;
};
