/*
 * Builds the record that MBytesReader walks. The typed writes turn their value into little-endian
 * bytes and hand them to AppendField, which checks the limits and appends length and payload to
 * m_bytes. A later write may move that storage, so a pointer from GetBuffer should be fetched
 * again after writing.
 */
#include "base/stream/MBytesWriter.h"

#include "base/stream/MBytesReader.h"

#include <climits>
#include <new>

namespace zentlib
{
namespace
{

constexpr int kReservedBytes = 1024;

// Lowest byte first: 0x1234 with width 2 appends 34 12. The vector may throw when it grows, which
// the callers catch.
void AppendLittleEndian(std::vector<unsigned char>& bytes, unsigned long long value, int width)
{
    for (int i = 0; i < width; i++)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

MBytesWriter::MBytesWriter()
{
    try
    {
        m_bytes.reserve(kReservedBytes);
    }
    catch (const std::bad_alloc&)
    {
        // the vector grows on demand instead
    }
}

const unsigned char* MBytesWriter::GetBuffer() const
{
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

int MBytesWriter::GetSize() const
{
    return static_cast<int>(m_bytes.size());
}

bool MBytesWriter::AppendField(const unsigned char* bytes, int length)
{
    // The limits are checked before anything is appended, so a refused field leaves the record as
    // it was. Null bytes with length 0 are accepted and write an empty field, four zero bytes.
    if (length < 0 || length > MBytesReader::kMaxFieldLength || (length > 0 && !bytes))
        return false;
    // GetSize answers a signed 32-bit count, so the record stays below 2 GiB.
    if (static_cast<unsigned long long>(m_bytes.size()) + 4 + static_cast<unsigned>(length) > INT_MAX)
        return false;
    try
    {
        AppendLittleEndian(m_bytes, static_cast<unsigned>(length), 4);
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool MBytesWriter::WriteInt(int value)
{
    // The shift works on the unsigned value, so -2 is stored as FE FF FF FF.
    unsigned char payload[4];
    for (int i = 0; i < 4; i++)
        payload[i] = static_cast<unsigned char>(static_cast<unsigned>(value) >> (8 * i));
    return AppendField(payload, 4);
}

bool MBytesWriter::WriteInt64(long long value)
{
    unsigned char payload[8];
    for (int i = 0; i < 8; i++)
        payload[i] = static_cast<unsigned char>(static_cast<unsigned long long>(value) >> (8 * i));
    return AppendField(payload, 8);
}

bool MBytesWriter::WriteByte(unsigned char value)
{
    return AppendField(&value, 1);
}

bool MBytesWriter::WriteString(const CString& text)
{
    // Two bytes go out per unit, hence half the field limit; it also keeps the payload size within
    // an int for the cast below.
    const std::u16string& units = text.Str();
    if (units.size() > static_cast<size_t>(MBytesReader::kMaxFieldLength / 2))
        return false; // refused before its payload is built
    try
    {
        std::vector<unsigned char> payload;
        payload.reserve(units.size() * 2);
        for (char16_t unit : units)
            AppendLittleEndian(payload, unit, 2);
        return AppendField(payload.data(), static_cast<int>(payload.size()));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool MBytesWriter::WriteStringA(const std::string& text)
{
    // Guards the cast to int, which could turn a larger size into a wrong length; AppendField then
    // applies the tighter field limit.
    if (text.size() > INT_MAX)
        return false;
    return AppendField(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

bool MBytesWriter::WriteBuffer(const Ibuf& buffer)
{
    // An empty reader or writer answers null and 0, which AppendField stores as an empty field.
    return AppendField(buffer.GetBuffer(), buffer.GetSize());
}

bool MBytesWriter::WriteStringList(const std::vector<CString>& strings, MBytesWriter& writer)
{
    // Stops at the first string refused; those before it stay in the record. No count is written,
    // and ReadStringList reads to the end, so a list it is to read back must come last.
    for (const CString& text : strings)
    {
        if (!writer.WriteString(text))
            return false;
    }
    return true;
}

} // namespace zentlib
