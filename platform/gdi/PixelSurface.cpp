/*
 * Lets callers draw through a DC on a pixel array they supply, wrap a pixel vector as a bitmap,
 * and read pixels back from either. Creating and retargeting share one check of the pixel layout,
 * and both call ForgetSurfaceTexts on the target just set. Retargeting and releasing act only on
 * DCs that report being over pixels. Both readers go through CopyOut, which yields tightly packed
 * rows.
 */
#include "platform/gdi/detail/PixelSurface.h"

#include "platform/gdi/detail/Bitmap.h"
#include "platform/gdi/detail/DeviceContextObject.h"
#include "platform/gdi/detail/DrawnTexts.h"
#include "platform/kernel/LastError.h"

namespace tovix::gdi
{

namespace
{

// The stride counts pixels, not bytes, and may exceed the width when rows carry padding.
bool ValidPixels(const std::uint32_t* pixels, int width, int height, int stride)
{
    if (pixels && width > 0 && height > 0 && stride >= width)
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// Drops row padding: with width 3, height 2 and stride 4, the result has 6 pixels and row 1 starts
// at index 3.
void CopyOut(const Surface& surface, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    width = surface.width;
    height = surface.height;
    // Widening before the multiplication keeps the product out of int arithmetic.
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy(surface.Row(y), surface.Row(y) + width,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
}

} // namespace

HBITMAP CreateBitmapOverPixels(std::vector<std::uint32_t> pixels, int width, int height)
{
    std::shared_ptr<Bitmap> bitmap = Bitmap::Adopt(std::move(pixels), width, height);
    return bitmap ? static_cast<HBITMAP>(RegisterObject(std::move(bitmap))) : nullptr;
}

HDC CreateDCOverPixels(std::uint32_t* pixels, int width, int height, int strideInPixels)
{
    if (!ValidPixels(pixels, width, height, strideInPixels))
        return nullptr;
    try
    {
        auto dc = std::make_shared<DeviceContextObject>(Surface{pixels, width, height, strideInPixels});
        ForgetSurfaceTexts(dc->Target());
        return static_cast<HDC>(RegisterObject(std::move(dc)));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

bool RetargetDCOverPixels(HDC dc, std::uint32_t* pixels, int width, int height, int strideInPixels)
{
    auto context = Lookup<DeviceContextObject>(dc);
    // The checks run before anything changes, so a failed call leaves the DC on its former
    // surface.
    if (!context || !context->IsOverPixels() || !ValidPixels(pixels, width, height, strideInPixels))
        return false;
    context->Retarget(Surface{pixels, width, height, strideInPixels});
    ForgetSurfaceTexts(context->Target());
    return true;
}

void ReleaseDCOverPixels(HDC dc)
{
    auto context = Lookup<DeviceContextObject>(dc);
    // Other handles are ignored without an error.
    if (context && context->IsOverPixels())
        UnregisterObject(dc);
}

bool ReadPixels(HDC dc, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    auto context = Lookup<DeviceContextObject>(dc);
    // On failure the caller's vector and sizes keep their old contents.
    if (!context)
        return false;
    CopyOut(context->Target(), pixels, width, height);
    return true;
}

bool ReadBitmapPixels(HBITMAP bitmap, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    auto object = Lookup<Bitmap>(bitmap);
    if (!object)
        return false;
    CopyOut(object->Pixels(), pixels, width, height);
    return true;
}

} // namespace tovix::gdi
