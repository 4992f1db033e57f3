#pragma once

// The base of every reference-counted object. The creator holds the first reference; each further holder adds
// one and releases it when done. Objects are never deleted directly.

#include "platform/win/WinTypes.h"

namespace zentlib
{

class MRefData
{
public:
    MRefData();
    virtual ~MRefData();
    MRefData(const MRefData&) = delete;
    MRefData& operator=(const MRefData&) = delete;

    // The count after the increment; callable from any thread.
    virtual LONG AddRef();
    // The count after the decrement. The release whose own decrement reaches 0 (or less) deletes the object.
    virtual LONG Release();

private:
    LONG volatile m_refCount;
};

} // namespace zentlib
