#pragma once

// A job for the work pool, and the side of the pool that workers pull jobs from.

#include "base/thread/MRefData.h"
#include "base/thread/RefPtr.h"

namespace zentlib
{

class MWorker;

class MWork : public MRefData
{
public:
    // The job's work, run on a worker thread.
    virtual void Run() = 0;
    // Higher runs first; the base answers 100.
    virtual int Priority();
    // The one worker allowed to run the job, or -1 (the base) for any; an index out of the pool's range means
    // any.
    virtual int WorkerIndex();
};

// The work pool as its workers see it: where they get their jobs and give them back (the job getter).
class MWorkGeter
{
public:
    // The best job the worker may run, taken off the queue with its reference, or null.
    virtual RefPtr<MWork> GetWork(MWorker* worker) = 0;
    // Gives back a job that came from GetWork once it has run.
    virtual void Done(RefPtr<MWork> work) = 0;

protected:
    ~MWorkGeter() = default;
};

} // namespace zentlib
