/*
 * Serves a byte vector as a stream through one read position, which SetData, Resize and Clear set
 * back to 0 even when the change then fails, while the inherited Append leaves it alone.
 */
#include "base/stream/MBufInputStream.h"

#include <algorithm>
#include <cstring>

MBufInputStream::~MBufInputStream() = default;

int MBufInputStream::Read(unsigned char* buffer, int n)
{
    if (m_position >= GetSize())
        return 0;
    const int count = std::min(n, GetSize() - m_position);
    // A zero or negative n stops here, before memcpy would take it as a huge unsigned size.
    if (count <= 0)
        return 0;
    std::memcpy(buffer, MBinData::GetBuffer() + m_position, count);
    m_position += count;
    return count;
}

bool MBufInputStream::SetData(const unsigned char* bytes, int length)
{
    m_position = 0;
    return MBinData::SetData(bytes, length);
}

bool MBufInputStream::Resize(int size)
{
    m_position = 0;
    return MBinData::Resize(size);
}

void MBufInputStream::Clear()
{
    m_position = 0;
    MBinData::Clear();
}

MRsBuf MBufInputStream::GetDataView() const
{
    return MRsBuf(MBinData::GetBuffer(), GetSize());
}

bool MBufInputStream::CopyTo(Ibuf& target) const
{
    return target.SetData(MBinData::GetBuffer(), GetSize());
}
