/*
 * These tests run jobs on worker pools and check order, choice of worker, lazy thread start and
 * shutdown. Jobs write their name and worker to a Journal, while a Gate keeps a worker busy so
 * that the queue behind it can be arranged without races. Counted signals an event from its
 * destructor, which shows when a job has been let go. Jobs are reference counted: Add gives up the
 * creator's reference, so a test that still needs a job takes another one first. The shutdown
 * tests use a test clock to learn when the pool has begun waiting for its busy worker.
 */
#include "base/thread/MWorkCompany.h"

#include "base/thread/MWorker.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/Kernel.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// What ran, in order, and on which worker.
class Journal
{
public:
    explicit Journal(zentlib::MWorkCompany& pool) : m_pool(pool) {}

    void Record(const std::string& name, zentlib::MWork* work)
    {
        // The worker is found by looking for the one whose current work is this job, so Record has
        // to be called from inside the job's Run. It stays -1 if no worker claims the job.
        int worker = -1;
        for (int index = 0; index < m_pool.WorkerCount(); ++index)
        {
            if (m_pool.Worker(index)->CurrentWork() == work)
                worker = index;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.emplace_back(name, worker);
        m_recorded.notify_all();
    }

    // Blocks until `count` jobs have been recorded (at most the wait limit), then answers them all.
    std::vector<std::pair<std::string, int>> WaitFor(std::size_t count)
    {
        // On a timeout the list comes back short instead of blocking on, so callers compare its
        // contents or size. It is a copy, because workers may still be appending to the original.
        std::unique_lock<std::mutex> guard(m_lock);
        m_recorded.wait_for(guard, tovix::test::kWaitLimit, [&] { return m_entries.size() >= count; });
        return m_entries;
    }

    std::size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries.size();
    }

private:
    zentlib::MWorkCompany& m_pool;
    std::mutex m_lock;
    std::vector<std::pair<std::string, int>> m_entries;
    std::condition_variable m_recorded;
};

class Probe : public zentlib::MWork
{
public:
    Probe(Journal& journal, std::string name, int priority = 100, int workerIndex = -1)
        : m_journal(journal), m_name(std::move(name)), m_priority(priority), m_workerIndex(workerIndex)
    {
    }

    void Run() override { m_journal.Record(m_name, this); }
    int Priority() override { return m_priority; }
    int WorkerIndex() override { return m_workerIndex; }

private:
    Journal& m_journal;
    const std::string m_name;
    const int m_priority;
    const int m_workerIndex;
};

// Holds its worker until opened (at most the wait limit), so a test can fill the queue behind it. Its waits
// are the test's own, in real time, never seen by a test clock.
class Gate : public Probe
{
public:
    Gate(Journal& journal, std::string name, int workerIndex = -1)
        : Probe(journal, std::move(name), 100, workerIndex)
    {
    }

    void Run() override
    {
        {
            // Both flags are kept under the lock and tested by the wait predicates, so an Open or
            // a start that happens before the other side waits is not lost.
            std::unique_lock<std::mutex> guard(m_lock);
            m_started = true;
            m_changed.notify_all();
            EXPECT_TRUE(m_changed.wait_for(guard, tovix::test::kWaitLimit, [&] { return m_open; }));
        }
        // Recorded after the lock is released and only once the gate has opened, so a gate appears
        // in the journal when it finishes, not when it starts.
        Probe::Run();
    }
    // False when the gate did not start within the wait limit.
    bool AwaitStart()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, tovix::test::kWaitLimit, [&] { return m_started; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_open = false;
};

class Thrower : public zentlib::MWork
{
public:
    void Run() override { throw std::runtime_error("job failed"); }
};

// Queues a job as the program does: the caller lets go of its own reference at once.
void Add(zentlib::MWorkCompany& pool, zentlib::MWork* work)
{
    // The order matters: the pool must have the job before the caller's reference goes. Afterwards
    // the pointer may already be dangling, unless the caller took a further reference.
    pool.AddWork(work);
    work->Release();
}

void AwaitAllIdle(zentlib::MWorkCompany& pool)
{
    for (int index = 0; index < pool.WorkerCount(); ++index)
        EXPECT_TRUE(tovix::test::WaitUntil([&] { return pool.Worker(index)->IsIdle(); }, [] { Sleep(1); }))
            << "worker " << index;
}

using Entries = std::vector<std::pair<std::string, int>>;

TEST(MWorkCompany, HigherPriorityFirstThenArrivalOrder)
{
    zentlib::MWorkCompany pool;
    pool.Hire(1);
    Journal journal(pool);
    auto* gate = new Gate(journal, "gate");
    // Add releases the creator's reference, and the worker may finish with the gate at any time
    // after Open. This second reference keeps it alive for the calls below.
    gate->AddRef();
    Add(pool, gate);
    // The lone worker must be inside the gate before the rest are queued, otherwise it could take
    // "a" before "b" has arrived.
    ASSERT_TRUE(gate->AwaitStart());
    Add(pool, new Probe(journal, "a", 100));
    Add(pool, new Probe(journal, "b", 200));
    Add(pool, new Probe(journal, "c", 100));
    Add(pool, new Probe(journal, "d", 200));
    Add(pool, new Probe(journal, "e", 50));
    gate->Open();
    gate->Release();
    // The two jobs of priority 200 come first in arrival order, b then d, followed by a and c at
    // 100 and e at 50. The gate leads because it was already running.
    const Entries expected = {{"gate", 0}, {"b", 0}, {"d", 0}, {"a", 0}, {"c", 0}, {"e", 0}};
    EXPECT_EQ(journal.WaitFor(6), expected);
}

TEST(MWorkCompany, AJobPinnedToWorker1WaitsForItWhileOthersRunElsewhere)
{
    zentlib::MWorkCompany pool;
    pool.Hire(2);
    Journal journal(pool);
    // Pinned to worker 1, which leaves worker 0 as the only one free to run anything.
    auto* gate = new Gate(journal, "gate", 1);
    gate->AddRef();
    Add(pool, gate);
    ASSERT_TRUE(gate->AwaitStart());

    Add(pool, new Probe(journal, "pinned", 100, 1)); // the oldest job, but worker 0 may not take it
    // With two workers the valid indexes are 0 and 1. Index 1 is left out because such a job would
    // wait behind the gate and the six entries would never be reached.
    const int anyWorker[] = {-1, -7, 2, 6, 100, 0};  // out of range means any; 0 names worker 0
    for (int index : anyWorker)
        Add(pool, new Probe(journal, std::to_string(index), 100, index));
    Entries entries = journal.WaitFor(6);
    for (const auto& [name, worker] : entries)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(worker, 0);
    }
    EXPECT_EQ(journal.Count(), 6u); // the pinned job still waits

    gate->Open();
    gate->Release();
    entries = journal.WaitFor(8);
    // Six entries, 0 to 5, came from worker 0, so the gate is the seventh and the pinned job,
    // which could start only after it, the eighth.
    EXPECT_EQ(entries[6], std::make_pair(std::string("gate"), 1));
    EXPECT_EQ(entries[7], std::make_pair(std::string("pinned"), 1));
}

TEST(MWorkCompany, ANewJobGoesToASleepingWorkerRatherThanABusyOne)
{
    zentlib::MWorkCompany pool;
    pool.Hire(3);
    // Without this a worker might not count as sleeping yet, and the choice of worker 0 for the
    // gate would not be certain.
    AwaitAllIdle(pool);
    Journal journal(pool);
    auto* gate = new Gate(journal, "gate");
    gate->AddRef();
    Add(pool, gate); // everyone sleeps: worker 0 takes it
    ASSERT_TRUE(gate->AwaitStart());

    Add(pool, new Probe(journal, "first"));
    // Read before the gate opens, while worker 0 is still held and could not have used up a wake
    // meant for it.
    const bool busyWoken = pool.Worker(0)->WakePending();
    EXPECT_FALSE(busyWoken) << "the busy worker was woken while two slept";
    if (!busyWoken) // else the job would wait for the gate
    {
        const Entries expected = {{"first", 1}};
        EXPECT_EQ(journal.WaitFor(1), expected);
    }
    gate->Open();
    gate->Release();
    EXPECT_EQ(journal.WaitFor(2).size(), 2u);
}

TEST(MWorkCompany, AWorkersThreadStartsWhenAJobFirstNeedsIt)
{
    zentlib::MWorkCompany pool;
    pool.Hire(3);
    // A non-zero run state is taken to mean that the worker's thread has been started.
    const auto started = [&pool]
    {
        std::vector<bool> states;
        for (int index = 0; index < pool.WorkerCount(); ++index)
            states.push_back(pool.Worker(index)->RunState() != 0);
        return states;
    };
    EXPECT_EQ(started(), (std::vector<bool>{false, false, false})) << "no thread before a job";
    Journal journal(pool);
    auto* gate = new Gate(journal, "gate");
    gate->AddRef();
    Add(pool, gate);
    gate->AwaitStart();
    EXPECT_EQ(started(), (std::vector<bool>{true, false, false}));

    // Worker 0 is held by the gate, so this job needs a second thread. Worker 2 is still not
    // needed.
    Add(pool, new Probe(journal, "beside the gate"));
    const Entries expected = {{"beside the gate", 1}};
    EXPECT_EQ(journal.WaitFor(1), expected);
    EXPECT_EQ(started(), (std::vector<bool>{true, true, false}));
    gate->Open();
    gate->Release();
    journal.WaitFor(2);
    // Both started workers must be asleep again before the next job, so that worker 0 is chosen
    // and worker 2 has no reason to start.
    AwaitAllIdle(pool);
    Add(pool, new Probe(journal, "after"));
    EXPECT_EQ(journal.WaitFor(3).back(), std::make_pair(std::string("after"), 0)) << "a started one sleeps";
    EXPECT_FALSE(started()[2]);
}

TEST(MWorkCompany, WhenAllAreBusyTheFirstWithoutAWakePendingGetsIt)
{
    zentlib::MWorkCompany pool;
    pool.Hire(2);
    AwaitAllIdle(pool);
    Journal journal(pool);
    // The first gate goes to worker 0 as the first sleeping one; the second is pinned so that it
    // surely occupies worker 1. Each is awaited before the next is added.
    Gate* gates[] = {new Gate(journal, "gate 0"), new Gate(journal, "gate 1", 1)};
    for (Gate* gate : gates)
    {
        gate->AddRef();
        Add(pool, gate);
        ASSERT_TRUE(gate->AwaitStart());
    }

    Add(pool, new Probe(journal, "first"));
    // Both workers are held in their gates, so a wake stays pending and can be read without a
    // race.
    EXPECT_TRUE(pool.Worker(0)->WakePending());
    EXPECT_FALSE(pool.Worker(1)->WakePending());
    Add(pool, new Probe(journal, "second")); // worker 0 has one pending: worker 1 gets the next
    EXPECT_TRUE(pool.Worker(1)->WakePending());
    for (Gate* gate : gates)
    {
        gate->Open();
        gate->Release();
    }
    EXPECT_EQ(journal.WaitFor(4).size(), 4u);
}

TEST(MWorkCompany, AJobThatThrowsDoesNotEndItsWorker)
{
    zentlib::MWorkCompany pool;
    pool.Hire(1);
    Journal journal(pool);
    // Queued first on a single worker, so "after" can be recorded only if that same worker
    // outlives the exception.
    Add(pool, new Thrower);
    Add(pool, new Probe(journal, "after"));
    const Entries expected = {{"after", 0}};
    EXPECT_EQ(journal.WaitFor(1), expected);
}

// Makes a job's destruction visible from outside by setting an event. The handle is borrowed: the
// test creates it and must not close it before the job is gone.
class Counted : public zentlib::MWork
{
public:
    explicit Counted(HANDLE destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { SetEvent(m_destroyed); }
    void Run() override {}

private:
    HANDLE m_destroyed;
};

TEST(MWorkCompany, TheProcessPoolHasSixWorkersAndReleasesJobsItRan)
{
    zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance();
    ASSERT_NE(pool, nullptr);
    // Repeated calls have to return the same pool, since the process shares one.
    EXPECT_EQ(zentlib::MWorkCompany::GetInstance(), pool);
    EXPECT_EQ(pool->WorkerCount(), 6);

    // A manual-reset event stays set once signalled, so it does not matter whether the job is
    // destroyed before or after the wait begins.
    HANDLE destroyed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Add(*pool, new Counted(destroyed));
    EXPECT_EQ(WaitForSingleObject(destroyed, tovix::test::kWaitLimitMs), WAIT_OBJECT_0);
    CloseHandle(destroyed);
}

TEST(MWorkCompany, DestroyingAPoolDropsTheJobsStillQueued)
{
    HANDLE destroyed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        zentlib::MWorkCompany pool; // no workers: the job stays queued
        Add(pool, new Counted(destroyed));
        // A zero timeout only reads the event's state: the job is still held by the queue,
        // although the caller has released it.
        EXPECT_EQ(WaitForSingleObject(destroyed, 0), WAIT_TIMEOUT);
    }
    EXPECT_EQ(WaitForSingleObject(destroyed, 0), WAIT_OBJECT_0);
    CloseHandle(destroyed);
}

// Queues one more job on its pool once let go, as a job may while the pool is being destroyed.
class Follower : public Gate
{
public:
    Follower(Journal& journal, zentlib::MWorkCompany& pool, HANDLE destroyed)
        : Gate(journal, "follower"), m_pool(pool), m_destroyed(destroyed)
    {
    }

    void Run() override
    {
        Gate::Run();
        // Runs after the gate has opened, which the test does only when the pool's destructor is
        // already waiting. The new job therefore arrives after the queue was first emptied.
        Add(m_pool, new Counted(m_destroyed));
    }

private:
    zentlib::MWorkCompany& m_pool;
    HANDLE m_destroyed;
};

TEST(MWorkCompany, DestroyingAPoolAlsoDropsJobsQueuedWhileItsWorkersStop)
{
    // The gate waits in real time, so the single timed wait this clock reports is the pool's own
    // wait for its worker.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    HANDLE destroyed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Allocated on the heap so that another thread can run the destructor, which blocks until the
    // follower returns.
    auto* pool = new zentlib::MWorkCompany;
    pool->Hire(1);
    {
        Journal journal(*pool);
        auto* follower = new Follower(journal, *pool, destroyed);
        follower->AddRef();
        Add(*pool, follower);
        ASSERT_TRUE(follower->AwaitStart());
        std::thread destroyer([pool] { delete pool; });
        // the destructor has emptied the queue and waits for the busy worker
        ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
        follower->Open();
        destroyer.join();
        follower->Release();
    }
    EXPECT_EQ(WaitForSingleObject(destroyed, 0), WAIT_OBJECT_0);
    CloseHandle(destroyed);
}

TEST(MWorkCompany, AnEndedPoolFinishesItsRunningJobAndDropsTheQueuedAndLaterOnes)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    HANDLE queuedGone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE laterGone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    zentlib::MWorkCompany pool;
    pool.Hire(1);
    Journal journal(pool);
    auto* gate = new Gate(journal, "gate");
    gate->AddRef();
    Add(pool, gate);
    ASSERT_TRUE(gate->AwaitStart());
    Add(pool, new Counted(queuedGone));
    // EndWork blocks until the running job is done, so it needs its own thread while this one
    // keeps the gate shut and looks at the queue.
    std::thread ender([&pool] { pool.EndWork(); });
    // the queue is empty and the busy worker is being waited for
    ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    // a dropped job that ends the wait of the running one (a close of its socket) has gone already
    EXPECT_EQ(WaitForSingleObject(queuedGone, 0), WAIT_OBJECT_0);
    gate->Open();
    ender.join();
    gate->Release();

    // Only the gate was recorded. From here on the ended pool has no workers, releases a newly
    // added job at once and ignores Hire.
    EXPECT_EQ(journal.Count(), 1u);
    EXPECT_EQ(WaitForSingleObject(queuedGone, 0), WAIT_OBJECT_0);
    EXPECT_EQ(pool.WorkerCount(), 0);
    Add(pool, new Counted(laterGone));
    EXPECT_EQ(WaitForSingleObject(laterGone, 0), WAIT_OBJECT_0);
    pool.Hire(1);
    EXPECT_EQ(pool.WorkerCount(), 0);
    CloseHandle(queuedGone);
    CloseHandle(laterGone);
}

TEST(MWorkCompanyDeathTest, TheProcessEndsCleanlyWhileItsPoolStillRuns)
{
    // A fresh process: the pool's workers are still waiting when it exits, which must neither abort nor leak.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process. Waiting for the job's destruction first makes sure
    // that a worker thread really has started by the time exit runs.
    EXPECT_EXIT(
        {
            HANDLE destroyed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            Add(*zentlib::MWorkCompany::GetInstance(), new Counted(destroyed));
            WaitForSingleObject(destroyed, tovix::test::kWaitLimitMs);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
