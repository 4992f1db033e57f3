// The chunked-body reader over hostile bytes, read in pieces whose sizes the input's first byte chooses.
#include "base/stream/MBufReader.h"
#include "net/http/MChunkStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    const int length = static_cast<int>(size - 1);
    MBufReader source(length);
    if (length > 0)
        std::memcpy(source.GetData(), data + 1, length);
    MChunkStreamReader reader(source);
    unsigned char buffer[300];
    const int piece = 1 + data[0] % sizeof buffer;
    // Every successful read takes at least one byte of the source, so this ends.
    while (reader.Read(buffer, piece) > 0)
    {
    }
    return 0;
}
