// The JPEG size reader over hostile bytes: it must stay inside the data and answer 16-bit sizes. When the
// first byte is odd a JPEG start goes before the rest, so that most inputs reach the segment walk.
#include "render/gfx/JpegSize.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    const std::size_t start = (data[0] & 1) ? 2 : 0;
    const std::size_t length = start + size - 1;
    // Exactly as long as the input, so that the sanitizer catches a read past its end.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[length > 0 ? length : 1]);
    if (start)
    {
        bytes[0] = 0xFF;
        bytes[1] = 0xD8;
    }
    std::memcpy(bytes.get() + start, data + 1, size - 1);
    IsJpegData(bytes.get(), static_cast<int>(length));
    int width = -1;
    int height = -1;
    if (ParseJpegSize(bytes.get(), static_cast<int>(length), &width, &height) &&
        (width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF))
        __builtin_trap();
    return 0;
}
