#pragma once

// A reference-counted object that runs Run on a thread of its own and holds a reference while it runs, so the
// creator may release it at once: the thread's own release then destroys it, on that thread.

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

    // Adds the thread's reference and starts the thread. The handle, or NULL when no thread could be made
    // (the reference is given back then). The answer only tells that the thread started: the object closes
    // the handle as soon as the thread ends, which may be before Start returns.
    HANDLE Start();

private:
    static DWORD ThreadProc(LPVOID parameter);
    void CloseHeldHandle();

    LPVOID volatile m_thread;
    LONG volatile m_ended; // 1 once Run has returned: whoever then holds the handle closes it
};

} // namespace zentlib
