#pragma once

// A plain thread wrapper owned by its creator. Its run state goes 0 (not started) -> 1 (running) -> 2 (Run
// has returned; OnExit follows). It has no stop flag: a class whose Run must be stoppable keeps its own and,
// in its own destructor, asks Run to stop and calls WaitForExit before its members go away.

#include "platform/win/WinTypes.h"

#include <atomic>

namespace zentlib
{

class MThread
{
public:
    MThread();
    MThread(const MThread&) = delete;
    MThread& operator=(const MThread&) = delete;

    // Starts the thread; false when it could not be made or was started before.
    virtual bool Start();
    // The thread's body.
    virtual void Run() = 0;
    // Called on the thread after Run; the base does nothing.
    virtual void OnExit();
    // Waits for a started thread as WaitForExit does.
    virtual ~MThread();

    // 0 not started, 1 running, 2 finished.
    int RunState() const;

protected:
    // Waits for a started thread to end, Run and OnExit included: up to 50 waits of 100 ms on the thread (5
    // s), then, if it still runs, keeps waiting (an object is never freed under its thread). Closes the
    // thread handle. Returns at once for a thread never started or already waited for, and when called on the
    // object's own thread: that is a destruction from Run or OnExit, so nothing of the object is touched
    // after Run returns.
    void WaitForExit();
    // Waits as WaitForExit does, and meanwhile runs what other threads send to the calling one: for a UI
    // thread that waits for a thread which may be waiting for it.
    void WaitForExitServingSent();

private:
    static DWORD ThreadProc(LPVOID parameter);

    std::atomic<int> m_runState;
    HANDLE m_thread;
    DWORD m_threadId;
};

} // namespace zentlib
