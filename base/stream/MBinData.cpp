/*
 * Keeps bytes in a vector and turns a failed allocation into a false answer that leaves the old
 * contents in place. Sizes are held to the range of int, since GetSize reports them that way. A
 * pointer from GetBuffer must be fetched again after a change, because the vector may move its
 * storage.
 */
#include "base/stream/MBinData.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>

MBinData::~MBinData() = default;

bool MBinData::IsOwnByte(const unsigned char* byte) const
{
    // The addresses are compared as integers because the order of pointers into different arrays
    // is unspecified.
    const auto address = reinterpret_cast<std::uintptr_t>(byte);
    const auto start = reinterpret_cast<std::uintptr_t>(m_bytes.data());
    return !m_bytes.empty() && address >= start && address < start + m_bytes.size();
}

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
    try
    {
        std::vector<unsigned char> copy(bytes, bytes + length); // the bytes may be our own
        m_bytes.swap(copy);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool MBinData::Resize(int size)
{
    if (size < 0)
        return false;
    try
    {
        m_bytes.resize(static_cast<std::size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool MBinData::Append(const unsigned char* bytes, int length)
{
    // Subtracting from INT_MAX keeps the test itself from overflowing: with 10 bytes held, at most
    // 2147483637 more are taken.
    if (length < 0 || (length > 0 && bytes == nullptr) || length > INT_MAX - GetSize())
        return false;
    try
    {
        if (IsOwnByte(bytes))
        {
            // A vector may not insert a range of itself, as growing could move the source away, so
            // such bytes are copied out first.
            const std::vector<unsigned char> copy(bytes, bytes + length);
            m_bytes.insert(m_bytes.end(), copy.begin(), copy.end());
        }
        else
        {
            m_bytes.insert(m_bytes.end(), bytes, bytes + length);
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void MBinData::Clear()
{
    m_bytes.clear();
}
