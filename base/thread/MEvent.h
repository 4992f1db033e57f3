#pragma once

// An auto-reset event, not signalled at first: Set releases one waiter, or stays pending (once) until the
// next Wait takes it.

#include "platform/win/WinTypes.h"

namespace zentlib
{

class MEvent
{
public:
    MEvent();
    virtual ~MEvent();
    MEvent(const MEvent&) = delete;
    MEvent& operator=(const MEvent&) = delete;

    void Set();
    // WAIT_OBJECT_0 (0) when signalled, otherwise WAIT_TIMEOUT (or WAIT_FAILED when the event could not be
    // made).
    DWORD Wait(DWORD milliseconds);

private:
    HANDLE m_event;
};

} // namespace zentlib
