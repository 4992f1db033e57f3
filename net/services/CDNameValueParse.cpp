/*
 * Turns a name/value item into pairs added to the caller's list. The head's type code is consumed
 * but not compared, so the caller has to know the item's form; a broken entry ends the loop while
 * the parse still succeeds.
 */
#include "net/services/CDNameValueParse.h"

#include "base/stream/IStreamReader.h"
#include "base/stream/NameValue.h"
#include "net/services/CDStreamFields.h"

namespace
{

// One entry; false when the list ends here.
bool ReadEntry(IStreamReader& reader, CString& name, CString& value)
{
    int type = 0;
    WORD sizes = 0;
    int size = 0;
    if (!ReadType(reader, type) || !reader.ReadShort(sizes) || (sizes != 2 && sizes != 3))
        return false;
    // Both sizes go into one variable: they are read only to move the stream on to the texts.
    if (!reader.ReadInt(size) || !reader.ReadInt(size))
        return false;
    if (sizes == 3)
    {
        CString skipped;
        if (!reader.ReadInt(size) || !ReadTypedString(reader, skipped))
            return false;
    }
    return ReadTypedString(reader, name) && ReadTypedString(reader, value);
}

} // namespace

bool CDNameValueParse(IStreamReader& reader, NameValueList& list)
{
    int type = 0;
    int count = 0;
    if (!ReadType(reader, type) || !ReadSizes(reader, count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        CString name;
        CString value;
        if (!ReadEntry(reader, name, value))
            break;
        list.Add(name, value);
    }
    return true;
}
