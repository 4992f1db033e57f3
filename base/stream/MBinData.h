#pragma once

#include "base/stream/Ibuf.h"

#include <vector>

// A growable byte vector.
class MBinData : public Ibuf
{
public:
    MBinData() = default;
    ~MBinData() override;

    // First byte, or null when empty.
    const unsigned char* GetBuffer() const override;
    unsigned char* GetBuffer();
    int GetSize() const override;
    // Replaces the contents by a copy of the bytes; false (and unchanged) for a negative length or no memory.
    bool SetData(const unsigned char* bytes, int length) override;
    // New bytes are 0; false (and unchanged) for a negative size or no memory.
    virtual bool Resize(int size);
    // False (and unchanged) for a negative length, a size past 2^31 - 1 or no memory.
    virtual bool Append(const unsigned char* bytes, int length);
    virtual void Clear();

private:
    bool IsOwnByte(const unsigned char* byte) const;

    std::vector<unsigned char> m_bytes;
};
