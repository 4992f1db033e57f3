/*
 * Tells GIF data from everything else by its first six bytes and builds the matching image object
 * over encoded bytes. The images own their bytes, so buffers and built-in records are copied first
 * and the copy is moved along. A failed allocation travels up as a null image.
 */
#include "render/gfx/ImageFactory.h"

#include "render/gfx/MImageObject2003Ex.h"

#include "base/stream/Ibuf.h"
#include "base/stream/MRsBuf.h"

#include <cstring>
#include <new>

bool IsGifData(const unsigned char* bytes, int length)
{
    if (!bytes || length < 6)
        return false;
    return std::memcmp(bytes, "GIF89a", 6) == 0 || std::memcmp(bytes, "GIF87a", 6) == 0;
}

std::unique_ptr<IImageObject> CreateImageObject(std::unique_ptr<unsigned char[]> bytes, int length)
{
    if (IsGifData(bytes.get(), length))
        return CreateGifImageObject(std::move(bytes), length);
    return std::unique_ptr<IImageObject>(new (std::nothrow) MImageObject2003Ex(std::move(bytes), length));
}

std::unique_ptr<IImageObject> CreateImageFromBuffer(const Ibuf& buffer)
{
    const int length = buffer.GetSize();
    // Also refuses a negative size, which must not reach the array allocation.
    if (length < 1 || !buffer.GetBuffer())
        return nullptr;
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[length]);
    if (!copy)
        return nullptr;
    std::memcpy(copy.get(), buffer.GetBuffer(), length);
    return CreateImageObject(std::move(copy), length);
}

std::unique_ptr<IImageObject> CreateImageFromEntry(const MRsBuf& entry, int percent)
{
    std::unique_ptr<unsigned char[]> copy = entry.CopyData();
    if (!copy)
        return nullptr;
    // The test runs before either branch moves the copy away.
    std::unique_ptr<IImageObject> image =
        IsGifData(copy.get(), entry.m_length)
            ? CreateGifImageObject(std::move(copy), entry.m_length)
            : std::unique_ptr<IImageObject>(new (std::nothrow)
                                                MImageObject2003Ex(std::move(copy), entry.m_length, true));
    if (!image)
        return nullptr;
    image->SetScale(percent);
    // A record's -1 becomes 0xFFFFFFFF in this cast, which is kNoTransparentColor.
    image->SetTransparentColor(static_cast<COLORREF>(entry.m_transparentColor));
    return image;
}
