/*
 * Wraps a kernel event handle for the object's lifetime; Set and Wait pass straight to the kernel
 * calls.
 */
#include "base/thread/MEvent.h"

#include "platform/kernel/Kernel.h"

namespace zentlib
{

MEvent::MEvent() : m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

MEvent::~MEvent()
{
    if (m_event)
        CloseHandle(m_event);
}

void MEvent::Set()
{
    EventModify(m_event, EVENT_SET);
}

DWORD MEvent::Wait(DWORD milliseconds)
{
    return WaitForSingleObject(m_event, milliseconds);
}

} // namespace zentlib
