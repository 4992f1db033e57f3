#include "net/http/MDataInputStream.h"

#include "net/http/UnZip.h"

#include <algorithm>
#include <new>

namespace
{
constexpr int kSkipPiece = 4096;
}

MDataInputStream::MDataInputStream(IStreamReader& source) : m_source(source) {}

MDataInputStream::~MDataInputStream() = default;

int MDataInputStream::Read(unsigned char* buffer, int n)
{
    if (n < 1)
        return 0;
    if (!m_inflater)
    {
        const int count = m_source.Read(buffer, n);
        // NOTE: counts the bytes received, not those asked for, so progress never runs ahead of the data.
        if (count > 0)
            m_plainCount += count;
        return count;
    }
    if (m_outputLeft >= 0)
        n = static_cast<int>(std::min<long long>(n, m_outputLeft));
    int produced = 0;
    while (produced < n)
    {
        const int count = m_inflater->Read(buffer, produced, n - produced);
        if (count <= 0)
            break;
        produced += count;
    }
    if (m_outputLeft >= 0)
        m_outputLeft -= produced;
    if (m_outputLeft == 0 && !m_outputProbed)
    {
        // One byte more tells a body of exactly the limit from a larger one.
        m_outputProbed = true;
        unsigned char probe = 0;
        m_outputCut = m_inflater->Read(&probe, 0, 1) > 0;
    }
    return produced;
}

void MDataInputStream::SetOutputLimit(long long bytes)
{
    m_outputLeft = std::max(bytes, 0LL);
}

MDataInputStream::End MDataInputStream::GetEnd() const
{
    if (m_outputCut)
        return End::Cut;
    if (!m_inflater || m_inflater->IsComplete())
        return End::Whole;
    return m_inputLimit > 0 && m_inflater->GetTaken() >= m_inputLimit ? End::Cut : End::Broken;
}

bool MDataInputStream::Skip(int n)
{
    // NOTE: skips through a small fixed buffer rather than one of n bytes, whatever n the data asks for.
    unsigned char piece[kSkipPiece];
    while (n > 0)
    {
        const int count = Read(piece, std::min(n, kSkipPiece));
        if (count <= 0)
            break;
        n -= count;
    }
    return true;
}

bool MDataInputStream::SetGzip(bool on)
{
    if (!on)
    {
        m_inflater.reset();
        return true;
    }
    m_inflater.reset(new (std::nothrow) UnZip(m_source));
    return m_inflater != nullptr;
}

void MDataInputStream::SetLimit(int limit)
{
    if (!m_inflater)
        return;
    m_inflater->SetLimit(limit);
    m_inputLimit = limit;
}

int MDataInputStream::GetConsumed() const
{
    return (m_inflater ? m_inflater->GetTaken() : 0) + m_plainCount;
}
