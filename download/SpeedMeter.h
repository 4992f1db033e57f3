#pragma once

#include "platform/win/WinTypes.h"

// The speed of a task's current run, fed with each chunk's byte count; ticks in ms.
class SpeedMeter
{
public:
    void Reset(DWORD now);
    void Add(int count, DWORD now);

    DWORD windowStart = 0;
    int windowBytes = 0;
    int runBytes = 0;
    int speed = 0; // bytes per second
    DWORD lastChunk = 0;
    int elapsed = 0; // ms up to the last chunk
};
