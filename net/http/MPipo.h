#pragma once

#include "base/thread/MEvent.h"
#include "net/http/MThreadSafeQueue2.h"

#include <atomic>

// The chunk queue of one connection with the waits around it: the consumer waits for chunks, the producer for
// a free slot, each woken by the other side.
// NOTE: each side waits on an event the other sets rather than polling in sleeps, so that a body streams at
// the speed of the socket; a wait's limit counts on the kernel clock (GetTickCount) from the wait's start.
class MPipo : public MThreadSafeQueue2
{
public:
    static constexpr int kSlots = 5120;

    MPipo();
    ~MPipo() override;

    // A hook asked while a read waits for data: non-zero means that data may have arrived. This pipe answers
    // 0.
    virtual int Pump();

    // The next received chunk, taken out of the queue (and still owned by it), or null when none came within
    // timeout ms (the pipe finished, or its byte limit reached and every chunk taken).
    MBufReader* WaitChunk(int timeout);
    // Up to n bytes across chunks, waiting for them up to budget ms in all; the count, or -1 when none came.
    int Read(unsigned char* buffer, int n, int budget);

    // Producer: stores a chunk, waiting for a free slot while the ring is full (false when the pipe is being
    // stopped meanwhile, and the chunk stays the caller's); wakes a waiting consumer.
    bool PushChunk(MBufReader* chunk);
    // Producer: no more chunks will come.
    void SetFinished();
    bool IsFinished() const;
    // Ends a producer's wait for room for good.
    void StopProducer();

    // The answer's size when known: the pipe ends once that many bytes have been received and taken.
    void SetLimit(long long bytes);
    long long GetLimit() const;
    // Bytes taken out so far: the sizes of the chunks taken before the last one, plus the position inside it.
    long long GetConsumed() const;

private:
    bool LimitReachedAndEmpty() const;
    // Takes the front chunk out for the consumer.
    MBufReader* Take();

    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<long long> m_limit{-1};
    zentlib::MEvent m_dataArrived;
    zentlib::MEvent m_roomFreed;
    MBufReader* m_lastTaken = nullptr;
    long long m_takenBefore = 0; // sizes of the chunks taken before m_lastTaken
};
