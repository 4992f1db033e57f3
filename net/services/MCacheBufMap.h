#pragma once

#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>

class Ibuf;
class MBufInputStream;

// The in-memory copies of named items, by name. NOTE: readers on the UI and loading threads ask for copies
// while an exchange drops or replaces them, so the map has a lock of its own and hands out copies only.
class MCacheBufMap
{
public:
    MCacheBufMap();
    virtual ~MCacheBufMap();
    MCacheBufMap(const MCacheBufMap&) = delete;
    MCacheBufMap& operator=(const MCacheBufMap&) = delete;

protected:
    // The copy's bytes into target (SetData); false when there is none or the target refused them.
    bool CopyBuffer(const CString& name, Ibuf& target) const;
    // Keeps a copy of the bytes under the name, replacing an older one.
    void PutBuffer(const CString& name, const unsigned char* bytes, int length);
    void DropBuffer(const CString& name);

private:
    mutable zentlib::MLock m_mapLock;
    std::map<CString, std::unique_ptr<MBufInputStream>> m_buffers;
};
