#pragma once

#include "base/stream/Ibuf.h"
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

namespace zentlib
{

// Writes a field record: every field is a signed 32-bit little-endian length followed by that many bytes.
class MBytesWriter : public Ibuf
{
public:
    MBytesWriter();

    // Null while nothing is written.
    const unsigned char* GetBuffer() const override;
    int GetSize() const override;

    // False for a negative length or when the record cannot grow; otherwise writes the length and the bytes.
    // NOTE: a field longer than MBytesReader::kMaxFieldLength is refused too, as no reader would take it
    // back.
    bool AppendField(const unsigned char* bytes, int length);
    bool WriteInt(int value);
    bool WriteInt64(long long value);
    bool WriteByte(unsigned char value);
    // The UTF-16LE code units, no terminator.
    bool WriteString(const CString& text);
    // The bytes as they are, no terminator.
    bool WriteStringA(const std::string& text);
    bool WriteBuffer(const Ibuf& buffer);

    // Every string as a string field, in order.
    static bool WriteStringList(const std::vector<CString>& strings, MBytesWriter& writer);

private:
    std::vector<unsigned char> m_bytes;
};

} // namespace zentlib
