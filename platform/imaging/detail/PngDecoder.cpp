/*
 * Decodes PNG data held in memory into 0xAARRGGBB words. DecodePng owns the libpng structs through
 * ReadStruct, feeds libpng from a MemorySource and works in two stages: ReadHeader settles the
 * size and output format, then ReadRows writes straight into the picture's pixels. A libpng error
 * in the first stage gives Invalid, one in the second Partial.
 */
#include "platform/imaging/detail/PngDecoder.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>

namespace tovix::imaging
{
namespace
{

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB words");

constexpr std::uint32_t kMaxSide = 1u << 16;

struct MemorySource
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // position never passes size, so the subtraction cannot wrap. png_error does not return, so
    // the copy runs only when count bytes are left.
    if (count > source->size - source->position)
        png_error(png, "data cut short");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The setjmp frames below hold no C++ objects, so libpng's longjmp out of an error skips no destructor.

bool ReadHeader(png_structp png, png_infop info)
{
    // Each stage sets its own jump target, because jumping into a function that has already
    // returned is undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // Every kind becomes 8-bit B, G, R, A bytes: one 0xAARRGGBB word a pixel.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Applies only where there is no alpha yet: an alpha channel, or one that the expansion made
    // from tRNS, is kept.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Has to follow the png_set calls, as it applies them to info; the row size below is then that
    // of the output.
    png_read_update_info(png, info);
    // DecodePng sets its row pointers width words apart, so a row of any other size would not fit
    // them.
    return png_get_rowbytes(png, info) == width * 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Runs all passes of an interlaced picture, which is why every row pointer has to be ready
    // beforehand.
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

class ReadStruct
{
public:
    ReadStruct()
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    ~ReadStruct() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;

    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace

bool IsPngData(const std::uint8_t* data, std::size_t size)
{
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

DecodeResult DecodePng(const std::uint8_t* data, std::size_t size, AlphaMode alpha, DecodedImage& image)
{
    if (!IsPngData(data, size))
        return DecodeResult::Invalid;
    ReadStruct reader;
    // Null when either struct could not be created, since the constructor makes the info struct
    // only after the read struct.
    if (!reader.Info())
        return DecodeResult::TooLarge;
    MemorySource source{data, size, 0};
    png_set_read_fn(reader.Png(), &source, ReadFromMemory);
    png_set_user_limits(reader.Png(), kMaxSide, kMaxSide);
    if (!ReadHeader(reader.Png(), reader.Info()))
        return DecodeResult::Invalid;
    const int width = static_cast<int>(png_get_image_width(reader.Png(), reader.Info()));
    const int height = static_cast<int>(png_get_image_height(reader.Png(), reader.Info()));
    const DecodeResult allocated = AllocatePixels(image, width, height, 0);
    if (allocated != DecodeResult::Complete)
        return allocated;
    std::vector<png_bytep> rows(height);
    for (int row = 0; row < height; ++row)
        rows[row] = reinterpret_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(row) * width);
    // png_read_end is part of this stage, so data that breaks off after the last row still counts
    // as Partial.
    const bool whole = ReadRows(reader.Png(), reader.Info(), rows.data());
    if (alpha == AlphaMode::FlattenOnWhite)
        for (std::uint32_t& pixel : image.pixels)
            pixel = FlattenOnWhite(pixel);
    return whole ? DecodeResult::Complete : DecodeResult::Partial;
}

} // namespace tovix::imaging
