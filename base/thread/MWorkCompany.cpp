#include "base/thread/MWorkCompany.h"

#include "base/thread/MWorker.h"

#include <new>

namespace zentlib
{
namespace
{

constexpr int kWorkerCount = 6;

} // namespace

MWorkCompany* MWorkCompany::GetInstance()
{
    // Never destroyed: its workers run until the process ends (a pointer, so nothing joins them at exit).
    static MWorkCompany* instance = []
    {
        auto* pool = new (std::nothrow) MWorkCompany;
        if (pool)
            pool->Hire(kWorkerCount);
        return pool;
    }();
    return instance;
}

MWorkCompany::MWorkCompany() = default;

MWorkCompany::~MWorkCompany()
{
    EndWork();
}

void MWorkCompany::EndWork()
{
    std::list<RefPtr<MWork>> jobs;
    std::vector<std::unique_ptr<MWorker>> workers;
    {
        MLockGuard guard(&m_lock);
        m_ended = true;
        jobs.swap(m_jobs); // the workers find nothing more to do
        workers.swap(m_workers);
    }
    // NOTE: the dropped jobs go before the workers are waited for: a job that closes what a running one waits
    // on does so as it goes.
    jobs.clear();
    workers.clear();
    {
        MLockGuard guard(&m_lock);
        jobs.splice(jobs.end(), m_jobs); // queued by jobs that ran while the workers were being stopped
    }
}

void MWorkCompany::AddWork(MWork* work)
{
    if (!work)
        return;
    auto held = RefPtr<MWork>::AddRef(work);
    MLockGuard guard(&m_lock);
    if (m_ended)
        return; // released once the lock is
    try
    {
        m_jobs.push_back(std::move(held));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    WakeWorker(work->WorkerIndex());
}

void MWorkCompany::Hire(int count)
{
    MLockGuard guard(&m_lock);
    for (int hired = 0; hired < count && !m_ended; ++hired)
    {
        std::unique_ptr<MWorker> made(new (std::nothrow) MWorker(this, static_cast<int>(m_workers.size())));
        if (!made)
            return;
        try
        {
            m_workers.push_back(std::move(made));
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
    }
}

RefPtr<MWork> MWorkCompany::GetWork(MWorker* worker)
{
    MLockGuard guard(&m_lock);
    auto best = m_jobs.end();
    int bestPriority = 0;
    for (auto job = m_jobs.begin(); job != m_jobs.end(); ++job)
    {
        if (!IsAllowed(job->Get(), worker->Index()))
            continue;
        const int priority = (*job)->Priority();
        if (best == m_jobs.end() || priority > bestPriority)
        {
            best = job;
            bestPriority = priority;
        }
    }
    if (best == m_jobs.end())
        return nullptr;
    RefPtr<MWork> work = std::move(*best);
    m_jobs.erase(best);
    return work;
}

void MWorkCompany::Done(RefPtr<MWork> work)
{
    work.Reset();
}

void MWorkCompany::WakeWorker(int index)
{
    const int count = static_cast<int>(m_workers.size());
    if (index >= 1 && index < count)
    {
        m_workers[index]->Wake();
        return;
    }
    // NOTE: a sleeping worker goes first: a busy one would leave the job behind its own until then.
    for (const std::unique_ptr<MWorker>& worker : m_workers)
    {
        if (worker->IsIdle() && worker->Wake())
            return;
    }
    for (const std::unique_ptr<MWorker>& worker : m_workers)
    {
        if (worker->Wake())
            return;
    }
}

int MWorkCompany::WorkerCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_workers.size());
}

MWorker* MWorkCompany::Worker(int index)
{
    MLockGuard guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_workers.size()))
        return nullptr;
    return m_workers[index].get();
}

bool MWorkCompany::IsAllowed(MWork* work, int workerIndex) const
{
    const int pinned = work->WorkerIndex();
    return pinned < 0 || pinned >= static_cast<int>(m_workers.size()) || pinned == workerIndex;
}

} // namespace zentlib
