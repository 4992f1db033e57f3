/*
 * Decodes the small building blocks of content-item records; the list and record parsers chain
 * these calls and stop at the first false. A failed read leaves the stream where it broke off,
 * with no way back to the field's start.
 */
#include "net/services/CDStreamFields.h"

#include "base/stream/IStreamReader.h"
#include "base/stream/MBinData.h"

#include <algorithm>

bool ReadType(IStreamReader& reader, int& type)
{
    WORD value = 0;
    if (!reader.ReadShort(value))
        return false;
    type = value;
    return true;
}

bool ReadSizes(IStreamReader& reader, int& count, int* lastSize)
{
    WORD value = 0;
    if (!reader.ReadShort(value))
        return false;
    // The cast restores the sign: 0xFFFF becomes -1 and is refused below, while 0x7FFF stays
    // 32767.
    count = static_cast<short>(value);
    if (count < 0)
        return false;
    int size = -1;
    for (int i = 0; i < count; ++i)
    {
        if (!reader.ReadInt(size))
            return false;
    }
    if (lastSize)
        *lastSize = size;
    return true;
}

bool ReadTypedString(IStreamReader& reader, CString& text)
{
    int type = 0;
    return ReadType(reader, type) && reader.ReadUTF(text);
}

bool ReadTypedBlob(IStreamReader& reader, MBinData& blob)
{
    int type = 0;
    return ReadType(reader, type) && reader.ReadBlob(blob);
}

bool ReadListHead(IStreamReader& reader, int type, int& count)
{
    int found = 0;
    return ReadType(reader, found) && found == type && ReadSizes(reader, count);
}

bool ReadEntryHead(IStreamReader& reader)
{
    int type = 0;
    int count = 0;
    return ReadType(reader, type) && ReadSizes(reader, count);
}

bool DropBytes(IStreamReader& reader, int n)
{
    unsigned char scratch[4096];
    while (n > 0)
    {
        // Read may deliver less than asked, so only what came is subtracted; 5000 bytes take at
        // least two passes, 4096 and 904.
        const int count = reader.Read(scratch, std::min(n, static_cast<int>(sizeof scratch)));
        if (count <= 0)
            return false;
        n -= count;
    }
    return true;
}
