#pragma once

#include "base/thread/MEvent.h"
#include "base/thread/MRefData.h"

// What a loader waits on while its sub-resource requests run: each request it queues holds a reference and
// sets it on reaching its end, so that the loader walks its requests as soon as one has ended rather than at
// its next interval. A set that no wait took yet is kept for the next one. Set from any thread; one waiter.
class ArrivalSignal : public zentlib::MRefData
{
public:
    void Set();
    // True when a request ended since the last wait returned, or ends within the time.
    bool Wait(DWORD milliseconds);

private:
    zentlib::MEvent m_event;
};
