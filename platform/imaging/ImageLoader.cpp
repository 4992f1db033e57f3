#include "platform/imaging/ImageLoader.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/detail/PictureFile.h"

#include <algorithm>
#include <utility>

namespace
{

// The decoded picture as a 32-bpp top-down DIB section over its own pixels, without their alpha.
HBITMAP ToBitmap(tovix::imaging::DecodedImage& image)
{
    // rows a broken file never gave stay black, as in a new DIB section
    image.pixels.resize(static_cast<std::size_t>(std::max(image.width, 0)) * std::max(image.height, 0));
    for (std::uint32_t& pixel : image.pixels)
        pixel &= 0x00FFFFFF;
    return tovix::gdi::CreateBitmapOverPixels(std::move(image.pixels), image.width, image.height);
}

} // namespace

HBITMAP SHLoadImageFile(LPCTSTR fileName)
{
    tovix::imaging::DecodedImage image;
    return tovix::imaging::LoadPicture(fileName, image) ? ToBitmap(image) : nullptr;
}

HBITMAP tovix::imaging::LoadImageBytes(const std::uint8_t* bytes, std::size_t length)
{
    DecodedImage image;
    return TakePicture(bytes, length, image) ? ToBitmap(image) : nullptr;
}
