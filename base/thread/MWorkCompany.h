#pragma once

// The work pool: short background jobs run on long-lived workers, the best allowed job first and jobs of
// equal priority in arrival order. One pool serves the process (GetInstance, six workers) and is never
// destroyed.

#include "base/thread/MLock.h"
#include "base/thread/MWork.h"

#include <list>
#include <memory>
#include <vector>

namespace zentlib
{

class MWorker;

class IWorkCompany
{
public:
    // Queues the job (taking a reference of its own) and wakes a worker for it; callable from any thread.
    virtual void AddWork(MWork* work) = 0;
    // Creates `count` more workers; each starts its thread when it is first woken for a job.
    virtual void Hire(int count) = 0;
    virtual ~IWorkCompany() = default;
};

class MWorkCompany : public IWorkCompany, public MWorkGeter
{
public:
    // The process's pool, created with six workers on the first call; null only when it could not be made.
    static MWorkCompany* GetInstance();

    // A pool without workers. The process's pool comes from GetInstance; other pools are for tests and stop
    // their workers (each finishing its job) and drop their queued jobs when destroyed.
    MWorkCompany();
    ~MWorkCompany() override;
    MWorkCompany(const MWorkCompany&) = delete;
    MWorkCompany& operator=(const MWorkCompany&) = delete;

    void AddWork(MWork* work) override;
    void Hire(int count) override;
    // Drops (releases) the queued jobs, then stops the workers, each finishing the job it runs; a job added
    // afterwards is dropped at once. The program ends the process's pool so before the state its jobs use
    // goes.
    void EndWork();
    // The first allowed job of the queue, replaced by each later allowed one of strictly higher priority. A
    // job is allowed for a worker when its WorkerIndex is negative, out of range, or the worker's own.
    RefPtr<MWork> GetWork(MWorker* worker) override;
    void Done(RefPtr<MWork> work) override;
    // A worker index in 1 .. count-1 wakes that worker unless it has a wake-up pending; any other index wakes
    // the first idle worker, from 0, with none pending, and only when there is none the first busy one with
    // none pending. Call with the lock held.
    void WakeWorker(int index);

    int WorkerCount();
    MWorker* Worker(int index);

private:
    bool IsAllowed(MWork* work, int workerIndex) const;

    MLock m_lock; // the job list and the worker vector, nothing else
    std::list<RefPtr<MWork>> m_jobs;
    std::vector<std::unique_ptr<MWorker>> m_workers;
    bool m_ended = false;
};

} // namespace zentlib
