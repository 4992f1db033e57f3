/*
 * Keeps byte buffers by name under one lock; CopyTo runs with the lock held, so a drop or
 * replacement cannot free a buffer in mid-copy.
 */
#include "net/services/MCacheBufMap.h"

#include "base/stream/MBufInputStream.h"

MCacheBufMap::MCacheBufMap() = default;
MCacheBufMap::~MCacheBufMap() = default;

bool MCacheBufMap::CopyBuffer(const CString& name, Ibuf& target) const
{
    MLockGuard guard(&m_mapLock);
    const auto found = m_buffers.find(name);
    return found != m_buffers.end() && found->second->CopyTo(target);
}

void MCacheBufMap::PutBuffer(const CString& name, const unsigned char* bytes, int length)
{
    auto buffer = std::make_unique<MBufInputStream>();
    // Refused bytes leave an older entry under the name untouched.
    if (!buffer->SetData(bytes, length))
        return;
    MLockGuard guard(&m_mapLock);
    m_buffers[name] = std::move(buffer);
}

void MCacheBufMap::DropBuffer(const CString& name)
{
    MLockGuard guard(&m_mapLock);
    m_buffers.erase(name);
}
