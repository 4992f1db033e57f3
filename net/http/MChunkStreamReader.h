#pragma once

#include "base/stream/IStreamReader.h"

// Undoes the chunked transfer coding (RFC 7230 4.1) of a source reader it does not own. Read answers -1 after
// the last chunk (whose trailer is not read) and when the framing breaks.
class MChunkStreamReader : public IStreamReader
{
public:
    explicit MChunkStreamReader(IStreamReader& source);
    ~MChunkStreamReader() override;

    int Read(unsigned char* buffer, int n) override;
    // True once the framing broke or the source ended before the last chunk: the body is not whole.
    bool IsBroken() const { return m_broken; }

private:
    // At a chunk boundary: up to two lines, the first with a size above 0 starting the next chunk; false
    // after the last chunk or when no size comes (broken then).
    bool StartChunk();

    int m_remaining = 0; // bytes left in the current chunk, 0 at a chunk boundary
    bool m_finished = false;
    bool m_broken = false;
    IStreamReader& m_source;
};
