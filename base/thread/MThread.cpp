#include "base/thread/MThread.h"

#include "platform/kernel/Kernel.h"
#include "platform/window/Messages.h"

namespace zentlib
{
namespace
{

constexpr int kRunning = 1;
constexpr int kFinished = 2;
constexpr int kPolls = 50;
constexpr DWORD kPollMilliseconds = 100;
constexpr DWORD kServePollMilliseconds = 10;

// Set on a thread whose own MThread was destroyed there, from Run: nothing of the object may be touched
// after.
thread_local bool t_destroyedOnItsThread = false;

} // namespace

MThread::MThread() : m_runState(0), m_thread(nullptr), m_threadId(0) {}

MThread::~MThread()
{
    WaitForExit();
}

bool MThread::Start()
{
    if (m_thread)
        return false;
    // NOTE: marked running before the thread exists, so that an object destroyed before its thread is
    // scheduled still waits for it instead of being freed under it.
    m_runState = kRunning;
    m_thread = CreateThread(nullptr, 0, ThreadProc, this, 0, &m_threadId);
    if (!m_thread)
    {
        m_runState = 0;
        return false;
    }
    return true;
}

void MThread::OnExit() {}

int MThread::RunState() const
{
    return m_runState;
}

void MThread::WaitForExit()
{
    if (!m_thread)
        return;
    if (GetCurrentThreadId() == m_threadId)
    {
        // Destroyed on its own thread: waiting for itself would never end.
        t_destroyedOnItsThread = true;
        CloseHandle(m_thread);
        m_thread = nullptr;
        return;
    }
    // NOTE: each poll waits on the thread itself, so it ends as soon as the thread does, OnExit included (the
    // run state turns 2 before OnExit runs).
    bool ended = false;
    for (int poll = 0; poll < kPolls && !ended; ++poll)
        ended = WaitForSingleObject(m_thread, kPollMilliseconds) != WAIT_TIMEOUT;
    // NOTE: a thread cannot be killed safely; one that outlives the 5 s is waited for.
    if (!ended)
        WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

void MThread::WaitForExitServingSent()
{
    while (m_thread && GetCurrentThreadId() != m_threadId &&
           WaitForSingleObject(m_thread, kServePollMilliseconds) == WAIT_TIMEOUT)
    {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    WaitForExit();
}

DWORD MThread::ThreadProc(LPVOID parameter)
{
    auto* self = static_cast<MThread*>(parameter);
    self->m_runState = kRunning;
    self->Run();
    // NOTE: an object released for the last time by its own Run is gone; its state and OnExit went with it.
    if (t_destroyedOnItsThread)
        return 1;
    self->m_runState = kFinished;
    self->OnExit();
    return 1;
}

} // namespace zentlib
