// The content-item records of proxy answers, read by MCDData.

#include "net/services/MCDData.h"

#include "base/stream/IStreamReader.h"
#include "net/services/CDStreamFields.h"

#include <algorithm>
#include <vector>

namespace
{

// NOTE: wrappers and skipped containers nest; a stream that nests deeper than any answer does is refused
// rather than followed down the stack.
constexpr int kMaxDepth = 16;

// Reads exactly length bytes (a hostile length costs nothing before its bytes have come).
bool ReadData(IStreamReader& reader, int length, std::vector<unsigned char>& data)
{
    constexpr int kPiece = 64 * 1024;
    data.clear();
    while (static_cast<int>(data.size()) < length)
    {
        const size_t start = data.size();
        // A length of 150000 asks for 65536, 65536 and 18928 bytes when each read is full, so
        // memory grows with what has arrived and not with the announced length.
        const int want = std::min(kPiece, length - static_cast<int>(start));
        data.resize(start + static_cast<size_t>(want));
        const int count = reader.Read(data.data() + start, want);
        if (count <= 0 || count > want)
            return false;
        // A short read shrinks the buffer to the bytes received, and the next pass goes on from
        // there.
        data.resize(start + static_cast<size_t>(count));
    }
    return true;
}

bool IsDeleteOrKeep(const CString& version)
{
    return version == MCDData::kDeleteVersion || version.CompareNoCase(MCDData::kKeepVersion) == 0;
}

} // namespace

bool MCDData::OnRecord(IStreamReader& reader, int type)
{
    return ReadRecord(reader, type, 0);
}

bool MCDData::ReadRecord(IStreamReader& reader, int type, int depth)
{
    // Depth 16 is still read and 17 is refused, which bounds the recursion through wrappers and
    // nested elements.
    if (depth > kMaxDepth)
        return false;
    switch (type)
    {
    case kItemRecord:
    case kItemRecordAlt:
        return ReadItem(reader, depth);
    case kUpdateList:
        return ReadUpdateList(reader, depth);
    case kWrapper:
    case kWrapperAlt:
    {
        // A wrapper has no sizes of its own: the next type code is that of the record inside.
        int inner = 0;
        return ReadType(reader, inner) && ReadRecord(reader, inner, depth + 1);
    }
    default:
        return SkipRecord(reader, depth);
    }
}

bool MCDData::ReadItem(IStreamReader& reader, int depth)
{
    int count = 0;
    int length = -1;
    // The last size is the data length. A record without sizes leaves it at -1 and is refused.
    if (!ReadSizes(reader, count, &length) || length < 0 || length > kMaxItemBytes)
        return false;
    CString name;
    CString version;
    std::vector<unsigned char> data;
    if (!ReadNameVersion(reader, name, version, depth) || !ReadData(reader, length, data))
        return false;
    // The name is checked only after the data was read, so a refused item still leaves the stream
    // at the next record.
    if (!IsValidItemName(name))
        return true;
    // Delete and keep orders bypass AcceptItem, so an override cannot turn them down.
    if (IsDeleteOrKeep(version) || AcceptItem(name, version, data.data(), length))
    {
        StoreItem(name, version, data.data(), length);
        OnItemStored(name, version);
    }
    // The name is dropped even when AcceptItem declined, or the item would be requested again with
    // the next update list.
    RemovePending(name);
    return true;
}

bool MCDData::ReadUpdateList(IStreamReader& reader, int depth)
{
    int count = 0;
    if (!ReadSizes(reader, count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        CString name;
        CString version;
        if (!ReadNameVersion(reader, name, version, depth))
            return false;
        // Each element takes effect at once; a later short one fails the record but does not undo
        // those before it.
        OnItemVersion(name, version);
    }
    return true;
}

bool MCDData::ReadNameVersion(IStreamReader& reader, CString& name, CString& version, int depth)
{
    name.Empty();
    version.Empty();
    int type = 0;
    if (!ReadType(reader, type))
        return false;
    // The nested record is handled in full while the name stays empty, which ReadItem and
    // OnItemVersion then pass over.
    if (type != kNameVersion)
        return ReadRecord(reader, type, depth + 1);
    int count = 0;
    return ReadSizes(reader, count) && ReadTypedString(reader, name) && ReadTypedString(reader, version);
}

bool MCDData::SkipRecord(IStreamReader& reader, int depth)
{
    if (depth > kMaxDepth)
        return false;
    int type = 0;
    if (!ReadType(reader, type))
        return false;
    // The range of the type code tells how long the value is: type 500 drops one byte, 1500 two
    // and 2500 four.
    if (type < 1000)
        return DropBytes(reader, 1);
    if (type < 2000)
        return DropBytes(reader, 2);
    if (type < 3000)
        return DropBytes(reader, 4);
    if (type < 4000)
    {
        CString text;
        return reader.ReadUTF(text);
    }
    if (type < 5000)
    {
        WORD length = 0;
        return reader.ReadShort(length) && DropBytes(reader, length);
    }
    // A container's count gives both its sizes and the records inside, each skipped in turn. Types
    // from 5000 to 9999 and from 30000 up match no branch and end after their type code.
    if (type >= 10000 && type < 30000)
    {
        int count = 0;
        if (!ReadSizes(reader, count))
            return false;
        for (int i = 0; i < count; ++i)
        {
            if (!SkipRecord(reader, depth + 1))
                return false;
        }
    }
    return true;
}
