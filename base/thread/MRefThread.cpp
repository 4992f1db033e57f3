#include "base/thread/MRefThread.h"

#include "base/thread/MLock.h"
#include "base/thread/RefPtr.h"
#include "platform/kernel/Kernel.h"
#include "platform/window/Messages.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace zentlib
{
namespace
{

constexpr DWORD kServePollMilliseconds = 10;

// The threads that run: listed from Start until Run has returned, counted until their release is made.
struct Roster
{
    MLock lock;
    std::vector<MRefThread*> running;
    std::atomic<int> count{0};
};

Roster& TheRoster()
{
    static Roster* roster = new Roster; // lives until the process ends: threads may outlive every static
    return *roster;
}

void Join(MRefThread* thread)
{
    Roster& roster = TheRoster();
    ++roster.count;
    MLockGuard guard(&roster.lock);
    roster.running.push_back(thread);
}

// Off the list; the count goes down once the thread has made its release.
void Leave(MRefThread* thread)
{
    Roster& roster = TheRoster();
    MLockGuard guard(&roster.lock);
    roster.running.erase(std::find(roster.running.begin(), roster.running.end(), thread));
}

// A listed thread is alive: its own reference goes only after it has left the list.
std::vector<RefPtr<MRefThread>> Running()
{
    Roster& roster = TheRoster();
    MLockGuard guard(&roster.lock);
    std::vector<RefPtr<MRefThread>> held;
    for (MRefThread* thread : roster.running)
        held.push_back(RefPtr<MRefThread>::AddRef(thread));
    return held;
}

} // namespace

MRefThread::MRefThread() : m_thread(nullptr), m_ended(0) {}

MRefThread::~MRefThread()
{
    CloseHeldHandle();
}

void MRefThread::Cancel() {}

HANDLE MRefThread::Start()
{
    AddRef();
    InterlockedExchange(&m_ended, 0); // an object started again must not take the new thread for ended
    // NOTE: listed before the thread exists, so that one not yet scheduled is waited for too.
    Join(this);
    HANDLE thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!thread)
    {
        Leave(this);
        --TheRoster().count;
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

void MRefThread::CancelAndWaitForAll()
{
    for (;;)
    {
        // Cancelled at each look, so that a thread started by one that ends (or by what runs here) is too.
        for (const RefPtr<MRefThread>& thread : Running())
            thread->Cancel();
        if (RunningCount() == 0)
            return;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(kServePollMilliseconds);
    }
}

int MRefThread::RunningCount()
{
    return TheRoster().count.load();
}

DWORD MRefThread::ThreadProc(LPVOID parameter)
{
    auto* self = static_cast<MRefThread*>(parameter);
    self->Run();
    Leave(self);
    InterlockedExchange(&self->m_ended, 1);
    self->CloseHeldHandle();
    self->Release();
    --TheRoster().count;
    return 1;
}

void MRefThread::CloseHeldHandle()
{
    // The exchange hands the handle to exactly one closer.
    if (HANDLE thread = InterlockedExchangePointer(&m_thread, nullptr))
        CloseHandle(thread);
}

} // namespace zentlib
