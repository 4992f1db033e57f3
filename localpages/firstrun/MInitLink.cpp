/*
 * Lets a worker thread have steps run on the UI thread and wait for their answers. Call queues a
 * step and sleeps; RunPending takes the steps in order, stores each answer and wakes the caller.
 * m_lock guards the queue, the flags and the tracked exchange, and one event in each direction
 * carries the wake-ups. Detach releases both sides.
 */
#include "localpages/firstrun/MInitLink.h"

#include "base/stream/IStreamReader.h"

int MInitLink::Call(Step step)
{
    // Shared ownership, because a detach can let Call return while RunPending is still inside the
    // step and has yet to write the answer.
    auto pending = std::make_shared<Pending>();
    pending->step = std::move(step);
    {
        MLockGuard guard(&m_lock);
        if (m_detached)
            return -1;
        m_pending.push_back(pending);
        // Runs with the lock held, so the callback must not wait for the UI thread, which needs
        // the same lock to take a step.
        if (m_wake)
            m_wake();
    }
    m_uiWake.Set();
    // The event is also set by Wake, so a wake-up alone proves nothing and the condition is tested
    // again.
    while (!IsAnswered(*pending))
        m_threadWake.Wait(INFINITE);
    MLockGuard guard(&m_lock);
    return pending->done ? pending->answer : -1;
}

bool MInitLink::IsAnswered(const Pending& pending) const
{
    MLockGuard guard(&m_lock);
    return pending.done || m_detached;
}

bool MInitLink::Pause(DWORD milliseconds)
{
    if (IsDetached())
        return false;
    m_threadWake.Wait(milliseconds);
    return !IsDetached();
}

void MInitLink::Wake()
{
    m_threadWake.Set();
}

void MInitLink::Track(IStreamReader* exchange)
{
    MLockGuard guard(&m_lock);
    m_exchange = exchange;
    // Detach can close only the exchange tracked at that moment; one that arrives later is closed
    // here.
    if (m_detached && exchange)
        exchange->Close();
}

void MInitLink::End()
{
    {
        MLockGuard guard(&m_lock);
        m_ended = true;
    }
    m_uiWake.Set();
}

bool MInitLink::IsDetached() const
{
    MLockGuard guard(&m_lock);
    return m_detached;
}

void MInitLink::SetWake(std::function<void()> wake)
{
    MLockGuard guard(&m_lock);
    m_wake = std::move(wake);
}

void MInitLink::RunPending(MLocalPage& page)
{
    for (;;)
    {
        std::shared_ptr<Pending> pending;
        {
            MLockGuard guard(&m_lock);
            if (m_pending.empty() || m_detached)
                return;
            pending = m_pending.front();
            m_pending.pop_front();
        }
        // NOTE: run unlocked: a step may rebuild the page or run texts that come back here.
        const int answer = pending->step(page);
        {
            MLockGuard guard(&m_lock);
            pending->answer = answer;
            pending->done = true;
        }
        m_threadWake.Set();
    }
}

void MInitLink::Detach()
{
    {
        MLockGuard guard(&m_lock);
        m_detached = true;
        m_pending.clear();
        m_wake = nullptr;
        if (m_exchange)
            m_exchange->Close();
    }
    m_threadWake.Set();
    m_uiWake.Set();
}

bool MInitLink::WaitForStep()
{
    for (;;)
    {
        {
            MLockGuard guard(&m_lock);
            // Queued steps come before the ended flag, so those left when the worker ends are
            // still run.
            if (!m_pending.empty())
                return true;
            if (m_ended || m_detached)
                return false;
        }
        m_uiWake.Wait(INFINITE);
    }
}
