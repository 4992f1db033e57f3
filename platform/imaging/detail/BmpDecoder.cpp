/*
 * Turns the bytes of a Windows bitmap into opaque 0xAARRGGBB pixels. DecodeBmp has ReadLayout
 * check the headers and gather the size, depth, row order and colour table or channel masks in one
 * BmpLayout, which the row code then only reads. The picture starts out white, and DecodeRow
 * overwrites the rows that the data holds in full, so data that ends early still gives a Partial
 * picture.
 */
#include "platform/imaging/detail/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace tovix::imaging
{
namespace
{

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

std::uint32_t U16(const std::uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

// Built from single bytes because the fields are little-endian and need not be aligned: the second
// header starts at byte 14. The top byte is widened first, as shifting it as an int could reach
// the sign bit.
std::uint32_t U32(const std::uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// One colour channel under a bit mask, scaled to 8 bits.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    // The channel's largest value once shifted down. It stays 0 for an empty mask, and Of then
    // returns 0 instead of dividing by it.
    std::uint32_t maximum = 0;

    explicit Channel(std::uint32_t bits = 0) : mask(bits)
    {
        // An empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
        if (mask)
        {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    std::uint32_t Of(std::uint32_t pixel) const
    {
        // Half the maximum is added to round to the nearest value. With the mask 0x7C00 the
        // maximum is 31, so a raw 16 gives (16 * 255 + 15) / 31 = 132.
        return maximum ? (((pixel & mask) >> shift) * 255 + maximum / 2) / maximum : 0;
    }
};

struct BmpLayout
{
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    Channel red;
    Channel green;
    Channel blue;
    std::uint32_t palette[256] = {};
    int paletteCount = 0;
    std::size_t pixelOffset = 0;
};

bool ReadMasks(const std::uint8_t* data, std::size_t size, std::size_t at, BmpLayout& layout)
{
    if (at + 12 > size)
        return false;
    layout.red = Channel(U32(data + at));
    layout.green = Channel(U32(data + at + 4));
    layout.blue = Channel(U32(data + at + 8));
    return true;
}

// The table of an indexed bitmap: entries of 4 bytes (B, G, R, unused), 3 in a core bitmap.
bool ReadPalette(const std::uint8_t* data, std::size_t size, std::size_t at, std::uint32_t used,
                 std::size_t entrySize, BmpLayout& layout)
{
    const std::uint32_t possible = 1u << layout.bitsPerPixel;
    // A count of 0 means the full table, and one beyond what the depth can index is cut to it, so
    // the entries fit palette. For 8 bits, 0 used, a table at 54 and pixels at 118, the count ends
    // as min(256, 64 / 4) = 16.
    std::size_t count = used == 0 || used > possible ? possible : used;
    // Some writers store a shorter table than the depth allows: the pixels start where it ends.
    if (layout.pixelOffset > at)
        count = std::min(count, (layout.pixelOffset - at) / entrySize);
    layout.paletteCount = static_cast<int>(count);
    if (at + layout.paletteCount * entrySize > size)
        return false;
    for (int i = 0; i < layout.paletteCount; ++i)
    {
        const std::uint8_t* entry = data + at + i * entrySize;
        layout.palette[i] = 0xFF000000 | (entry[2] << 16) | (entry[1] << 8) | entry[0];
    }
    return true;
}

bool ReadLayout(const std::uint8_t* data, std::size_t size, BmpLayout& layout)
{
    // The 4 extra bytes are the header size field read below.
    if (size < kFileHeaderSize + 4)
        return false;
    layout.pixelOffset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + kFileHeaderSize);
    const std::uint8_t* header = data + kFileHeaderSize;
    const std::size_t afterHeader = kFileHeaderSize + headerSize;
    // This one check covers the reads at fixed offsets below: they stay within 12 bytes of the
    // header start for a core header and within 40 for an info header.
    if (headerSize < kCoreHeaderSize || afterHeader > size)
        return false;
    if (headerSize < kInfoHeaderSize)
    {
        if (headerSize != kCoreHeaderSize)
            return false;
        layout.width = static_cast<int>(U16(header + 4));
        layout.height = static_cast<int>(U16(header + 6));
        layout.bitsPerPixel = static_cast<int>(U16(header + 10));
        const int bits = layout.bitsPerPixel;
        // A core header has no field for the number of colours, so 0 asks for the full table.
        // 24-bit pixels need neither table nor masks.
        return bits == 24 ||
               ((bits == 1 || bits == 4 || bits == 8) && ReadPalette(data, size, afterHeader, 0, 3, layout));
    }
    const std::int32_t width = static_cast<std::int32_t>(U32(header + 4));
    const std::int32_t height = static_cast<std::int32_t>(U32(header + 8));
    // INT_MIN has no positive counterpart, so negating it below would overflow.
    if (width <= 0 || height == 0 || height == INT_MIN)
        return false;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.bitsPerPixel = static_cast<int>(U16(header + 14));
    const std::uint32_t compression = U32(header + 16);
    const std::uint32_t used = U32(header + 32);
    switch (layout.bitsPerPixel)
    {
    case 1:
    case 4:
    case 8:
        return compression == kBiRgb && ReadPalette(data, size, afterHeader, used, 4, layout);
    case 24:
        return compression == kBiRgb;
    case 16:
    case 32:
        if (compression == kBiBitfields)
            // Right after the info header's 40 bytes: as its own fields from version 2 on, after it before.
            return ReadMasks(data, size, kFileHeaderSize + kInfoHeaderSize, layout);
        if (compression != kBiRgb)
            return false;
        // Without masks in the file the fixed layouts apply: five bits a channel at depth 16,
        // eight at depth 32.
        layout.red = Channel(layout.bitsPerPixel == 16 ? 0x7C00 : 0xFF0000);
        layout.green = Channel(layout.bitsPerPixel == 16 ? 0x03E0 : 0x00FF00);
        layout.blue = Channel(layout.bitsPerPixel == 16 ? 0x001F : 0x0000FF);
        return true;
    default:
        return false;
    }
}

std::uint32_t IndexedPixel(const BmpLayout& layout, const std::uint8_t* row, int x)
{
    const int bits = layout.bitsPerPixel;
    const int bitOffset = x * bits;
    // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 gives bit offset 12,
    // which is byte 1 shifted by 8 - 4 - 4 = 0: its low half.
    const int index = (row[bitOffset / 8] >> (8 - bits - bitOffset % 8)) & ((1 << bits) - 1);
    return index < layout.paletteCount ? layout.palette[index] : 0xFF000000;
}

void DecodeRow(const BmpLayout& layout, const std::uint8_t* row, std::uint32_t* out)
{
    for (int x = 0; x < layout.width; ++x)
    {
        switch (layout.bitsPerPixel)
        {
        case 24:
            out[x] = 0xFF000000 | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
            break;
        case 16:
        case 32:
        {
            const std::uint32_t pixel = layout.bitsPerPixel == 16 ? U16(row + x * 2) : U32(row + x * 4);
            out[x] =
                0xFF000000 | layout.red.Of(pixel) << 16 | layout.green.Of(pixel) << 8 | layout.blue.Of(pixel);
            break;
        }
        default:
            out[x] = IndexedPixel(layout, row, x);
        }
    }
}

} // namespace

bool IsBmpFile(const std::uint8_t* data, std::size_t size)
{
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

DecodeResult DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& image)
{
    BmpLayout layout;
    // The sizes are tested again because ReadLayout passes on those of a core header unchecked,
    // and they can be 0.
    if (!IsBmpFile(data, size) || !ReadLayout(data, size, layout) || layout.width <= 0 || layout.height <= 0)
        return DecodeResult::Invalid;
    const DecodeResult allocated = AllocatePixels(image, layout.width, layout.height, 0xFFFFFFFF);
    if (allocated != DecodeResult::Complete)
        return allocated;
    // Rows are padded to 4 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
    // An offset at or past the end leaves 0 bytes, hence no rows and an all-white Partial picture.
    const std::size_t available = layout.pixelOffset < size ? size - layout.pixelOffset : 0;
    // Only whole rows count. Five 24-bit pixels take 15 bytes, padded to 16, so 40 available bytes
    // hold 2 rows.
    const std::size_t rowsPresent = std::min<std::size_t>(available / rowBytes, layout.height);
    for (std::size_t stored = 0; stored < rowsPresent; ++stored)
    {
        // Bottom-up files store the last row first: with height 3, stored row 0 is shown as row 2.
        const std::size_t shown = layout.topDown ? stored : layout.height - 1 - stored;
        DecodeRow(layout, data + layout.pixelOffset + stored * rowBytes,
                  image.pixels.data() + shown * layout.width);
    }
    return rowsPresent == static_cast<std::size_t>(layout.height) ? DecodeResult::Complete
                                                                  : DecodeResult::Partial;
}

} // namespace tovix::imaging
