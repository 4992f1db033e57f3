#include "platform/imaging/ImageLoader.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/imaging/detail/PictureFile.h"

#include <cstring>

namespace
{

// The decoded picture as a 32-bpp top-down DIB section.
HBITMAP ToBitmap(const tovix::imaging::DecodedImage& image)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        out[i] = image.pixels[i] & 0x00FFFFFF;
    return bitmap;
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
