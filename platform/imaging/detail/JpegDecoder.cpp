#include "platform/imaging/detail/JpegDecoder.h"

#include <bit>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tovix::imaging
{
namespace
{

static_assert(std::endian::native == std::endian::little, "BGRX bytes are read as 0x00RRGGBB words");

// A progressive file may hold any number of scans, each a pass over the whole picture: past this many it is
// taken as hostile.
constexpr int kMaxScans = 1000;

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (level -1) are counted, as libjpeg's own handler does, and nothing is printed.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

void OnProgress(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans)
        OnError(info);
}

struct Decoder
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
};

// The setjmp frames below hold no C++ objects, so libjpeg's longjmp out of an error skips no destructor.

bool ReadHeader(Decoder& decoder, const std::uint8_t* data, std::size_t size)
{
    if (setjmp(decoder.errors.jump))
        return false;
    jpeg_create_decompress(&decoder.info);
    decoder.info.progress = &decoder.progress;
    jpeg_mem_src(&decoder.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&decoder.info, TRUE) != JPEG_HEADER_OK)
        return false;
    const bool cmyk = decoder.info.jpeg_color_space == JCS_CMYK || decoder.info.jpeg_color_space == JCS_YCCK;
    decoder.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    return true;
}

// Adobe's CMYK JPEGs store the inks inverted: each channel is (255 - ink), so the colour is the product.
void CmykToPixels(const JSAMPLE* cmyk, std::uint32_t* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4)
    {
        const unsigned k = cmyk[3];
        out[x] = 0xFF000000 | ((cmyk[0] * k + 127) / 255) << 16 | ((cmyk[1] * k + 127) / 255) << 8 |
                 (cmyk[2] * k + 127) / 255;
    }
}

// Reads every row into pixels (width x height words) through `row`, a buffer of width x 4 bytes for CMYK.
bool ReadRows(Decoder& decoder, std::uint32_t* pixels, JSAMPLE* row)
{
    if (setjmp(decoder.errors.jump))
        return false;
    jpeg_start_decompress(&decoder.info);
    const JDIMENSION width = decoder.info.output_width;
    const bool cmyk = decoder.info.out_color_space == JCS_CMYK;
    while (decoder.info.output_scanline < decoder.info.output_height)
    {
        std::uint32_t* out = pixels + static_cast<std::size_t>(decoder.info.output_scanline) * width;
        JSAMPROW target = cmyk ? row : reinterpret_cast<JSAMPROW>(out);
        jpeg_read_scanlines(&decoder.info, &target, 1);
        if (cmyk)
            CmykToPixels(row, out, width);
    }
    jpeg_finish_decompress(&decoder.info);
    return true;
}

} // namespace

bool IsJpegFile(const std::uint8_t* data, std::size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

DecodeResult DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& image)
{
    if (!IsJpegFile(data, size))
        return DecodeResult::Invalid;
    Decoder decoder{};
    decoder.info.err = jpeg_std_error(&decoder.errors.base);
    decoder.errors.base.error_exit = OnError;
    decoder.errors.base.emit_message = OnMessage;
    decoder.progress.progress_monitor = OnProgress;
    DecodeResult result = DecodeResult::Invalid;
    if (ReadHeader(decoder, data, size))
    {
        result = AllocatePixels(image, static_cast<int>(decoder.info.image_width),
                                static_cast<int>(decoder.info.image_height), 0xFF808080);
        std::vector<JSAMPLE> row;
        if (result == DecodeResult::Complete && decoder.info.out_color_space == JCS_CMYK)
            row.resize(static_cast<std::size_t>(image.width) * 4);
        if (result == DecodeResult::Complete &&
            (!ReadRows(decoder, image.pixels.data(), row.data()) || decoder.errors.base.num_warnings > 0))
            result = DecodeResult::Partial; // cut short or corrupt data: libjpeg's warnings say so
        // JCS_EXT_BGRX leaves the fourth byte as it finds it: the pixels are opaque by definition.
        for (std::uint32_t& pixel : image.pixels)
            pixel |= 0xFF000000;
    }
    jpeg_destroy_decompress(&decoder.info);
    return result;
}

} // namespace tovix::imaging
