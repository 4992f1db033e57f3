#include "base/thread/MWorker.h"

#include "platform/kernel/Kernel.h"

namespace zentlib
{

MWorker::MWorker(MWorkGeter* source, int index)
    : m_source(source), m_index(index), m_wakePending(false), m_idle(true), m_stop(false), m_current(nullptr)
{
}

MWorker::~MWorker()
{
    // NOTE: stopped and waited for before the wake event goes, so the loop never waits on a closed event.
    m_stop = true;
    m_wake.Set();
    WaitForExit();
}

void MWorker::Run()
{
    // the wake-up that started the thread is taken, as a wait's end takes one
    m_wakePending = false;
    m_idle = false;
    while (!m_stop)
    {
        RefPtr<MWork> work = m_source->GetWork(this);
        if (work)
        {
            RunJob(std::move(work));
            continue;
        }
        m_idle = true;
        m_wake.Wait(INFINITE);
        m_wakePending = false; // taken: from here on a new job needs a new wake-up
        m_idle = false;
    }
}

void MWorker::RunJob(RefPtr<MWork> work)
{
    m_current = work.Get();
    try
    {
        work->Run();
    }
    catch (...) // a failing job must not end the worker
    {
    }
    m_source->Done(std::move(work));
    m_current = nullptr;
}

bool MWorker::Wake()
{
    if (m_wakePending.exchange(true))
        return false;
    if (RunState() != 0)
    {
        m_wake.Set();
        return true;
    }
    // NOTE: the thread starts at the first wake-up, so that a pool maps no stack for a worker it never
    // needs; one that cannot start now is tried again at the next.
    if (Start())
        return true;
    m_wakePending = false;
    return false;
}

bool MWorker::WakePending() const
{
    return m_wakePending;
}

bool MWorker::IsIdle() const
{
    return m_idle;
}

MWork* MWorker::CurrentWork() const
{
    return m_current;
}

int MWorker::Index() const
{
    return m_index;
}

} // namespace zentlib
