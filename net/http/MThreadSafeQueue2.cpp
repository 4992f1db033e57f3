#include "net/http/MThreadSafeQueue2.h"

#include <new>

namespace
{

// Keeping every chunk stops beyond this many bytes, or when fewer slots than this are left. A server page
// (the one answer read whole again) is far smaller; a long download pays for fresh memory only this far.
constexpr long long kKeepLimit = 4 * 1024 * 1024;
constexpr int kSpareSlots = 16;

} // namespace

MThreadSafeQueue2::MThreadSafeQueue2(int capacity)
    : m_capacity(capacity > 0 ? capacity : 1), m_slots(new (std::nothrow) MBufReader*[m_capacity]())
{
}

MThreadSafeQueue2::~MThreadSafeQueue2()
{
    for (std::atomic<MBufReader*>& spare : m_spares)
        delete spare.load();
    if (!m_slots)
        return;
    for (long long index = m_oldest.load(); index < m_write.load(); ++index)
        delete m_slots[Slot(index)];
}

bool MThreadSafeQueue2::HasRoom() const
{
    return m_slots &&
           m_write.load(std::memory_order_relaxed) - m_oldest.load(std::memory_order_acquire) < m_capacity;
}

bool MThreadSafeQueue2::Push(MBufReader* chunk)
{
    if (!chunk || !HasRoom())
        return false;
    const long long index = m_write.load(std::memory_order_relaxed);
    m_slots[Slot(index)] = chunk;
    m_totalSize.fetch_add(chunk->Size(), std::memory_order_relaxed);
    // The slot is written before the index that hands it to the consumer.
    m_write.store(index + 1, std::memory_order_release);
    return true;
}

MBufReader* MThreadSafeQueue2::Front() const
{
    return IsEmpty() ? nullptr : m_slots[Slot(m_read)];
}

bool MThreadSafeQueue2::IsEmpty() const
{
    return m_read >= m_write.load(std::memory_order_acquire);
}

void MThreadSafeQueue2::Pop()
{
    if (IsEmpty())
        return;
    m_takenSize.fetch_add(m_slots[Slot(m_read)]->Size(), std::memory_order_relaxed);
    ++m_read;
    FreePassed();
}

bool MThreadSafeQueue2::Unget(MBufReader* chunk)
{
    if (m_read <= m_oldest.load())
        return false;
    --m_read;
    m_slots[Slot(m_read)] = chunk;
    return true;
}

long long MThreadSafeQueue2::TotalSize() const
{
    return m_totalSize.load(std::memory_order_relaxed);
}

bool MThreadSafeQueue2::KeepsAll() const
{
    return m_keepsAll;
}

void MThreadSafeQueue2::FreePassed()
{
    const long long write = m_write.load(std::memory_order_acquire);
    if (m_keepsAll && TotalSize() <= kKeepLimit && write - m_oldest.load() <= m_capacity - kSpareSlots)
        return;
    m_keepsAll = false;
    long long oldest = m_oldest.load();
    // The chunk taken last stays: it may be put back.
    for (; oldest < m_read - 1; ++oldest)
    {
        GiveSpare(m_slots[Slot(oldest)]);
        m_slots[Slot(oldest)] = nullptr;
    }
    // The freed slots go back to the producer after they were cleared.
    m_oldest.store(oldest, std::memory_order_release);
}

void MThreadSafeQueue2::GiveSpare(MBufReader* chunk)
{
    for (std::atomic<MBufReader*>& spare : m_spares)
    {
        if (!spare.load(std::memory_order_acquire))
        {
            spare.store(chunk, std::memory_order_release);
            return;
        }
    }
    delete chunk;
}

MBufReader* MThreadSafeQueue2::TakeSpare(int size)
{
    for (std::atomic<MBufReader*>& spare : m_spares)
    {
        MBufReader* chunk = spare.exchange(nullptr, std::memory_order_acq_rel);
        if (!chunk)
            continue;
        if (chunk->Capacity() >= size)
        {
            chunk->SetSize(size);
            return chunk;
        }
        delete chunk; // too small to be filled again
    }
    return nullptr;
}
