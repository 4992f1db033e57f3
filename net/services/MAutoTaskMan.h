#pragma once

#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

// A command text that a content item leaves behind, to be opened once the program is ready for it.
class MAutoTaskItem
{
public:
    static constexpr int kMaxWindows = 10;
    static constexpr const WCHAR* kSetupPage = u"ext:page:setup";

    explicit MAutoTaskItem(const CString& command);
    virtual ~MAutoTaskItem();

    // On the UI thread: while fewer than ten windows are open and the current window does not show the setup
    // page, the task is done and its command text opened; true when it ran.
    virtual bool Run();
    // Seconds before the task wants to run; -1: as soon as it can.
    virtual int GetDelay() const { return -1; }

    bool IsDone() const { return m_done; }
    const CString& GetCommand() const { return m_command; }

private:
    bool m_done = false;
    CString m_command;
};

// The timed tasks of the runtime hub: they wait on timer 117 (at least 10 s, at most 1,800 s) and run on the
// UI thread. Tasks are added from the proxy loading thread: the list has a lock, and the timer arm is posted
// to the UI thread.
class MAutoTaskMan
{
public:
    static constexpr int kMinWaitSeconds = 10;
    static constexpr int kMaxWaitSeconds = 1800;
    static constexpr const WCHAR* kDialogVersion = u"12345";
    static constexpr const WCHAR* kDialogCommand = u"ext:bo:ext:lp:file://";

    MAutoTaskMan();
    ~MAutoTaskMan();
    MAutoTaskMan(const MAutoTaskMan&) = delete;
    MAutoTaskMan& operator=(const MAutoTaskMan&) = delete;

    // Keeps a dialog item as a local page file (an item file of version "12345" at a new temporary path
    // ending in ".w") and queues a task that opens it; false when the file could not be written.
    bool AddDialogTask(const CString& name, const CString& version, const unsigned char* data, int length);
    // On timer 117, after the timer was stopped: every task not done runs; done tasks go, the others stay in
    // their order, and the timer is armed again while tasks remain.
    void RunDueTasks();
    int GetTaskCount();

private:
    void RearmTimer();

    zentlib::MLock m_lock;
    std::vector<std::unique_ptr<MAutoTaskItem>> m_tasks;
};
