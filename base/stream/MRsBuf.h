#pragma once

#include <memory>

// A view of bytes that it does not own, with the transparent colour handed to the image made from them.
class MRsBuf
{
public:
    MRsBuf() = default;
    MRsBuf(const unsigned char* data, int length) : m_data(data), m_length(length) {}
    virtual ~MRsBuf() = default;

    // A copy of the viewed bytes, or null when there are none.
    std::unique_ptr<unsigned char[]> CopyData() const;

    const unsigned char* m_data = nullptr;
    int m_length = 0;
    int m_transparentColor = -1; // -1: none
    int m_reserved = -1;
};
