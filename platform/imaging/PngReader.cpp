/*
 * Loads a PNG file from the host whole, decodes it with its alpha kept and moves the pixels to the
 * caller, whose picture stays unchanged on failure.
 */
#include "platform/imaging/PngReader.h"

#include "platform/imaging/detail/PngDecoder.h"

#include <fstream>
#include <iterator>

namespace tovix::imaging
{

bool ReadPng(const std::string& hostPath, HostPicture& picture)
{
    std::vector<std::uint8_t> bytes;
    try
    {
        std::ifstream file(hostPath, std::ios::binary);
        if (!file)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad())
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    DecodedImage image;
    // Partial is refused as well, since the pixels that were not reached would be 0 and spoil a
    // comparison.
    if (DecodePng(bytes.data(), bytes.size(), AlphaMode::Keep, image) != DecodeResult::Complete)
        return false;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels = std::move(image.pixels);
    return true;
}

} // namespace tovix::imaging
