/*
 * Ties a critical section's setup and teardown to MLock, and its entry and exit to an MLockGuard's
 * scope.
 */
#include "base/thread/MLock.h"

namespace zentlib
{

MLock::MLock()
{
    InitializeCriticalSection(&m_section);
}

MLock::~MLock()
{
    DeleteCriticalSection(&m_section);
}

} // namespace zentlib

MLockGuard::MLockGuard(zentlib::MLock* lock) : m_lock(lock)
{
    if (m_lock)
        EnterCriticalSection(&m_lock->m_section);
}

MLockGuard::~MLockGuard()
{
    if (m_lock)
        LeaveCriticalSection(&m_lock->m_section);
}
