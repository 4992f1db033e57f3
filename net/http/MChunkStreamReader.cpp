#include "net/http/MChunkStreamReader.h"

#include "base/text/CharClasses.h"

#include <algorithm>
#include <string>

namespace
{

constexpr int kMaxSizeLines = 2;
constexpr size_t kMaxSizeDigits = 8;

// The value of the line's leading hexadecimal digits; a chunk extension or the CR ends them.
int ChunkSize(const std::string& line)
{
    // NOTE: blanks before the digits are passed over, so a chunk whose data ends in a bare LF keeps its
    // framing.
    const size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return 0;
    WCHAR digits[kMaxSizeDigits + 2] = {};
    size_t count = 0;
    for (size_t i = start; i < line.size() && count <= kMaxSizeDigits; ++i)
    {
        if (HexDigitValue(static_cast<unsigned char>(line[i])) < 0)
            break;
        digits[count++] = static_cast<unsigned char>(line[i]);
    }
    // NOTE: more than eight digits (a size past 2^32) is broken framing, never a wrapped small size.
    if (count > kMaxSizeDigits)
        return -1;
    return ParseHex(digits, static_cast<int>(count));
}

// RFC 7230 4.1: last-chunk = 1*("0") [ chunk-ext ] CRLF.
bool IsLastChunk(const std::string& line)
{
    // NOTE: "00" and a last chunk with an extension end the body too, rather than letting the next line (a
    // trailer such as "ETag: ...") be read as a chunk size.
    const size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || line[start] != '0')
        return false;
    const size_t end = line.find_first_not_of('0', start);
    return end == std::string::npos || HexDigitValue(static_cast<unsigned char>(line[end])) < 0;
}

} // namespace

MChunkStreamReader::MChunkStreamReader(IStreamReader& source) : m_source(source) {}

MChunkStreamReader::~MChunkStreamReader() = default;

bool MChunkStreamReader::StartChunk()
{
    std::string line;
    for (int i = 0; i < kMaxSizeLines; ++i)
    {
        if (!m_source.ReadLineA(line, "\n"))
            break;
        if (IsLastChunk(line))
            return false;
        const int size = ChunkSize(line);
        if (size < 0)
            break;
        if (size > 0)
        {
            m_remaining = size;
            return true;
        }
    }
    m_broken = true;
    return false;
}

int MChunkStreamReader::Read(unsigned char* buffer, int n)
{
    if (n < 1)
        return 0;
    int total = 0;
    while (total < n)
    {
        if (m_remaining == 0)
        {
            if (m_finished || !StartChunk())
            {
                m_finished = true;
                break;
            }
        }
        const int ask = std::min(n - total, m_remaining);
        const int count = m_source.Read(buffer + total, ask);
        if (count <= 0 || count > ask)
        {
            // NOTE: a source that ends inside a chunk ends the body; the framing is not guessed at.
            m_finished = true;
            m_broken = true;
            break;
        }
        // NOTE: the chunk shrinks by the bytes that arrived, not by those asked for.
        m_remaining -= count;
        total += count;
        if (count < ask)
            break;
    }
    return total > 0 ? total : -1;
}
