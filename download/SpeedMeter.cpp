/*
 * Averages download speed over a sliding window of chunks.
 */
#include "download/SpeedMeter.h"

void SpeedMeter::Reset(DWORD now)
{
    *this = SpeedMeter{};
    windowStart = now;
    lastChunk = now;
}

void SpeedMeter::Add(int count, DWORD now)
{
    windowBytes += count;
    runBytes += count;
    elapsed += static_cast<int>(now - lastChunk);
    lastChunk = now;
    const DWORD span = now - windowStart;
    if (span < 1001)
        return;
    speed = windowBytes / static_cast<int>(span / 1000); // per whole second: the part second is not counted
    if (span > 8000)
    {
        // At a span of 8500 ms with 80000 bytes, speed is 10000, and the window restarts 2000 ms
        // back holding 20000.
        windowStart = now - 2000;
        windowBytes = 2 * speed;
    }
}
