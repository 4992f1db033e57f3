#pragma once

// A reference-counted object that runs Run on a thread of its own and holds a reference while it runs, so the
// creator may release it at once: the thread's own release then destroys it, on that thread. Since no creator
// waits for such a thread, the process keeps a roster of those that run, which the exit cancels and waits for
// before the state they use goes.

#include "base/thread/MRefData.h"

#include "platform/win/WinTypes.h"

namespace zentlib
{

class MRefThread : public MRefData
{
public:
    MRefThread();
    ~MRefThread() override;

    // The thread's body; its result is ignored.
    virtual int Run() = 0;
    // Asks Run to end soon, from any thread; the base does nothing.
    virtual void Cancel();

    // Adds the thread's reference and starts the thread. The handle, or NULL when no thread could be made
    // (the reference is given back then). The answer only tells that the thread started: the object closes
    // the handle as soon as the thread ends, which may be before Start returns.
    HANDLE Start();

    // Cancels every thread of the roster and waits until each has ended, its thread's release made (and so a
    // last one's destruction); one started meanwhile is cancelled too. Meanwhile what other threads send to
    // the calling one runs, so that a UI thread may wait for threads that send to it. Returns at once when
    // none runs; never call it from such a thread.
    static void CancelAndWaitForAll();
    // The threads started and not yet ended (their release included).
    static int RunningCount();

private:
    static DWORD ThreadProc(LPVOID parameter);
    void CloseHeldHandle();

    LPVOID volatile m_thread;
    LONG volatile m_ended; // 1 once Run has returned: whoever then holds the handle closes it
};

} // namespace zentlib
