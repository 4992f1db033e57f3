/*
 * Reads a local server page from start to end: LoadFile finds the bytes, LoadLocalPage checks the
 * magic and the number, and ParseBody passes over the header before the inherited block loop
 * builds the page. Every read moves the stream on, so even values that are dropped must be read,
 * or the blocks would start at the wrong byte.
 */
#include "pageload/serverpage/MQZ6Parser.h"

#include "pageload/serverpage/PageDirectives.h"

#include "base/stream/IStreamReader.h"
#include "base/stream/MBufInputStream.h"
#include "net/http/MURL.h"
#include "net/services/MCDData.h"
#include "contracts/IRunTimeHub.h"
#include "net/http/MDataInputStream.h"

namespace
{
constexpr int kEndOfRecords = 0x80;
}

MQZ6Parser::MQZ6Parser(MTypeSet* typesetter, INotify* notifier, IQZTypesetListener* listener)
    : MQZTypeset(typesetter, listener)
{
    SetNotifier(notifier);
}

int MQZ6Parser::OnDirective(const CString& name, const CString& value)
{
    // Without a typesetter there is nothing to apply a directive to, so it counts as not taken.
    if (!GetTypesetter())
        return 0;
    return RunPageDirective(PageDirectiveRecord{GetTypesetter(), nullptr}, name, value);
}

bool MQZ6Parser::ReadHeaderPair(IStreamReader& stream, CString& name, CString& value)
{
    return stream.ReadUTF(name) && stream.ReadUTF(value);
}

bool MQZ6Parser::ReadStringRecord(IStreamReader& stream, int& type, CString& text, bool& ended)
{
    BYTE byte = 0;
    if (!stream.ReadByte(byte))
        return false;
    type = byte;
    // The end byte carries no text: 0x7F is still followed by one, 0x80 is not.
    ended = byte >= kEndOfRecords;
    return ended || stream.ReadUTF(text);
}

bool MQZ6Parser::ParseBody(MDataInputStream& stream, bool withStringRecords)
{
    int count = 0;
    if (!stream.ReadInt(count))
        return false;
    CString name;
    CString value;
    // A count of 0 or less reads no pairs and goes straight on.
    for (int index = 0; index < count; ++index)
        if (!ReadHeaderPair(stream, name, value))
            return false;
    if (withStringRecords)
    {
        int type = 0;
        bool ended = false;
        while (!ended)
            if (!ReadStringRecord(stream, type, value, ended))
                return false;
    }
    return ReadBlocks(stream) != 0;
}

bool MQZ6Parser::LoadLocalPage(IStreamReader& source)
{
    MDataInputStream stream(source);
    WORD magic = 0;
    int version = 0;
    if (!stream.ReadShort(magic) || magic != kLocalPageMagic || !stream.ReadInt(version) || version < 0)
        return false;
    // The answer is dropped: once the magic and the number are right the page counts as loaded,
    // with whatever was built before a break in the body.
    ParseBody(stream, false);
    return true;
}

bool MQZ6Parser::LoadFile(const CString& name)
{
    MBufInputStream data;
    CString path;
    if (FileUrlToPath(name, path))
    {
        if (!MCDData::ReadItemFile(path, data))
            return false;
    }
    else
    {
        MCDData* items = GetRunTimeContentItems();
        if (!items || !items->GetItemData(name, data))
            return false;
    }
    return LoadLocalPage(data);
}
