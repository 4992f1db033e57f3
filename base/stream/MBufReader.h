#pragma once

#include "base/stream/IStreamReader.h"

#include <memory>

// A reader over a memory block it owns. Read answers 0 at the end; Skip clamps to the block.
class MBufReader : public IStreamReader
{
public:
    // Allocates a block of size bytes (none when it cannot) to be filled through GetData; SetSize then gives
    // the count actually filled in.
    explicit MBufReader(int size);
    // Becomes the owner of the caller's block of size bytes.
    MBufReader(std::unique_ptr<unsigned char[]> bytes, int size);
    ~MBufReader() override;

    int Read(unsigned char* buffer, int n) override;
    // The position moves by n (either way), clamped to 0..Size(); answers true.
    bool Skip(int n) override;

    int Size() const { return m_size; }
    // Bytes read (or skipped) so far.
    int Position() const { return m_position; }
    // The bytes the block can hold.
    int Capacity() const { return m_capacity; }
    unsigned char* GetData() { return m_bytes.get(); }
    // The count of bytes filled in, clamped to 0..the block allocated; the position goes back to 0.
    void SetSize(int size);

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    int m_capacity = 0;
    int m_size = 0;
    int m_position = 0;
};
