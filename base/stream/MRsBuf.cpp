/*
 * Copies the viewed bytes into a block the caller owns; null also means that memory ran out.
 */
#include "base/stream/MRsBuf.h"

#include <cstring>
#include <new>

std::unique_ptr<unsigned char[]> MRsBuf::CopyData() const
{
    if (m_data == nullptr || m_length < 1)
        return nullptr;
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[m_length]);
    if (copy)
        std::memcpy(copy.get(), m_data, m_length);
    return copy;
}
