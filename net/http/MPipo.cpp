/*
 * Joins one producer and one consumer over the inherited ring. PushChunk stores a chunk and sets
 * one event; WaitChunk and Read remove chunks through Take, which sets the other. The consumer
 * stops waiting when the limit is reached with the queue empty, when the pipe is finished and
 * empty, or when its time is spent.
 */
#include "net/http/MPipo.h"

#include "platform/kernel/Kernel.h"

#include <algorithm>

MPipo::MPipo() : MThreadSafeQueue2(kSlots) {}

MPipo::~MPipo() = default;

int MPipo::Pump()
{
    return 0;
}

bool MPipo::PushChunk(MBufReader* chunk)
{
    for (;;)
    {
        if (m_stopped.load())
            return false;
        if (Push(chunk))
        {
            m_dataArrived.Set();
            return true;
        }
        m_roomFreed.Wait(INFINITE); // a take after the failed push leaves the event set
    }
}

void MPipo::SetFinished()
{
    // The flag goes up before the event, so that a woken consumer finds it set.
    m_finished.store(true, std::memory_order_release);
    m_dataArrived.Set();
}

bool MPipo::IsFinished() const
{
    return m_finished.load(std::memory_order_acquire);
}

void MPipo::StopProducer()
{
    m_stopped = true;
    m_roomFreed.Set();
}

void MPipo::SetLimit(long long bytes)
{
    m_limit = bytes;
}

long long MPipo::GetLimit() const
{
    return m_limit.load();
}

long long MPipo::GetConsumed() const
{
    // With chunks of 800 and 8000 bytes taken and the second read up to 100, this gives 800 + 100
    // = 900.
    return m_takenBefore + (m_lastTaken ? m_lastTaken->Position() : 0);
}

bool MPipo::LimitReachedAndEmpty() const
{
    const long long limit = m_limit.load();
    return limit > 0 && TotalSize() >= limit && IsEmpty();
}

MBufReader* MPipo::Take()
{
    MBufReader* chunk = Front();
    // The previous chunk's size is added before Pop, which may recycle or delete that chunk.
    if (m_lastTaken && m_lastTaken != chunk) // a chunk put back is the same one taken again
        m_takenBefore += m_lastTaken->Size();
    m_lastTaken = chunk;
    Pop();
    m_roomFreed.Set();
    return chunk;
}

MBufReader* MPipo::WaitChunk(int timeout)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        if (LimitReachedAndEmpty())
            return nullptr;
        if (!IsEmpty())
            return Take();
        // Finished is set after the last chunk, so an empty queue seen after it stays empty.
        if (IsFinished())
            return IsEmpty() ? nullptr : Take();
        const int waited = static_cast<int>(GetTickCount() - start);
        if (timeout < 0 || waited >= timeout)
            return nullptr;
        m_dataArrived.Wait(static_cast<DWORD>(timeout - waited));
    }
}

int MPipo::Read(unsigned char* buffer, int n, int budget)
{
    const DWORD start = GetTickCount();
    int total = 0;
    while (total < n)
    {
        if (LimitReachedAndEmpty())
            break;
        MBufReader* chunk = Front();
        if (!chunk)
        {
            if (IsFinished() && IsEmpty())
                break;
            // A non-zero answer skips the budget check, so an override that keeps giving it
            // without data keeps the read looping.
            if (Pump() != 0)
                continue;
            const int waited = static_cast<int>(GetTickCount() - start);
            if (waited >= budget)
                break;
            m_dataArrived.Wait(static_cast<DWORD>(budget - waited));
            continue;
        }
        // A partly read chunk stays in front, so the next call goes on inside it.
        const int count = chunk->Read(buffer + total, n - total);
        if (count > 0)
            total += count;
        else
            Take(); // used up
    }
    return total > 0 ? total : -1;
}
