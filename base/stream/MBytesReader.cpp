/*
 * Walks a record of length-prefixed fields: 4 little-endian length bytes, then the payload.
 * ReadField alone checks the bounds and moves m_position on; the typed reads all go through it, by
 * way of ReadFieldWith where taking the payload may need memory. Payload pointers lead into
 * m_bytes, so they hold only until SetData replaces the bytes.
 */
#include "base/stream/MBytesReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zentlib
{
namespace
{

// Goes from the last byte down, so the bytes 34 12 give 0x12 and then 0x1234. The width may be 8
// at most, the size of the result.
unsigned long long LittleEndian(const unsigned char* bytes, int width)
{
    unsigned long long value = 0;
    for (int i = width - 1; i >= 0; i--)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

MBytesReader::MBytesReader(const unsigned char* bytes, int length)
{
    SetData(bytes, length);
}

const unsigned char* MBytesReader::GetBuffer() const
{
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

int MBytesReader::GetSize() const
{
    return static_cast<int>(m_bytes.size());
}

bool MBytesReader::SetData(const unsigned char* bytes, int length)
{
    // Reset before the checks, so a refused call also leaves an empty reader at position 0.
    m_position = 0;
    if (length < 0 || (length > 0 && !bytes))
    {
        m_bytes.clear();
        return false;
    }
    try
    {
        std::vector<unsigned char> copy(bytes, bytes + length); // the bytes may be this reader's own
        m_bytes.swap(copy);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        m_bytes.clear();
        return false;
    }
}

bool MBytesReader::ReadField(const unsigned char*& payload, int& length)
{
    payload = nullptr;
    length = 0;
    // Not negative, because m_position only moves over fields that fit.
    const int remaining = GetSize() - m_position;
    if (remaining < 4)
        return false;
    // Read as signed: FF FF FF FF becomes -1 and is refused below.
    const auto fieldLength =
        static_cast<int>(static_cast<unsigned>(LittleEndian(m_bytes.data() + m_position, 4)));
    // NOTE: a negative or oversized length is corruption, never a huge copy.
    if (fieldLength < 0 || fieldLength > MBytesReader::kMaxFieldLength || fieldLength > remaining - 4)
        return false;
    // With 9 bytes remaining, a length of 5 just fits (5 <= 9 - 4) and the position moves by 9. An
    // empty field succeeds with a non-null payload and length 0, so the end shows in the return
    // value, not in the length.
    payload = m_bytes.data() + m_position + 4;
    length = fieldLength;
    m_position += 4 + fieldLength;
    return true;
}

namespace
{

// A value field of the kind's width gives its value; any other length gives 0.
template <class Value> bool ReadValue(MBytesReader& reader, Value& value)
{
    const unsigned char* payload;
    int length;
    if (!reader.ReadField(payload, length))
        return false;
    // The cast restores the sign: FF FF FF FF read as an int is -1. Widths are not converted, so a
    // 4-byte field read by ReadInt64 gives 0.
    value = length == static_cast<int>(sizeof(Value)) ? static_cast<Value>(LittleEndian(payload, length)) : 0;
    return true;
}

} // namespace

bool MBytesReader::ReadInt(int& value)
{
    return ReadValue(*this, value);
}

bool MBytesReader::ReadInt64(long long& value)
{
    return ReadValue(*this, value);
}

bool MBytesReader::ReadByte(unsigned char& value)
{
    return ReadValue(*this, value);
}

template <class Take> bool MBytesReader::ReadFieldWith(Take take)
{
    // Kept from before ReadField moves on, so that the field can be read again after a failed
    // take.
    const int start = m_position;
    const unsigned char* payload;
    int length;
    if (!ReadField(payload, length))
        return false;
    try
    {
        take(payload, length);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        m_position = start;
        return false;
    }
}

bool MBytesReader::ReadString(CString& text)
{
    return ReadFieldWith(
        [&text](const unsigned char* payload, int length)
        {
            // A payload of 5 bytes gives 2 units. They are put together byte by byte, so neither
            // the payload's alignment nor the machine's byte order matters.
            std::u16string units(static_cast<size_t>(length / 2), u'\0');
            for (size_t i = 0; i < units.size(); i++)
                units[i] = static_cast<char16_t>(LittleEndian(payload + 2 * i, 2));
            text = CString(std::move(units));
        });
}

bool MBytesReader::ReadStringA(std::string& text)
{
    return ReadFieldWith(
        [&text](const unsigned char* payload, int length)
        { text.assign(reinterpret_cast<const char*>(payload), static_cast<size_t>(length)); });
}

bool MBytesReader::ReadBuffer(Ibuf& buffer)
{
    const unsigned char* payload;
    int length;
    if (!ReadField(payload, length))
        return false;
    // The whole field is consumed even when the buffer is smaller: a payload of 10 bytes for a
    // buffer of 4 copies 4 and moves the position by 14.
    const int count = std::min(length, buffer.GetSize());
    // The buffer's bytes are its own and writable; Ibuf only hands them out as const.
    auto* target = const_cast<unsigned char*>(buffer.GetBuffer());
    if (count > 0 && target)
        std::memcpy(target, payload, static_cast<size_t>(count));
    return true;
}

void MBytesReader::ReadStringList(std::vector<CString>& strings, MBytesReader& reader)
{
    strings.clear();
    CString text;
    try
    {
        // The record holds no count of strings, so every field up to the end is taken as one; a
        // list has to be the last thing in its record.
        while (reader.ReadString(text))
            strings.push_back(text);
    }
    catch (const std::bad_alloc&)
    {
        // the strings read so far stay
    }
}

} // namespace zentlib
