#pragma once

// The program's key-value store: named binary values of any size. The string and buffer operations are built
// once here on ReadWhole and Write.

#include "base/stream/Ibuf.h"
#include "platform/mfc/CString.h"

#include <vector>

class IDB
{
public:
    virtual ~IDB() = default;

    // True when the store's registry key is open.
    virtual bool Open(const WCHAR* path) = 0;
    // Size in bytes of the stored value, or -1 when there is none.
    virtual int GetSize(const WCHAR* name) = 0;
    // size when the whole value (which must be exactly size bytes) was read into the buffer, otherwise -1.
    virtual int Read(const WCHAR* name, unsigned char* buffer, int size) = 0;
    // True when stored; false for a negative size or null bytes.
    virtual bool Write(const WCHAR* name, const unsigned char* bytes, int size) = 0;
    // True when the value existed and was deleted.
    virtual bool Delete(const WCHAR* name) = 0;
    // Deletes every value of the store; false when one could not be deleted.
    virtual bool Clear() = 0;

    // NOTE: the size and the bytes are read as one step, so that a value another process rewrites meanwhile
    // is read whole, old or new, never refused for a size that changed in between. This default is GetSize
    // then Read. false when the value is missing, larger than kMaxValueSize or cannot be read.
    virtual bool ReadWhole(const WCHAR* name, std::vector<unsigned char>& bytes);

    // The value as UTF-16LE code units (size / 2 of them); an empty value gives an empty text and true.
    virtual bool ReadString(const WCHAR* name, CString& out);
    // The text's UTF-16LE code units without terminator.
    virtual bool WriteString(const WCHAR* name, const CString& text);
    // The buffer's bytes; an empty buffer stores a value of size 0.
    virtual bool WriteBuffer(const WCHAR* name, const Ibuf& buffer);
    // Hands the whole value to the buffer's SetData; false for a missing or empty value, a failed read (the
    // buffer is then left as it was) or a buffer that refuses the bytes.
    virtual bool ReadBuffer(const WCHAR* name, Ibuf& buffer);

    // No value is larger: a larger size read from the store is damage, refused before anything is allocated.
    static constexpr int kMaxValueSize = 16 * 1024 * 1024;
};
