#pragma once

#include "base/stream/Ibuf.h"
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

namespace zentlib
{

// Reads a field record written by MBytesWriter from its own copy of the bytes. A read that finds no whole
// field at the read position (fewer than 4 bytes left, a negative length, a payload running past the end)
// answers false and leaves the position where it was, so a truncated record ends at its last good field.
class MBytesReader : public Ibuf
{
public:
    // No record of the program holds a longer field; a longer length is corruption.
    static constexpr int kMaxFieldLength = 64 * 1024 * 1024;

    MBytesReader() = default;
    MBytesReader(const unsigned char* bytes, int length);

    // Null when empty.
    const unsigned char* GetBuffer() const override;
    int GetSize() const override;
    // Takes a copy of the bytes and reads again from the start; false for a negative length or null bytes
    // with a length.
    bool SetData(const unsigned char* bytes, int length) override;

    // The payload of the next field (pointing into the reader's copy) and its length; (null, 0) when none.
    bool ReadField(const unsigned char*& payload, int& length);
    // A field of another length than the kind's is consumed and gives 0, with success.
    bool ReadInt(int& value);
    bool ReadInt64(long long& value);
    bool ReadByte(unsigned char& value);
    // length / 2 UTF-16LE code units; an odd last byte is ignored.
    bool ReadString(CString& text);
    bool ReadStringA(std::string& text);
    // Copies min(buffer's GetSize, payload length) bytes into the buffer's own bytes, which the caller has
    // sized.
    bool ReadBuffer(Ibuf& buffer);

    // Clears the vector, then appends strings until the reader reports the end.
    static void ReadStringList(std::vector<CString>& strings, MBytesReader& reader);

    // Offset of the next field.
    int GetPosition() const { return m_position; }

private:
    // Reads a field and hands it to take(payload, length); when take runs out of memory the position goes
    // back to the field.
    template <class Take> bool ReadFieldWith(Take take);

    std::vector<unsigned char> m_bytes;
    int m_position = 0;
};

} // namespace zentlib
