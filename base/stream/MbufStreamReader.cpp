/*
 * Copies a byte buffer out piece by piece, moving its position forward by the count delivered.
 */
#include "base/stream/MbufStreamReader.h"

#include "base/stream/Ibuf.h"

#include <algorithm>
#include <cstring>

MbufStreamReader::MbufStreamReader(const Ibuf& buffer) : m_buffer(buffer) {}

MbufStreamReader::~MbufStreamReader() = default;

int MbufStreamReader::Read(unsigned char* buffer, int n)
{
    const int available = m_buffer.GetSize() - m_position;
    if (available <= 0 || m_buffer.GetBuffer() == nullptr)
        return -1;
    const int count = std::min(n, available);
    // Zero or a negative n gives 0 while bytes remain, which keeps it apart from the -1 of the
    // end.
    if (count <= 0)
        return 0;
    std::memcpy(buffer, m_buffer.GetBuffer() + m_position, count);
    m_position += count;
    return count;
}
