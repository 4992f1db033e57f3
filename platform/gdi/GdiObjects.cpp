/*
 * The creating calls check their arguments, build an object under a shared pointer and register it
 * through Handed to get a handle. A null pointer passes through that chain as a NULL handle, so a
 * step that fails needs no separate exit. Deleting ends only the registration; a DC that has the
 * object selected keeps it alive by its own reference. GetObjectW goes the other way and copies an
 * object's description out as a plain record.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/gdi/detail/Bitmap.h"
#include "platform/gdi/detail/DrawingTools.h"
#include "platform/gdi/detail/FontObject.h"
#include "platform/gdi/detail/StockObjects.h"

#include <cstring>

using tovix::gdi::Bitmap;
using tovix::gdi::Brush;
using tovix::gdi::Pen;

namespace
{

// Registers a new object and answers its handle as H; NULL (with the last error) when either failed.
template <class H, class T> H Handed(std::shared_ptr<T> object)
{
    if (!object)
        return nullptr;
    return static_cast<H>(tovix::gdi::RegisterObject(std::move(object)));
}

// Turns a failed allocation into a null pointer plus the last error, so that std::bad_alloc does
// not reach the caller of a drawing function. Other exceptions pass through.
template <class T, class... Args> std::shared_ptr<T> MakeObject(Args&&... args)
{
    try
    {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// Rows of a device-dependent bitmap are padded to 16 bits.
void FillFromDeviceBits(const tovix::gdi::Surface& target, UINT bitsPerPixel, const void* bits)
{
    const auto* bytes = static_cast<const BYTE*>(bits);
    if (bitsPerPixel == 32)
    {
        // Four bytes per pixel already make every row a multiple of 16 bits, so no padding is
        // skipped here. The cast widens the offset before it is multiplied.
        for (int y = 0; y < target.height; ++y)
            std::memcpy(target.Row(y), bytes + static_cast<std::size_t>(y) * target.width * 4,
                        static_cast<std::size_t>(target.width) * 4);
        return;
    }
    // Widths 1 to 16 take 2 bytes, 17 takes ((17 + 15) / 16) x 2 = 4.
    const std::size_t rowBytes = ((static_cast<std::size_t>(target.width) + 15) / 16) * 2;
    for (int y = 0; y < target.height; ++y)
    {
        const BYTE* row = bytes + y * rowBytes;
        // The highest bit of a byte is its leftmost pixel: x = 10 reads byte 1 with mask 0x80 >> 2
        // = 0x20.
        for (int x = 0; x < target.width; ++x)
            target.Row(y)[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0x000000;
    }
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return Handed<HBITMAP>(Bitmap::Make(width, height));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<Bitmap> bitmap = Bitmap::Make(width, height);
    // No length comes with `bits`, so the caller must supply `height` full rows, padding included.
    if (bitmap && bits)
        FillFromDeviceBits(bitmap->Pixels(), bitsPerPixel, bits);
    return Handed<HBITMAP>(std::move(bitmap));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared before any check, so the caller finds NULL there when the arguments are refused or
    // no bitmap can be made.
    if (bits)
        *bits = nullptr;
    // The lowest 32-bit height is refused because its negation below would not fit a LONG.
    if (!info || section || usage != DIB_RGB_COLORS || info->bmiHeader.biBitCount != 32 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biHeight == LONG{INT32_MIN})
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LONG height = info->bmiHeader.biHeight;
    // The sign of the height only picks the row order: -100 makes 100 rows top-down, 100 makes
    // them bottom-up.
    std::shared_ptr<Bitmap> bitmap =
        Bitmap::Make(info->bmiHeader.biWidth, height < 0 ? -height : height,
                     height < 0 ? Bitmap::Rows::TopDown : Bitmap::Rows::BottomUp, Bitmap::Access::DibSection);
    if (bitmap && bits)
        *bits = bitmap->DibBits();
    return Handed<HBITMAP>(std::move(bitmap));
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    return Handed<HPEN>(MakeObject<Pen>(style, width, colour & tovix::gdi::kRgbMask));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return Handed<HBRUSH>(MakeObject<Brush>(Brush::Style::Solid, colour & tovix::gdi::kRgbMask));
}

HBRUSH CreatePatternBrush(HBITMAP handle)
{
    // The shared pointer keeps the pixels in place while the brush is built from them, even if
    // another thread deletes the bitmap's handle meanwhile.
    auto bitmap = tovix::gdi::Lookup<Bitmap>(handle);
    if (!bitmap)
        return nullptr;
    return Handed<HBRUSH>(MakeObject<Brush>(bitmap->Pixels()));
}

HGDIOBJ GetStockObject(int index)
{
    // The range test has to come first, as it guards the array access. The table also has empty
    // slots for numbers within the range that name no stock object.
    if (index < 0 || index > DEFAULT_GUI_FONT || !tovix::gdi::Stock().byIndex[index])
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return tovix::gdi::Stock().byIndex[index]->Handle();
}

BOOL DeleteObject(HGDIOBJ handle)
{
    auto object = tovix::gdi::LookupObject(handle);
    // A DC has to go through DeleteDC, which tells memory DCs from those over the screen.
    if (!object || object->Kind() == tovix::gdi::ObjectKind::DeviceContext)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->IsStock())
        tovix::gdi::UnregisterObject(handle);
    return TRUE;
}

namespace
{

// A short buffer gets the first bytes of the record, cut at `size`. Sizes of 0 or less must be
// caught before the cast to std::size_t, where a negative one would become huge.
template <class Record> int CopyRecord(const Record& record, int size, LPVOID buffer)
{
    if (!buffer)
        return sizeof(Record);
    const int copied = std::min<int>(size, sizeof(Record));
    if (copied <= 0)
        return 0;
    std::memcpy(buffer, &record, static_cast<std::size_t>(copied));
    return copied;
}

} // namespace

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto object = tovix::gdi::LookupObject(handle);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (object->Kind() == tovix::gdi::ObjectKind::Bitmap)
    {
        auto& bitmap = static_cast<Bitmap&>(*object);
        const tovix::gdi::Surface& pixels = bitmap.Pixels();
        // Filled by position, so the values must follow the field order of BITMAP. Rows of 4-byte
        // pixels need no padding, which makes the row size exactly width x 4.
        const BITMAP record{0, pixels.width, pixels.height, pixels.width * 4, 1, 32, bitmap.DibBits()};
        return CopyRecord(record, size, buffer);
    }
    if (object->Kind() == tovix::gdi::ObjectKind::Font)
        return CopyRecord(static_cast<tovix::gdi::FontObject&>(*object).LogFont(), size, buffer);
    // Pens, brushes, regions and DCs end up here.
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}
