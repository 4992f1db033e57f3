/*
 * Holds a growable byte buffer whose sizes are passed as int. Lengths are checked before the
 * vector is touched, and running out of memory is reported as false instead of an exception.
 */
#include "base/MBinData.h"

#include <climits>
#include <new>

MBinData::~MBinData() = default;

// An empty buffer gives null, so check the size before reading through the pointer.
const unsigned char* MBinData::GetBuffer() const
{
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

unsigned char* MBinData::GetBuffer()
{
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

int MBinData::GetSize() const
{
    return static_cast<int>(m_bytes.size());
}

bool MBinData::SetData(const unsigned char* bytes, int length)
{
    if (length < 0 || (length > 0 && bytes == nullptr))
        return false;
    try {
        m_bytes.assign(bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool MBinData::Resize(int size)
{
    if (size < 0)
        return false;
    try {
        m_bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool MBinData::Append(const unsigned char* bytes, int length)
{
    // Subtracting from INT_MAX tests the sum without overflowing and keeps GetSize within int.
    if (length < 0 || (length > 0 && bytes == nullptr) || length > INT_MAX - GetSize())
        return false;
    try {
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void MBinData::Clear()
{
    m_bytes.clear();
}
