#pragma once

// The fields that content-item records and their data are made of, on the big-endian server stream: 16-bit
// type codes, 16-bit counts followed by as many 32-bit sizes, and typed texts and blobs.

#include "platform/mfc/CString.h"

#include <vector>

class IStreamReader;
class MBinData;

// A 16-bit type code (0 to 65535).
bool ReadType(IStreamReader& reader, int& type);
// A signed 16-bit count n, then n 32-bit sizes; lastSize (when given) gets the last of them, or -1 when there
// are none. False when short or when n is negative.
bool ReadSizes(IStreamReader& reader, int& count, int* lastSize = nullptr);
// A type code, then a text (16-bit byte count and modified UTF-8).
bool ReadTypedString(IStreamReader& reader, CString& text);
// A type code, then a blob (32-bit length, at most 0x100000 bytes).
bool ReadTypedBlob(IStreamReader& reader, MBinData& blob);
// The head that link and advertisement lists share: a type code, which must be `type`, then the entry count
// and its sizes.
bool ReadListHead(IStreamReader& reader, int type, int& count);
// A list entry's own head: a type code and its sizes.
bool ReadEntryHead(IStreamReader& reader);

// A list of the link or advertisement form: the head, then per entry its head and the fields readFields
// reads. False when the type is another or the head is short; a short entry ends the list, the entries before
// it stay.
template <class Entry, class ReadFields>
bool ReadEntryList(IStreamReader& reader, int type, std::vector<Entry>& entries, ReadFields readFields)
{
    entries.clear();
    int count = 0;
    if (!ReadListHead(reader, type, count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        Entry entry;
        if (!ReadEntryHead(reader) || !readFields(reader, entry))
            break;
        entries.push_back(entry);
    }
    return true;
}
// Reads and drops n bytes; false when the stream ends first.
bool DropBytes(IStreamReader& reader, int n);
