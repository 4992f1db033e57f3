#pragma once

// A run of bytes that something owns or views: its start and length, and (for buffers that can) taking a copy
// of other bytes. The key-value store and the stream readers take bytes from any of them.
class Ibuf
{
public:
    virtual ~Ibuf() = default;
    // First byte, or null when the buffer is empty.
    virtual const unsigned char* GetBuffer() const = 0;
    virtual int GetSize() const = 0;
    // True when the buffer took a copy of the bytes; the default takes nothing.
    virtual bool SetData(const unsigned char* bytes, int length) { return false; }
};
