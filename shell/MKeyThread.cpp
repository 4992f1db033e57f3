/*
 * Sleeps for a fixed interval and then hands over the key, again and again, until the stop flag is
 * set.
 */
#include "shell/MKeyThread.h"

#include "platform/kernel/Kernel.h"

#include <algorithm>

DWORD MKeyThread::IntervalFor(int sensitivity)
{
    // The fastest setting has no pause of its own.
    const int interval = sensitivity == kFastest ? 0 : sensitivity > 0 ? 200 / sensitivity : 200;
    // Sensitivity 3 gives 200 / 3 = 66 ms; 10 gives 0, raised to 5 ms; 0 or less gives 200 ms.
    return std::max<DWORD>(static_cast<DWORD>(interval), kMinInterval);
}

MKeyThread::MKeyThread(UINT virtualKey, int sensitivity, std::function<void(UINT virtualKey)> tick)
    : m_key(virtualKey), m_interval(IntervalFor(sensitivity)), m_tick(std::move(tick))
{
}

MKeyThread::~MKeyThread()
{
    // The wait belongs here and not in the base class: Run uses this class's members, which are
    // gone once this destructor ends.
    Stop();
    WaitForExit();
}

void MKeyThread::Run()
{
    while (!m_stop.load())
    {
        Sleep(m_interval);
        if (!m_stop.load())
            m_tick(m_key);
    }
}
