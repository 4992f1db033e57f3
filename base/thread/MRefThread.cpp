#include "base/thread/MRefThread.h"

#include "platform/kernel/Kernel.h"

namespace zentlib
{

MRefThread::MRefThread() : m_thread(nullptr), m_ended(0) {}

MRefThread::~MRefThread()
{
    CloseHeldHandle();
}

HANDLE MRefThread::Start()
{
    AddRef();
    InterlockedExchange(&m_ended, 0); // an object started again must not take the new thread for ended
    HANDLE thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!thread)
    {
        Release(); // NOTE: a thread that never started gives its reference back; the creator's keeps the
                   // object
        return nullptr;
    }
    if (HANDLE previous =
            InterlockedExchangePointer(&m_thread, thread)) // started again while a thread still runs
        CloseHandle(previous);
    // NOTE: when the thread ended before the handle was stored, it could not close it; close it now rather
    // than keep it open for as long as the creator holds the object.
    if (InterlockedCompareExchange(&m_ended, 1, 1) == 1)
        CloseHeldHandle();
    return thread;
}

DWORD MRefThread::ThreadProc(LPVOID parameter)
{
    auto* self = static_cast<MRefThread*>(parameter);
    self->Run();
    InterlockedExchange(&self->m_ended, 1);
    self->CloseHeldHandle();
    self->Release();
    return 1;
}

void MRefThread::CloseHeldHandle()
{
    // The exchange hands the handle to exactly one closer.
    if (HANDLE thread = InterlockedExchangePointer(&m_thread, nullptr))
        CloseHandle(thread);
}

} // namespace zentlib
