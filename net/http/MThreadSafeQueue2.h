#pragma once

#include "base/stream/MBufReader.h"

#include <atomic>
#include <memory>

// The received chunks of one connection in a fixed ring of slots, between one producer (the reader thread)
// and one consumer (the thread that reads the answer); no lock between them. Indices only grow. Chunks taken
// out stay in their slots (so that the whole answer can be handed out again) until the answer outgrows the
// keep limit or the ring; from then on the consumer frees each one it has passed.
// NOTE: chunks are kept up to 4 MB of answer and from then on freed once passed, so that the memory stays
// bounded while an answer of any length streams through; an answer of up to 4 MB can still be handed out
// again whole.
class MThreadSafeQueue2
{
public:
    explicit MThreadSafeQueue2(int capacity);
    // Deletes every chunk it still holds.
    virtual ~MThreadSafeQueue2();
    MThreadSafeQueue2(const MThreadSafeQueue2&) = delete;
    MThreadSafeQueue2& operator=(const MThreadSafeQueue2&) = delete;

    // Bytes received and not taken yet beyond which the producer waits for room.
    static constexpr long long kMaxWaitingBytes = 2 * 1024 * 1024;

    // Producer: stores the chunk (the queue owns it then) and advances the write index; false when no slot is
    // free or kMaxWaitingBytes wait already, and the chunk stays the caller's.
    bool Push(MBufReader* chunk);
    bool HasRoom() const;

    // Producer: a chunk that the consumer has passed and given back for filling again, holding at least size
    // bytes, or null. Reused blocks spare the memory system the churn of a long answer.
    MBufReader* TakeSpare(int size);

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
    static constexpr int kSpares = 8;

    int Slot(long long index) const { return static_cast<int>(index % m_capacity); }
    // Consumer: keeps a passed chunk for TakeSpare, or deletes it when every place is taken.
    void GiveSpare(MBufReader* chunk);
    // Frees the chunks before the last one taken once keeping them all is no longer possible.
    void FreePassed();

    const int m_capacity;
    std::unique_ptr<MBufReader*[]> m_slots;
    std::atomic<long long> m_write{0};  // written by the producer
    std::atomic<long long> m_oldest{0}; // the oldest chunk held; advanced by the consumer
    long long m_read = 0;               // the consumer's own
    std::atomic<long long> m_totalSize{0};
    std::atomic<long long> m_takenSize{0}; // the sizes of the chunks the consumer has passed
    bool m_keepsAll = true;
    // Each place holds one spare: the consumer fills only empty ones, the producer empties them.
    std::atomic<MBufReader*> m_spares[kSpares] = {};
};
