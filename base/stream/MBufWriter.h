#pragma once

#include "base/stream/Ibuf.h"
#include "platform/mfc/CString.h"

#include <string>

// The writer of binary request bodies for the maker's servers: big-endian numbers and UTF-8 texts. Its
// maximum size is a bound that callers check with HasRoom before writing; the writes themselves never test
// it.
class MBufWriter : public Ibuf
{
public:
    explicit MBufWriter(int maximumSize);
    ~MBufWriter() override;

    // The bytes written, always followed by a NUL; never null.
    const unsigned char* GetBuffer() const override;
    int GetSize() const override;
    // Not supported: answers false and changes nothing.
    bool SetData(const unsigned char* bytes, int length) override;

    // True when n more bytes stay within the maximum size.
    bool HasRoom(int n) const;

    void WriteByte(BYTE value);
    void WriteShort(short value);
    void WriteInt(int value);
    // n bytes; a negative n means up to the terminating NUL; nothing for 0 or null.
    void WriteBytes(const void* bytes, int n);
    void WriteStringA(const std::string& text);
    // The UTF-8 form of the text, no length.
    void WriteUTF8(const CString& text);
    // A 16-bit count k mod 65536, then that many bytes of the text's UTF-8 form (a text of 70,000 UTF-8 bytes
    // gives the count 4,464 and its first 4,464 bytes).
    void WriteUTF(const CString& text);
    // A 16-bit length, then the bytes; false, writing nothing, for a text of 65,536 bytes or more.
    bool WriteLengthString(const std::string& text);
    void WriteUTFPair(const CString& name, const CString& value);
    // The printf-formatted 8-bit text.
    [[gnu::format(printf, 2, 3)]] void AppendFormat(const char* format, ...);

private:
    void Append(const char* bytes, size_t count);

    int m_maximumSize;
    std::string m_bytes;
};
