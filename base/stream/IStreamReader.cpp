/*
 * Turns a subclass's raw Read into big-endian numbers, counted blobs, modified UTF-8 texts and
 * lines, and can drain a whole stream. The number, blob and text readers go through ReadFully,
 * which joins short reads, while the two line readers ask Read for one byte at a time so that
 * nothing past the line is consumed. A failed read does not put back the bytes it took, so the
 * stream may then stand inside a field.
 */
#include "base/stream/IStreamReader.h"

#include "base/stream/MBinData.h"
#include "base/stream/NameValue.h"

#include <cstring>
#include <new>

namespace
{

constexpr int kScratchTextLength = 1024;
constexpr int kMaxBlobLength = 0x100000;
// NOTE: a line without its end (a hostile head, a chunk-size line that never ends) stops here rather than
// growing until memory runs out.
constexpr size_t kMaxLineLength = 0x100000;
constexpr int kStreamPiece = 1024;
// NOTE: a reader that answers 0 at its end would keep ReadStreamToEnd looping for ever; this many 0 answers
// in a row count as the end.
constexpr int kMaxEmptyReads = 64;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Modified UTF-8 of 1 to 3 bytes a character; decoding stops at the first malformed or cut sequence.
void DecodeModifiedUtf8(const unsigned char* bytes, int length, std::u16string& text)
{
    int i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i];
        // The top four bits of the lead byte choose the length of the sequence: 0x41 has kind 4
        // and stands alone, while C3 A9 has kind 0xC and gives 3 << 6 | 0x29 = 0xE9. Kinds 8 to
        // 0xB (a continuation byte without its lead) and 0xF end the decoding.
        const int kind = lead >> 4;
        if (kind <= 0x7)
        {
            text.push_back(lead);
            i += 1;
        }
        else if (kind == 0xC || kind == 0xD)
        {
            if (i + 1 >= length || !IsContinuation(bytes[i + 1]))
                return;
            text.push_back(static_cast<char16_t>((lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F)));
            i += 2;
        }
        else if (kind == 0xE)
        {
            if (i + 2 >= length || !IsContinuation(bytes[i + 1]) || !IsContinuation(bytes[i + 2]))
                return;
            text.push_back(static_cast<char16_t>((lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 |
                                                 (bytes[i + 2] & 0x3F)));
            i += 3;
        }
        else
        {
            return;
        }
    }
}

} // namespace

IStreamReader::IStreamReader() = default;

IStreamReader::~IStreamReader() = default;

bool IStreamReader::Skip(int n)
{
    return false;
}

void IStreamReader::Close() {}

bool IStreamReader::ReadAll(MBinData& buffer)
{
    return false;
}

bool IStreamReader::ReadFully(unsigned char* buffer, int n)
{
    int got = 0;
    while (got < n)
    {
        const int count = Read(buffer + got, n - got);
        // Some readers answer 0 at their end, so 0 has to fail here or the loop would never
        // finish. A count above the request is refused before it can carry got past n.
        if (count <= 0 || count > n - got)
            return false;
        got += count;
    }
    return true;
}

bool IStreamReader::ReadByte(BYTE& value)
{
    return ReadFully(&value, 1);
}

bool IStreamReader::ReadShort(WORD& value)
{
    unsigned char bytes[2];
    if (!ReadFully(bytes, 2))
        return false;
    value = static_cast<WORD>(bytes[0] << 8 | bytes[1]);
    return true;
}

bool IStreamReader::ReadInt(int& value)
{
    unsigned char bytes[4];
    if (!ReadFully(bytes, 4))
        return false;
    // Each byte is widened to unsigned first, because a byte of 0x80 or more shifted by 24 would
    // reach the sign bit of an int. FF FF FF FE reads as -2.
    value = static_cast<int>(static_cast<std::uint32_t>(bytes[0]) << 24 |
                             static_cast<std::uint32_t>(bytes[1]) << 16 |
                             static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3]);
    return true;
}

bool IStreamReader::ReadBlob(MBinData& target)
{
    int length = 0;
    if (!ReadInt(length))
        return false;
    if (length == 0)
        return true;
    // NOTE: a negative length is refused like an oversized one.
    if (length < 0 || length > kMaxBlobLength)
        return false;
    // The target takes its new size before the bytes arrive, so its old contents cannot be relied
    // on when the read below fails.
    if (!target.Resize(length))
        return false;
    return ReadFully(target.GetBuffer(), length);
}

bool IStreamReader::ReadUTF(CString& text)
{
    WORD length = 0;
    if (!ReadShort(length))
        return false;
    if (length == 0)
    {
        text = u"";
        return true;
    }
    std::unique_ptr<unsigned char[]> large;
    unsigned char* bytes = nullptr;
    try
    {
        if (length <= kScratchTextLength)
        {
            // The block is kept for later calls, so a run of short texts costs one allocation.
            if (!m_scratch)
                m_scratch = std::make_unique<unsigned char[]>(kScratchTextLength + 1);
            bytes = m_scratch.get();
        }
        else
        {
            large = std::make_unique<unsigned char[]>(length + 1);
            bytes = large.get();
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (!ReadFully(bytes, length))
        return false;
    std::u16string decoded;
    try
    {
        // Half the byte count is only a first guess. Plain ASCII needs a character for each byte,
        // so push_back may still allocate, and the decoding has to stay inside the try.
        decoded.reserve(length / 2 + 5);
        DecodeModifiedUtf8(bytes, length, decoded);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (decoded == u" ")
        decoded.clear();
    text.Str().swap(decoded);
    return true;
}

bool IStreamReader::ReadLine(CString& line)
{
    std::u16string& text = line.Str();
    text.clear();
    unsigned char byte = 0;
    while (Read(&byte, 1) == 1)
    {
        // A blank line answers true with an empty text, which tells it apart from the end of the
        // stream, where an empty text answers false.
        if (byte == '\n')
            return true;
        if (byte == '\r')
            continue;
        if (text.size() >= kMaxLineLength)
            return false;
        text.push_back(byte);
    }
    return !text.empty();
}

bool IStreamReader::ReadLineA(std::string& line, const std::string& terminator)
{
    line.clear();
    unsigned char byte = 0;
    while (Read(&byte, 1) == 1)
    {
        if (line.size() >= kMaxLineLength)
            return false;
        line.push_back(static_cast<char>(byte));
        if (line.size() > terminator.size() && line.ends_with(terminator))
        {
            // With the terminator "\r\n", the bytes "OK\r\n" are cut after the "K". Two
            // terminators in a row hold no other byte, so the search finds nothing and the line
            // comes back empty with true.
            const size_t keep = line.find_last_not_of(terminator);
            line.erase(keep == std::string::npos ? 0 : keep + 1);
            return true;
        }
    }
    return !line.empty();
}

bool ReadNameValuePairs(IStreamReader& reader, NameValueList& list)
{
    CString name;
    CString value;
    // Add runs only when both reads succeed, so a name whose value is cut off is dropped.
    while (reader.ReadUTF(name) && reader.ReadUTF(value))
        list.Add(name, value);
    return true;
}

std::unique_ptr<unsigned char[]> ReadStreamToEnd(IStreamReader& reader, int& count)
{
    count = 0;
    MBinData all;
    unsigned char piece[kStreamPiece];
    int emptyReads = 0;
    for (;;)
    {
        const int got = reader.Read(piece, kStreamPiece);
        if (got < 0 || got > kStreamPiece)
            break;
        emptyReads = got == 0 ? emptyReads + 1 : 0;
        if (emptyReads >= kMaxEmptyReads || !all.Append(piece, got))
            break;
    }
    if (all.GetSize() == 0)
        return nullptr;
    // MBinData cannot give its storage away, so the bytes are copied into an array the caller
    // owns. The count is set after this allocation, so a null answer comes with a count of 0.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[all.GetSize()]);
    if (!bytes)
        return nullptr;
    std::memcpy(bytes.get(), all.GetBuffer(), all.GetSize());
    count = all.GetSize();
    return bytes;
}
