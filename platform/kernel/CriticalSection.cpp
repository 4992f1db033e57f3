/*
 * Keeps a std::recursive_mutex inside the caller's own bytes, so a section is usable only between
 * Initialize and Delete.
 */
#include "platform/kernel/Kernel.h"

#include <mutex>
#include <new>

namespace
{

// Placement new below checks neither size nor alignment itself.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque));
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    new (section->opaque) std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    // Ends the mutex but frees no memory; no thread may still hold it.
    MutexOf(section).~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    // Undefined behaviour unless the calling thread owns the mutex.
    MutexOf(section).unlock();
}
