/*
 * Blends pixels onto white and gives a decoded picture its pixel buffer under a size cap.
 */
#include "platform/imaging/detail/DecodedImage.h"

#include "platform/imaging/ImageLoader.h"

#include <new>

namespace tovix::imaging
{

std::uint32_t FlattenOnWhite(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0xFF)
        return pixel;
    std::uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const std::uint32_t channel = (pixel >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value: black at alpha 0x80 gives (0 + 255 * 127 + 127)
        // / 255 = 127.
        out |= ((channel * alpha + 0xFF * (0xFF - alpha) + 127) / 0xFF) << shift;
    }
    return out;
}

DecodeResult AllocatePixels(DecodedImage& image, int width, int height, std::uint32_t fill)
{
    if (width <= 0 || height <= 0)
        return DecodeResult::Invalid;
    // Multiplied in 64 bits, since the product of two valid sides can overflow an int.
    if (static_cast<std::int64_t>(width) * height > kMaxDecodedPixels)
        return DecodeResult::TooLarge;
    try
    {
        image.pixels.assign(static_cast<std::size_t>(width) * height, fill);
    }
    catch (const std::bad_alloc&)
    {
        return DecodeResult::TooLarge;
    }
    image.width = width;
    image.height = height;
    return DecodeResult::Complete;
}

} // namespace tovix::imaging
