/*
 * Replays the bytes already taken from a stream's start, then reads on from the source, so a
 * consumer sees the whole body.
 */
#include "pageload/road/SniffedBodyReader.h"

#include <algorithm>
#include <cstring>

SniffedBodyReader::SniffedBodyReader(std::unique_ptr<IStreamReader> source, const unsigned char* head,
                                     int headLength)
    : m_source(std::move(source))
{
    m_head.Append(head, headLength);
}

int SniffedBodyReader::Read(unsigned char* buffer, int n)
{
    if (m_closed)
        return -1;
    const int kept = m_head.GetSize() - m_headRead;
    if (kept <= 0 || n <= 0)
        return m_source->Read(buffer, n);
    // With 10 bytes kept, a read of 64 returns just 10; the next goes to the source.
    const int count = std::min(kept, n);
    std::memcpy(buffer, m_head.GetBuffer() + m_headRead, static_cast<size_t>(count));
    m_headRead += count;
    return count;
}

void SniffedBodyReader::Close()
{
    m_closed = true;
    m_source->Close();
}
