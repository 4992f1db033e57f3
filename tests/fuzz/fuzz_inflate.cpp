// The gzip inflater over hostile bytes. When the first byte is odd a valid gzip header goes before the rest,
// so that most inputs reach the DEFLATE decoder; its other bits choose the size of the reads.
#include "base/stream/MBufReader.h"
#include "net/http/UnZip.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    static const unsigned char header[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    std::vector<unsigned char> input;
    if (data[0] & 1)
        input.assign(header, header + sizeof header);
    input.insert(input.end(), data + 1, data + size);
    MBufReader source(static_cast<int>(input.size()));
    if (!input.empty())
        std::memcpy(source.GetData(), input.data(), input.size());
    UnZip inflater(source);
    inflater.SetLimit(static_cast<int>(input.size()));
    const int readSize = (data[0] & 2) ? 1 + data[0] / 4 : 65536;
    std::vector<unsigned char> buffer(readSize);
    long long total = 0;
    for (int count = 0; (count = inflater.Read(buffer.data(), 0, readSize)) > 0;)
    {
        if (count > readSize)
            __builtin_trap();
        total += count;
        if (total > (64 << 20))
            break; // a bomb of many MB proves nothing more
    }
    return 0;
}
