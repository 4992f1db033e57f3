#pragma once

#include "base/thread/MThread.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <functional>

// The repeat of a held arrow key on its own thread: after every interval it hands the key to `tick` (the UI
// thread's synchronous command 0xA11) until it is stopped. The interval is fixed when the thread is made.
class MKeyThread : public zentlib::MThread
{
public:
    static constexpr int kFastest = 10;
    // NOTE: the highest sensitivity repeats without a pause, a loop of synchronous sends that would
    // keep the key-up waiting; the interval never goes below this floor.
    static constexpr DWORD kMinInterval = 5;

    // 200 / sensitivity ms (integer division), 0 for the fastest; at least kMinInterval.
    static DWORD IntervalFor(int sensitivity);

    MKeyThread(UINT virtualKey, int sensitivity, std::function<void(UINT virtualKey)> tick);
    // Stops and waits for the thread.
    ~MKeyThread() override;

    // Only the flag: a tick already on its way still arrives.
    void Stop() { m_stop.store(true); }
    UINT GetKey() const { return m_key; }
    DWORD GetInterval() const { return m_interval; }

    void Run() override;

private:
    const UINT m_key;
    const DWORD m_interval;
    const std::function<void(UINT virtualKey)> m_tick;
    std::atomic<bool> m_stop{false};
};
