/*
 * Fills, copies, stretches, colour-keys and blends pixels on device contexts. The source handle
 * becomes a Source, a surface plus the origin to add to its coordinates; PatBlt, BitBlt,
 * StretchBlt and StretchDIBits then meet in Blit, which chooses a pattern fill, a row copy or a
 * per-pixel mapping from the raster operation's code. StretchDIBits first converts the rows it
 * needs to 32-bit pixels, so Blit handles one pixel layout. TransparentImage and AlphaBlend build
 * their mapping themselves and hand MapPixels their own pixel rule. Where texts are carried along
 * with a copy, that happens before its pixels are written.
 */
#include "platform/gdi/Blits.h"

#include "platform/gdi/detail/Bitmap.h"
#include "platform/gdi/detail/Canvas.h"
#include "platform/gdi/detail/DrawnTexts.h"
#include "platform/gdi/detail/PixelMapping.h"

#include <cstring>
#include <optional>

using tovix::gdi::Bitmap;
using tovix::gdi::Canvas;
using tovix::gdi::DeviceContextObject;
using tovix::gdi::Lookup;
using tovix::gdi::PixelMapping;
using tovix::gdi::Surface;

namespace
{

// A raster operation's code: the truth table of (pattern, source, destination), one bit per combination.
std::uint8_t RopCode(DWORD rop)
{
    // The table sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC. The cast drops flags above
    // those bits, so they don't disturb the comparisons with a code.
    return static_cast<std::uint8_t>(rop >> 16);
}

bool ReadsPattern(std::uint8_t code)
{
    // The high four entries are those with p = 1, the low four those with p = 0; equal halves mean
    // p makes no difference. 0xF0 compares F with 0 and reads the pattern, 0xCC compares C with C
    // and does not.
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

bool ReadsSource(std::uint8_t code)
{
    // Entries with s = 1 are bits 2, 3, 6 and 7; shifted down by two they line up with their s = 0
    // partners under the mask 0x33. 0x5A gives 0x12 on both sides, so it reads no source; 0xCC
    // gives 0x33 against 0.
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// Each bit of the result is the table's entry for that bit of p, s and d.
std::uint32_t ApplyRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    // Shortcuts for common codes, with the same colour bits as the loop below. Those without a
    // complement return their operands unmasked, so a caller that wants the top byte clear must
    // mask what it passes in.
    switch (code)
    {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return tovix::gdi::kRgbMask;
    case 0x55:
        return ~d & tovix::gdi::kRgbMask;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x5A:
        return p ^ d;
    default:
        break;
    }
    std::uint32_t result = 0;
    // Entry i stands for p = bit 2, s = bit 1 and d = bit 0 of i; each set entry adds the pixel
    // bits where that combination occurs, for the whole pixel at once. Code 0xE2 has entries 1, 5,
    // 6 and 7, which together give p where s is set and d elsewhere.
    for (int i = 0; i < 8; ++i)
    {
        if (code & (1 << i))
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result & tovix::gdi::kRgbMask;
}

// A source of pixels: a DC's, with its viewport origin, or a bitmap's.
struct Source
{
    Surface pixels;
    POINT origin{0, 0};
};

std::optional<Source> SourceOfDC(HDC dc)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return std::nullopt;
    return Source{context->Target(), context->State().viewportOrigin};
}

// A bitmap handle is tried first and has no origin to add; anything else is looked up as a DC, so
// a handle that is neither ends as nullopt.
std::optional<Source> SourceOfHandle(HANDLE handle)
{
    auto object = tovix::gdi::LookupObject(handle);
    if (object && object->Kind() == tovix::gdi::ObjectKind::Bitmap)
        return Source{static_cast<Bitmap&>(*object).Pixels(), POINT{0, 0}};
    return SourceOfDC(static_cast<HDC>(handle));
}

// Paints a device rectangle by a raster operation that reads no source.
void PaintRect(const Canvas& canvas, const DeviceContextObject& dc, const RECT& rect, std::uint8_t code)
{
    // The source operand is passed as 0 because Blit comes here only for codes that don't depend
    // on it. The brush is asked for a pixel even for codes such as 0x00, where its answer has no
    // effect.
    const auto& state = dc.State();
    canvas.ForRect(rect,
                   [&](const RECT& piece)
                   {
                       for (int y = piece.top; y < piece.bottom; ++y)
                       {
                           std::uint32_t* row = canvas.Target().Row(y);
                           for (int x = piece.left; x < piece.right; ++x)
                               row[x] =
                                   ApplyRop(code, state.brush->PixelAt(x, y, state.brushOrigin), 0, row[x]);
                       }
                   });
}

// Only the corner goes through ToDevice; width and height count as device pixels. A negative size
// extends left or up from the corner: corner 10 with width -4 gives the span 6 to 10.
RECT DeviceRect(const DeviceContextObject& dc, int x, int y, int width, int height)
{
    const POINT corner = dc.ToDevice(x, y);
    return RECT{std::min(corner.x, corner.x + width), std::min(corner.y, corner.y + height),
                std::max(corner.x, corner.x + width), std::max(corner.y, corner.y + height)};
}

// SRCCOPY at the same size: whole rows at once, in the order that reads each source row before it is
// overwritten.
void CopyRows(const Canvas& canvas, const Surface& source, const RECT& destination, POINT sourceCorner)
{
    canvas.ForRect(destination,
                   [&](const RECT& piece)
                   {
                       // Adding dx and dy to a target position gives the source position.
                       const int dx = sourceCorner.x - destination.left;
                       const int dy = sourceCorner.y - destination.top;
                       // Cuts the piece to where source pixels exist; the target outside that
                       // stays as it was. With the source corner at -3 and the destination at 10,
                       // dx is -13 and the copy starts at 13, which reads source column 0.
                       const int left = std::max<int>(piece.left, -dx);
                       const int right = std::min<int>(piece.right, source.width - dx);
                       const int top = std::max<int>(piece.top, -dy);
                       const int bottom = std::min<int>(piece.bottom, source.height - dy);
                       if (left >= right || top >= bottom)
                           return;
                       const std::size_t rowBytes =
                           sizeof(std::uint32_t) * static_cast<std::size_t>(right - left);
                       const Surface& target = canvas.Target();
                       if (target.stride == right - left && source.stride == right - left)
                       {
                           // Whole rows of two unpadded surfaces: one block.
                           std::memmove(target.Row(top) + left, source.Row(top + dy) + left + dx,
                                        rowBytes * static_cast<std::size_t>(bottom - top));
                           return;
                       }
                       // Matters when both surfaces share memory. Moving rows 0 to 9 down by one
                       // from the top would overwrite row 1 before it is read, so the copy starts
                       // at the bottom when the target lies higher in memory. Overlap within a
                       // single row is left to memmove.
                       const bool upwards = target.Row(top) > source.Row(top + dy);
                       for (int i = 0; i < bottom - top; ++i)
                       {
                           const int y = upwards ? bottom - 1 - i : top + i;
                           std::memmove(target.Row(y) + left, source.Row(y + dy) + left + dx, rowBytes);
                       }
                   });
}

// The texts of the source's part that a copy shows go along with it, within the clip.
void CarryTexts(const Canvas& canvas, const Surface& source, const PixelMapping& mapping)
{
    // Mirrored and empty mappings carry no texts; this also keeps the divisors in the scaling
    // below above zero.
    if (mapping.width <= 0 || mapping.height <= 0 || mapping.sourceWidth <= 0 || mapping.sourceHeight <= 0)
        return;
    const RECT clip = canvas.Box();
    const RECT target{std::max<LONG>(mapping.x, clip.left), std::max<LONG>(mapping.y, clip.top),
                      std::min<LONG>(mapping.x + mapping.width, clip.right),
                      std::min<LONG>(mapping.y + mapping.height, clip.bottom)};
    if (target.left >= target.right || target.top >= target.bottom)
        return;
    // in 64 bits: a stretch may be far larger than the surfaces
    const auto scaled = [](LONG at, int from, int fromSize, int to, int toSize)
    { return static_cast<LONG>(to + static_cast<long long>(at - from) * toSize / fromSize); };
    // Takes a target edge back to the source: with x = 100, width 200, sourceX = 0 and sourceWidth
    // 50, the edge 140 becomes 40 * 50 / 200 = 10. Since the target was clipped first, just the
    // visible part of the source is searched for texts.
    const auto sourceX = [&](LONG x)
    { return scaled(x, mapping.x, mapping.width, mapping.sourceX, mapping.sourceWidth); };
    const auto sourceY = [&](LONG y)
    { return scaled(y, mapping.y, mapping.height, mapping.sourceY, mapping.sourceHeight); };
    CopyTexts(source,
              RECT{sourceX(target.left), sourceY(target.top), sourceX(target.right), sourceY(target.bottom)},
              canvas.Target(), target);
}

// The common path of the raster-operation calls. The source may be empty as long as the code does
// not read it; source coordinates are relative to the source's origin, which is added here.
BOOL Blit(HDC destination, int x, int y, int width, int height, const std::optional<Source>& source,
          int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    auto context = Lookup<DeviceContextObject>(destination);
    const std::uint8_t code = RopCode(rop);
    // A missing source is an error only if the operation needs one, so BitBlt with PATCOPY
    // succeeds without a source DC.
    if (!context || (ReadsSource(code) && !source))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const Canvas canvas(*context);
    const auto& state = context->State();
    // A brush that does not paint turns a pattern operation into a successful call that draws
    // nothing, even if the code reads the source as well.
    if (ReadsPattern(code) && !state.brush->Paints())
        return TRUE;
    if (!ReadsSource(code))
    {
        PaintRect(canvas, *context, DeviceRect(*context, x, y, width, height), code);
        return TRUE;
    }
    const POINT corner = context->ToDevice(x, y);
    const PixelMapping mapping{
        corner.x,    corner.y,    width, height, sourceX + source->origin.x, sourceY + source->origin.y,
        sourceWidth, sourceHeight};
    CarryTexts(canvas, source->pixels, mapping);
    // Whole rows can be moved only if the result is the source pixel itself and no scaling is
    // involved; other codes need the target's old value or the brush at each position.
    if (code == RopCode(SRCCOPY) && mapping.IsIdentity())
    {
        CopyRows(canvas, source->pixels, DeviceRect(*context, x, y, width, height),
                 POINT{mapping.sourceX, mapping.sourceY});
        return TRUE;
    }
    // MapPixels hands over the target pixel to read and replace, and the device position the brush
    // pattern is aligned by. The source pixel is masked first because ApplyRop returns it
    // unchanged for 0xCC.
    tovix::gdi::MapPixels(canvas, source->pixels, mapping,
                          [&](std::uint32_t& target, std::uint32_t pixel, int px, int py)
                          {
                              const std::uint32_t pattern =
                                  ReadsPattern(code) ? state.brush->PixelAt(px, py, state.brushOrigin) : 0;
                              target = ApplyRop(code, pattern, pixel & tovix::gdi::kRgbMask, target);
                          });
    return TRUE;
}

} // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // Codes that read a source are refused up front, so Blit can be given none; the source
    // position and size passed below then go unused.
    if (ReadsSource(RopCode(rop)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Blit(dc, x, y, width, height, std::nullopt, 0, 0, width, height, rop);
}

// One size serves both sides, so nothing is scaled. A source handle that is not a DC is left for
// Blit to judge by the operation.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop)
{
    return Blit(destination, x, y, width, height, SourceOfDC(source), sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    return Blit(destination, x, y, width, height, SourceOfDC(source), sourceX, sourceY, sourceWidth,
                sourceHeight, rop);
}

BOOL TransparentImage(HDC destination, int x, int y, int width, int height, HANDLE source, int sourceX,
                      int sourceY, int sourceWidth, int sourceHeight, COLORREF transparent)
{
    auto context = Lookup<DeviceContextObject>(destination);
    const std::optional<Source> from = SourceOfHandle(source);
    if (!context || !from)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const POINT corner = context->ToDevice(x, y);
    // The top byte is masked off both here and in the comparison below, so a source pixel matches
    // the key by colour alone; a pixel that differs is stored with its top byte intact.
    const std::uint32_t key = tovix::gdi::PixelOf(transparent) & tovix::gdi::kRgbMask;
    const PixelMapping mapping{
        corner.x,    corner.y,    width, height, sourceX + from->origin.x, sourceY + from->origin.y,
        sourceWidth, sourceHeight};
    const Canvas canvas(*context);
    CarryTexts(canvas, from->pixels, mapping);
    tovix::gdi::MapPixels(canvas, from->pixels, mapping,
                          [&](std::uint32_t& target, std::uint32_t pixel, int, int)
                          {
                              if ((pixel & tovix::gdi::kRgbMask) != key)
                                  target = pixel;
                          });
    return TRUE;
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    auto context = Lookup<DeviceContextObject>(destination);
    const std::optional<Source> from = SourceOfDC(source);
    if (!context || !from)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int left = sourceX + from->origin.x;
    const int top = sourceY + from->origin.y;
    // Unlike the other copies, this one refuses negative sizes and a source rectangle that leaves
    // its surface: left 60 with sourceWidth 50 on a surface 100 wide reaches 110 and fails.
    // Per-pixel alpha (a nonzero AlphaFormat) is refused too.
    if (blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0 || width < 0 || height < 0 ||
        sourceWidth < 0 || sourceHeight < 0 || left < 0 || top < 0 ||
        left + sourceWidth > from->pixels.width || top + sourceHeight > from->pixels.height)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::uint32_t alpha = blend.SourceConstantAlpha;
    const POINT corner = context->ToDevice(x, y);
    const PixelMapping mapping{corner.x, corner.y, width, height, left, top, sourceWidth, sourceHeight};
    const Canvas canvas(*context);
    if (alpha >= 128) // what shows most is the source's
        CarryTexts(canvas, from->pixels, mapping);
    tovix::gdi::MapPixels(canvas, from->pixels, mapping,
                          [&](std::uint32_t& target, std::uint32_t pixel, int, int)
                          {
                              std::uint32_t blended = 0;
                              // Blends the three colour bytes separately; the top byte ends as 0.
                              // With s = 200, d = 100 and alpha = 128 the result is (25600 +
                              // 12700) / 255 = 150. The weights add up to 255, so a channel stays
                              // within its byte and cannot spill into the next.
                              for (int shift = 0; shift < 24; shift += 8)
                              {
                                  const std::uint32_t s = (pixel >> shift) & 0xFF;
                                  const std::uint32_t d = (target >> shift) & 0xFF;
                                  blended |= ((s * alpha + d * (255 - alpha)) / 255) << shift;
                              }
                              target = blended;
                          });
    return TRUE;
}

namespace
{

// Limits a converted DIB to 16384 * 16384 pixels of 4 bytes, 1 GiB.
constexpr int kMaxDibSide = 16384;

// The DIB's rows [top, top + rows) (counted from its top), converted to 32-bit pixels.
struct DibRows
{
    // Owns the memory that pixels points into. Moving the struct keeps that pointer good, but a
    // copy's pixels would still refer to the first one's storage.
    std::vector<std::uint32_t> storage;
    Surface pixels;
};

bool ValidDib(const BITMAPINFOHEADER& header, UINT usage)
{
    // The height may be negative (a top-down DIB) but not zero. Its range check must come before
    // ConvertDib and StretchDIBits negate it, as the lowest LONG has no positive counterpart.
    const long long height = header.biHeight;
    return usage == DIB_RGB_COLORS && header.biSize >= sizeof(BITMAPINFOHEADER) && header.biPlanes == 1 &&
           header.biCompression == BI_RGB && (header.biBitCount == 8 || header.biBitCount == 32) &&
           header.biWidth > 0 && header.biWidth <= kMaxDibSide && height != 0 && height >= -kMaxDibSide &&
           height <= kMaxDibSide;
}

std::optional<DibRows> ConvertDib(const void* bits, const BITMAPINFO& info, int top, int rows)
{
    const BITMAPINFOHEADER& header = info.bmiHeader;
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // Raising a negative top to 0 does not shorten rows: top -3 with 10 rows of a DIB 20 high
    // yields rows 0 to 9, and StretchDIBits makes up for the shift. At the far end rows is cut,
    // and a range past the DIB leaves none.
    top = std::max(0, top);
    rows = std::min(rows, height - top);
    if (rows <= 0)
        return std::nullopt;
    // DIB rows are padded to 4 bytes: 5 pixels of 8 bits are 40 bits, rounded up to 2 words, 8
    // bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * header.biBitCount + 31) / 32) * 4;
    // The colour table follows the header at biSize, not at a fixed offset, because longer header
    // forms are accepted.
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&info) + header.biSize);
    // Zero means the full 256 entries. The size bounds the lookup below, where an index past the
    // table becomes black.
    const std::size_t tableSize = header.biClrUsed == 0 ? 256 : std::min<DWORD>(header.biClrUsed, 256);
    DibRows result;
    result.storage.resize(static_cast<std::size_t>(width) * rows);
    for (int r = 0; r < rows; ++r)
    {
        // Finds the row in memory: bottom-up storage holds the top row last, so in a DIB 10 high,
        // row 2 from the top is stored row 7.
        const int stored = header.biHeight < 0 ? top + r : height - 1 - (top + r);
        const BYTE* line = static_cast<const BYTE*>(bits) + stride * static_cast<std::size_t>(stored);
        std::uint32_t* target = result.storage.data() + static_cast<std::size_t>(r) * width;
        if (header.biBitCount == 32)
        {
            // The 32-bit layout already matches the surface's, so the row is taken over with its
            // fourth byte unchanged.
            std::memcpy(target, line, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            const RGBQUAD entry = line[x] < tableSize ? table[line[x]] : RGBQUAD{0, 0, 0, 0};
            target[x] = (static_cast<std::uint32_t>(entry.rgbRed) << 16) |
                        (static_cast<std::uint32_t>(entry.rgbGreen) << 8) | entry.rgbBlue;
        }
    }
    result.pixels = Surface{result.storage.data(), width, rows, width};
    return result;
}

} // namespace

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (!bits || !info || !ValidDib(info->bmiHeader, usage))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int dibHeight = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    const int rows = sourceHeight < 0 ? -sourceHeight : sourceHeight;
    // A negative sourceHeight mirrors the copy and spans the rows before sourceY: sourceY 10 with
    // height -4 covers rows 6 to 9. For a bottom-up DIB 20 high, firstRow 2 with 5 rows then
    // becomes top 13.
    const int firstRow = sourceHeight < 0 ? sourceY + sourceHeight : sourceY;
    // A bottom-up DIB counts its rows from the bottom.
    const int top = info->bmiHeader.biHeight < 0 ? firstRow : dibHeight - firstRow - rows;
    std::optional<DibRows> converted;
    // The conversion allocates storage for the rows; running out of memory becomes a Win32 error
    // here instead of an exception leaving the API call.
    try
    {
        converted = ConvertDib(bits, *info, top, rows);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (!converted)
        return rows; // nothing of the source lies in the DIB
    // Rows before the DIB's top were cut off: the source rectangle starts that many rows above the copy.
    const int skipped = std::max(0, -top);
    // Refers to the memory held by converted, which therefore has to live until Blit returns.
    const Source source{converted->pixels, POINT{0, 0}};
    // A mirrored copy starts at the lower edge and runs upwards. With 10 rows and 3 skipped, the
    // plain copy starts at -3 with height 10, the mirrored one at 7 with height -10; both cover -3
    // to 7.
    const int from = sourceHeight < 0 ? rows - skipped : -skipped;
    if (!Blit(dc, x, y, width, height, source, sourceX, from, sourceWidth, sourceHeight < 0 ? -rows : rows,
              rop))
        return 0;
    // Counts the rows asked for, including those outside the DIB or the clip; a sourceHeight of 0
    // therefore answers 0 without an error being set.
    return rows;
}
