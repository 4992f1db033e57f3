/*
 * Counts references with interlocked operations, so holders on different threads need no lock.
 */
#include "base/thread/MRefData.h"

#include "platform/kernel/Kernel.h"

namespace zentlib
{

MRefData::MRefData() : m_refCount(1) {}

MRefData::~MRefData() = default;

LONG MRefData::AddRef()
{
    return InterlockedIncrement(&m_refCount);
}

LONG MRefData::Release()
{
    // Kept in a local because the member is gone after the delete.
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count <= 0)
        delete this;
    return count;
}

} // namespace zentlib
