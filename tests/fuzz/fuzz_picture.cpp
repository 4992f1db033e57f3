// The shell image loader's decoders over hostile bytes: PNG, JPEG and BMP as the first bytes tell them apart.
#include "platform/imaging/detail/PictureFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tovix::imaging::DecodedImage image;
    const tovix::imaging::DecodeResult result = tovix::imaging::DecodePicture(data, size, image);
    const bool decoded =
        result == tovix::imaging::DecodeResult::Complete || result == tovix::imaging::DecodeResult::Partial;
    if (decoded && image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        __builtin_trap();
    return 0;
}
