/*
 * Reads from one owned block, keeping the position within 0 to m_size and m_size within the
 * capacity, so that without a block every read answers 0.
 */
#include "base/stream/MBufReader.h"

#include <algorithm>
#include <cstring>
#include <new>

MBufReader::MBufReader(int size)
{
    if (size <= 0)
        return;
    m_bytes.reset(new (std::nothrow) unsigned char[size]);
    if (m_bytes)
        m_capacity = m_size = size;
}

MBufReader::MBufReader(std::unique_ptr<unsigned char[]> bytes, int size) : m_bytes(std::move(bytes))
{
    if (m_bytes && size > 0)
        m_capacity = m_size = size;
}

MBufReader::~MBufReader() = default;

int MBufReader::Read(unsigned char* buffer, int n)
{
    const int count = std::min(n, m_size - m_position);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, m_bytes.get() + m_position, count);
    m_position += count;
    return count;
}

bool MBufReader::Skip(int n)
{
    // The sum is taken in 64 bits so that it cannot overflow: from position 10 of 100, n =
    // 2147483647 lands on 100 and n = -20 on 0.
    const long long position = static_cast<long long>(m_position) + n;
    m_position = static_cast<int>(std::clamp<long long>(position, 0, m_size));
    return true;
}

void MBufReader::SetSize(int size)
{
    m_size = std::clamp(size, 0, m_capacity);
    m_position = 0;
}
