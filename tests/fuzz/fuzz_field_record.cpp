// Field records from hostile bytes: no read may leave the data, and a failed read keeps the position.
#include "base/stream/MBytesReader.h"
#include "base/stream/NameValue.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Walks the data with one reader, choosing a read kind from the position and the misses so far. A
// good read moves on to the next field, while a miss tries another kind on the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    zentlib::MBytesReader reader(data, static_cast<int>(size));
    // The low bits of each field's position choose the kind read there.
    for (int misses = 0; misses < 8;)
    {
        const int before = reader.GetPosition();
        bool read = false;
        switch ((before + misses) % 7)
        {
        case 0:
        {
            const unsigned char* payload;
            int length;
            read = reader.ReadField(payload, length);
            // The payload is checked as a pointer into the reader's own buffer, at both ends. Both
            // variables are unset after a failed read, so `read` has to be tested first.
            if (read &&
                (payload < reader.GetBuffer() || payload + length > reader.GetBuffer() + reader.GetSize()))
                std::abort();
            break;
        }
        case 1:
        {
            int value;
            read = reader.ReadInt(value);
            break;
        }
        case 2:
        {
            long long value;
            read = reader.ReadInt64(value);
            break;
        }
        case 3:
        {
            CString text;
            read = reader.ReadString(text);
            break;
        }
        case 4:
        {
            std::string bytes;
            read = reader.ReadStringA(bytes);
            break;
        }
        case 5:
        {
            std::vector<unsigned char> zeros(8);
            zentlib::MBytesReader buffer(zeros.data(), 8);
            read = reader.ReadBuffer(buffer);
            break;
        }
        default:
        {
            NameValueList list;
            list.Deserialize(reader);
            // The position decides here, not the result of Deserialize: a list that fails after
            // taking some bytes still counts as read.
            read = reader.GetPosition() != before;
            break;
        }
        }
        if (reader.GetPosition() > reader.GetSize() || reader.GetPosition() < before)
            std::abort();
        if (!read)
        {
            if (reader.GetPosition() != before && (before + misses) % 7 != 6)
                std::abort();
            // Good reads do not reset the count, so eight misses in all end the loop. At position
            // 4 with no misses yet, misses in a row try kinds 4, 5, 6, 0 and so on.
            misses++;
        }
    }
    return 0;
}
