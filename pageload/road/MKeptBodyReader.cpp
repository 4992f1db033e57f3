/*
 * Passes a body through while copying it, so that the same bytes can be used again later.
 * ReadToEnd must answer true before TakeKeptBytes gives anything. Close may come from another
 * thread; reading, draining and taking belong to one.
 */
#include "pageload/road/MKeptBodyReader.h"

#include "base/stream/MBinData.h"

namespace
{

constexpr int kDrainPiece = 16 * 1024;
// A reader that answers 0 this many times in a row has no more (a plain body may answer 0 once first).
constexpr int kEmptyReadsAtEnd = 3;

} // namespace

MKeptBodyReader::MKeptBodyReader(std::unique_ptr<IStreamReader> source, bool closeFromAnyThread)
    : m_source(std::move(source)), m_closeFromAnyThread(closeFromAnyThread),
      m_kept(std::make_unique<MBinData>())
{
}

MKeptBodyReader::~MKeptBodyReader() = default;

int MKeptBodyReader::Read(unsigned char* buffer, int n)
{
    if (m_closed)
        return -1;
    const int count = m_source->Read(buffer, n);
    if (count > 0 && !m_overflow)
    {
        if (m_kept->GetSize() + count > kMaxKeptBytes || !m_kept->Append(buffer, count))
        {
            // The copy is dropped for good while reading goes on; a partial one could pass for the
            // whole body.
            m_overflow = true;
            m_kept->Clear();
        }
    }
    return count;
}

void MKeptBodyReader::Close()
{
    m_closed = true;
    if (m_closeFromAnyThread)
        m_source->Close();
}

bool MKeptBodyReader::ReadToEnd()
{
    unsigned char piece[kDrainPiece];
    // Counts of 0, 500, 0, 0, 0 take empty through 1, 0, 1, 2, 3 and end the loop.
    for (int empty = 0; empty < kEmptyReadsAtEnd && !m_overflow;)
    {
        const int count = Read(piece, kDrainPiece);
        if (count < 0)
            break;
        empty = count == 0 ? empty + 1 : 0;
    }
    m_complete = !m_closed && !m_overflow;
    return m_complete;
}

std::unique_ptr<MBinData> MKeptBodyReader::TakeKeptBytes()
{
    // Moves the copy out, so no further Read may follow.
    return m_complete ? std::move(m_kept) : nullptr;
}
