// The GIF decoder over hostile bytes: the header, then every image the block walk reaches, twice round the
// loop that the trailer starts.
#include "render/gfx/MGifBase.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX)
        return 0;
    MGifBase decoder;
    if (!decoder.ParseHeader(data, static_cast<int>(size)))
        return 0;
    int rewinds = 0;
    for (int step = 0; step < 256 && rewinds < 2; ++step)
    {
        if (decoder.DecodeNextFrame())
        {
            const std::size_t bytes =
                static_cast<std::size_t>(decoder.GetFrameStride()) * decoder.GetFrameHeight();
            if (bytes > MGifBase::kMaxFrameBytes || decoder.GetFrameStride() < decoder.GetFrameWidth())
                __builtin_trap();
            volatile std::uint8_t sink = 0;
            for (std::size_t i = 0; i < bytes; i += 4096)
                sink = sink + decoder.GetFramePixels()[i];
        }
        else if (decoder.GetFrameIndex() == 0)
        {
            ++rewinds;
        }
    }
    return 0;
}
