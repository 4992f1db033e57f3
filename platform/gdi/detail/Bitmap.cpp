/*
 * Makes bitmaps whose pixels live in a vector and describes those pixels as a surface. Both
 * factories check the size first, then construct, and turn a failed allocation into nullptr with
 * the last error set. Both constructors end in Frame, which points the surface into the storage,
 * so the vector must not be resized afterwards.
 */
#include "platform/gdi/detail/Bitmap.h"

#include "platform/gdi/detail/DrawnTexts.h"

#include "platform/kernel/LastError.h"

#include <new>

namespace tovix::gdi
{

namespace
{

constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

} // namespace

namespace
{

// false, with the last error, for a size no bitmap may have.
bool Fits(int width, int height)
{
    if (width < 1 || height < 1)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The sides are limited as well as the product: 8192 x 8192 is exactly 67108864 pixels and
    // passes, while 16384 x 8192 has allowed sides but too many pixels. The product is taken in 64
    // bits so that it cannot overflow.
    if (width > kMaxSide || height > kMaxSide || static_cast<long long>(width) * height > kMaxPixels)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<Bitmap> Bitmap::Make(int width, int height, Rows rows, Access access, bool stock)
{
    if (!Fits(width, height))
        return nullptr;
    try
    {
        return std::make_shared<Bitmap>(width, height, rows, access, stock);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

std::shared_ptr<Bitmap> Bitmap::Adopt(std::vector<std::uint32_t> storage, int width, int height)
{
    if (!Fits(width, height))
        return nullptr;
    // The surface trusts width and height for its rows, so a vector of any other length is
    // refused. Having been passed by value, it is destroyed on this path.
    if (storage.size() != static_cast<std::size_t>(width) * height)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try
    {
        return std::make_shared<Bitmap>(std::move(storage), width, height);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

Bitmap::Bitmap(int width, int height, Rows rows, Access access, bool stock)
    : GdiObject(kKind, stock), m_storage(static_cast<std::size_t>(width) * height, 0), m_access(access)
{
    Frame(width, height, rows);
}

Bitmap::Bitmap(std::vector<std::uint32_t> storage, int width, int height)
    : GdiObject(kKind, false), m_storage(std::move(storage)), m_access(Access::DibSection)
{
    Frame(width, height, Rows::TopDown);
}

void Bitmap::Frame(int width, int height, Rows rows)
{
    m_surface.width = width;
    m_surface.height = height;
    m_surface.stride = width;
    m_surface.pixels = m_storage.data();
    // The surface starts at the last stored row and steps backwards. For 4 x 3 pixels row 0 begins
    // at word 8 and the stride is -4, which puts row 2 at word 0.
    if (rows == Rows::BottomUp)
    {
        m_surface.pixels = m_storage.data() + static_cast<std::size_t>(height - 1) * width;
        m_surface.stride = -width;
    }
    // Texts are remembered by pixel address, and the allocator may hand out the address of a
    // bitmap that is gone; without this the new bitmap would inherit its texts.
    ForgetSurfaceTexts(m_surface);
}

} // namespace tovix::gdi
