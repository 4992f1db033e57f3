// The big-endian field readers and the line readers on hostile bytes: each byte of the input that is read as
// an operation picks the next reader to run on the bytes after it.
#include "base/stream/IStreamReader.h"
#include "base/stream/MBinData.h"
#include "base/stream/MBufReader.h"
#include "base/stream/MbufStreamReader.h"
#include "base/stream/NameValue.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{

void RunReaders(IStreamReader& reader)
{
    BYTE operation = 0;
    while (reader.ReadByte(operation))
    {
        BYTE byteValue = 0;
        WORD shortValue = 0;
        int intValue = 0;
        MBinData blob;
        CString text;
        std::string line;
        NameValueList list;
        switch (operation % 10)
        {
        case 0:
            reader.ReadByte(byteValue);
            break;
        case 1:
            reader.ReadShort(shortValue);
            break;
        case 2:
            reader.ReadInt(intValue);
            break;
        case 3:
            reader.ReadBlob(blob);
            break;
        case 4:
            reader.ReadUTF(text);
            break;
        case 5:
            reader.ReadLine(text);
            break;
        case 6:
            reader.ReadLineA(line, "\n");
            break;
        case 7:
            reader.ReadLineA(line, "\r\n");
            break;
        case 8:
            reader.Skip(operation / 10); // forward only, so that every round takes a byte
            break;
        default:
            ReadNameValuePairs(reader, list);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    const int length = static_cast<int>(size - 1);
    // The first byte chooses a reader that answers 0 at its end or one that answers -1.
    if (data[0] & 1)
    {
        MBufReader reader(length);
        if (length > 0)
            std::memcpy(reader.GetData(), data + 1, length);
        RunReaders(reader);
    }
    else
    {
        MBinData bytes;
        bytes.SetData(data + 1, length);
        MbufStreamReader reader(bytes);
        RunReaders(reader);
    }
    return 0;
}
