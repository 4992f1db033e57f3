#pragma once

#include "base/MBufReader.h"

#include <atomic>
#include <memory>

// The received chunks of one connection in a fixed ring of slots, between one producer (the reader thread)
// and one consumer (the thread that reads the answer); no lock between them. Indices only grow. Chunks taken
// out stay in their slots (so that the whole answer can be handed out again) until the answer outgrows the
// keep limit or the ring; from then on the consumer frees each one it has passed.
// NOTE: the phone kept every chunk until the queue went, which bounded an answer to 16 MB of memory; freeing
// the passed chunks bounds the memory by the ring instead, so that long answers stream through.
class MThreadSafeQueue2
{
public:
    explicit MThreadSafeQueue2(int capacity);
    // Deletes every chunk it still holds.
    virtual ~MThreadSafeQueue2();
    MThreadSafeQueue2(const MThreadSafeQueue2&) = delete;
    MThreadSafeQueue2& operator=(const MThreadSafeQueue2&) = delete;

    // Producer: stores the chunk (the queue owns it then) and advances the write index; false when no slot is
    // free, and the chunk stays the caller's.
    bool Push(MBufReader* chunk);
    bool HasRoom() const;

    // Consumer: the chunk at the read index, or null when none has arrived.
    MBufReader* Front() const;
    bool IsEmpty() const;
    // Advances the read index past the front chunk.
    void Pop();
    // Moves the read index back by one and stores the chunk there (the one taken last); false at index 0.
    bool Unget(MBufReader* chunk);

    // The sizes of all chunks ever stored.
    long long TotalSize() const;
    // True while every chunk ever stored is still held.
    bool KeepsAll() const;
    // Calls visit with every chunk ever stored, in order, while KeepsAll (consumer).
    template <typename Visit> void ForEachChunk(Visit visit) const
    {
        for (long long index = m_oldest.load(); index < m_write.load(std::memory_order_acquire); ++index)
            visit(*m_slots[Slot(index)]);
    }

private:
    int Slot(long long index) const { return static_cast<int>(index % m_capacity); }
    // Frees the chunks before the last one taken once keeping them all is no longer possible.
    void FreePassed();

    const int m_capacity;
    std::unique_ptr<MBufReader*[]> m_slots;
    std::atomic<long long> m_write{0};  // written by the producer
    std::atomic<long long> m_oldest{0}; // the oldest chunk held; advanced by the consumer
    long long m_read = 0;               // the consumer's own
    std::atomic<long long> m_totalSize{0};
    bool m_keepsAll = true;
};
