#include "net/http/MTCPBufConnection.h"

#include "base/stream/MBinData.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

constexpr int kReadBudget = 120000;

// A chunk that holds less than half of what it can, moved into one of its size, so that memory follows the
// bytes received; null when there is no memory.
MBufReader* Fitted(MBufReader* chunk)
{
    if (chunk->Size() * 2 >= chunk->Capacity())
        return chunk;
    auto* fitted = new (std::nothrow) MBufReader(chunk->Size());
    if (fitted && fitted->GetData())
        std::memcpy(fitted->GetData(), chunk->GetData(), static_cast<size_t>(chunk->Size()));
    delete chunk;
    if (fitted && !fitted->GetData())
    {
        delete fitted;
        return nullptr;
    }
    return fitted;
}

} // namespace

MTCPBufConnection::MTCPBufConnection() = default;

MTCPBufConnection::~MTCPBufConnection()
{
    MTCPSocket::Close();
    StopProducer();
    WaitForExit();
}

bool MTCPBufConnection::StartReader()
{
    return Start();
}

void MTCPBufConnection::SetAnswerSize(long long bytes)
{
    m_sizeKnown = true;
    m_receiveLimit = bytes;
    SetLimit(bytes);
    if (TotalSize() >= bytes)
        SetFinished();
}

bool MTCPBufConnection::WasCut() const
{
    return m_cut.load();
}

int MTCPBufConnection::Read(unsigned char* buffer, int n)
{
    return MPipo::Read(buffer, n, kReadBudget);
}

bool MTCPBufConnection::ReadAll(MBinData& target)
{
    if (!KeepsAll())
        return false;
    bool appended = true;
    ForEachChunk([&](MBufReader& chunk)
                 { appended = appended && target.Append(chunk.GetData(), chunk.Size()); });
    return appended;
}

void MTCPBufConnection::Close()
{
    MTCPSocket::Close();
}

void MTCPBufConnection::Run()
{
    // NOTE: the first receive starts at once: it waits for the bytes itself, so a pause before it would only
    // delay the head.
    int ask = kFirstChunk;
    for (;;)
    {
        const long long room = m_receiveLimit.load() - TotalSize();
        if (room <= 0)
        {
            m_cut = !m_sizeKnown.load();
            break;
        }
        const int size = static_cast<int>(std::min<long long>(ask, room));
        MBufReader* chunk = TakeSpare(size);
        if (!chunk)
            chunk = new (std::nothrow) MBufReader(size);
        if (!chunk || chunk->Size() != size)
        {
            delete chunk;
            break;
        }
        const int got = Recv(chunk->GetData(), size);
        if (got <= 0)
        {
            delete chunk;
            break;
        }
        chunk->SetSize(got);
        chunk = Fitted(chunk);
        if (!chunk || !PushChunk(chunk))
        {
            delete chunk;
            break;
        }
        ask = got == size ? std::clamp(size * 2, kLaterChunk, kLargestChunk) : kLaterChunk;
    }
    SetFinished();
    MTCPSocket::Close();
}
