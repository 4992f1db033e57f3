#pragma once

// One thread of the work pool: runs the jobs its source hands it and sleeps on its wake event when there are
// none. Its thread starts at its first wake-up; until then it counts as sleeping.

#include "base/thread/MEvent.h"
#include "base/thread/MThread.h"
#include "base/thread/MWork.h"
#include "base/thread/RefPtr.h"

#include <atomic>

namespace zentlib
{

class MWorker : public MThread
{
public:
    MWorker(MWorkGeter* source, int index);
    // Stops the loop, wakes it and waits for the thread; the job it runs is finished first.
    ~MWorker() override;

    void Run() override;

    // Sets the wake event, or starts the thread the first time, unless a wake-up is already pending (given,
    // not yet taken by the worker's wait or its thread's start); true when this call gave one. Called with
    // the pool's lock held.
    bool Wake();
    bool WakePending() const;
    // True while the worker has found no job and sleeps (or is about to) until woken.
    bool IsIdle() const;
    // The job being run, null between jobs.
    MWork* CurrentWork() const;
    int Index() const;

private:
    void RunJob(RefPtr<MWork> work);

    MWorkGeter* const m_source;
    const int m_index;
    MEvent m_wake;
    std::atomic<bool> m_wakePending;
    std::atomic<bool> m_idle;
    std::atomic<bool> m_stop;
    std::atomic<MWork*> m_current;
};

} // namespace zentlib
