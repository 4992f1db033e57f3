#include "platform/kernel/Kernel.h"

#include "platform/kernel/detail/KernelObject.h"
#include "platform/kernel/detail/ThreadStacks.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>

namespace
{

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId()
{
    DWORD id = g_nextThreadId.fetch_add(1);
    if (id == 0) // after a wrap; 0 means "no thread"
        id = g_nextThreadId.fetch_add(1);
    return id;
}

// A thread and its exit code. The running thread holds a reference, so the object outlives a closed handle.
// The last holder joins the thread, or detaches it when that holder is the thread itself ending.
class ThreadObject : public tovix::kernel::WaitableObject
{
public:
    ~ThreadObject() override
    {
        if (!m_thread.joinable())
            return;
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join(); // the thread has finished its procedure; only its return remains
    }

    void Launch(std::thread thread) { m_thread = std::move(thread); }

    void Finish(DWORD exitCode)
    {
        auto lock = LockState();
        m_exitCode = exitCode;
        m_ended = true;
        NotifyStateChanged();
    }

    DWORD ExitCode()
    {
        auto lock = LockState();
        return m_ended ? m_exitCode : STILL_ACTIVE;
    }

protected:
    bool TryAcquire() override { return m_ended; }

private:
    std::thread m_thread;
    DWORD m_exitCode = 0;
    bool m_ended = false;
};

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (creationFlags != 0)
    {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    if (!start)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<ThreadObject> object;
    try
    {
        object = std::make_shared<ThreadObject>();
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE handle = tovix::kernel::AllocateHandle(object);
    if (!handle)
        return nullptr;
    tovix::kernel::UsePhoneThreadStacks();
    const DWORD id = NewThreadId();
    if (threadId)
        *threadId = id; // before the thread runs, so that it may already find its id stored
    try
    {
        object->Launch(std::thread(
            [self = object, start, parameter, id]() mutable
            {
                t_threadId = id;
                self->Finish(start(parameter));
                self.reset(); // may be the last reference: then the thread detaches itself here
            }));
    }
    catch (const std::exception&) // std::system_error when no thread can be made, std::bad_alloc
    {
        tovix::kernel::ReleaseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto object = tovix::kernel::LookupHandleAs<ThreadObject>(thread);
    if (!object || !exitCode)
    {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = object->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x42)); // no table handle is ever this small
}
