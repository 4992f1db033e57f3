/*
 * Wraps an event so that a wait which times out reads as false.
 */
#include "pageload/request/ArrivalSignal.h"

void ArrivalSignal::Set()
{
    m_event.Set();
}

bool ArrivalSignal::Wait(DWORD milliseconds)
{
    return m_event.Wait(milliseconds) == WAIT_OBJECT_0;
}
