// The costs behind every background job: taking a lock, handing a signal to another thread, and a job's trip
// through the work pool. The std:: variants are the reference for what the kernel layer adds.

#include "base/thread/MEvent.h"
#include "base/thread/MLock.h"
#include "base/thread/MWorkCompany.h"

#include "platform/kernel/Kernel.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

void BM_MLockGuard(benchmark::State& state)
{
    zentlib::MLock lock;
    long counter = 0;
    for (auto _ : state)
    {
        MLockGuard guard(&lock);
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(BM_MLockGuard);

void BM_StdRecursiveMutex(benchmark::State& state)
{
    std::recursive_mutex lock;
    long counter = 0;
    for (auto _ : state)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(BM_StdRecursiveMutex);

// One signal there and one back between two threads.
void BM_EventPingPong(benchmark::State& state)
{
    zentlib::MEvent ping;
    zentlib::MEvent pong;
    std::atomic<bool> stop{false};
    std::thread partner(
        [&]
        {
            for (;;)
            {
                ping.Wait(INFINITE);
                if (stop)
                    return;
                pong.Set();
            }
        });
    for (auto _ : state)
    {
        ping.Set();
        pong.Wait(INFINITE);
    }
    stop = true;
    ping.Set();
    partner.join();
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

// The same hand-off with a mutex, a condition variable and two flags.
void BM_StdConditionPingPong(benchmark::State& state)
{
    std::mutex lock;
    std::condition_variable changed;
    bool ping = false;
    bool pong = false;
    bool stop = false;
    std::thread partner(
        [&]
        {
            std::unique_lock<std::mutex> guard(lock);
            for (;;)
            {
                changed.wait(guard, [&] { return ping || stop; });
                if (stop)
                    return;
                ping = false;
                pong = true;
                changed.notify_all();
            }
        });
    for (auto _ : state)
    {
        std::unique_lock<std::mutex> guard(lock);
        ping = true;
        changed.notify_all();
        changed.wait(guard, [&] { return pong; });
        pong = false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    changed.notify_all();
    partner.join();
}
BENCHMARK(BM_StdConditionPingPong)->UseRealTime();

class SignalWork : public zentlib::MWork
{
public:
    explicit SignalWork(zentlib::MEvent& done) : m_done(done) {}
    void Run() override { m_done.Set(); }

private:
    zentlib::MEvent& m_done;
};

// A job queued, picked up by a sleeping worker, run and released.
void BM_WorkPoolRoundTrip(benchmark::State& state)
{
    zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance();
    zentlib::MEvent done;
    for (auto _ : state)
    {
        auto* work = new SignalWork(done);
        pool->AddWork(work);
        work->Release();
        done.Wait(INFINITE);
    }
}
BENCHMARK(BM_WorkPoolRoundTrip)->UseRealTime();

} // namespace
