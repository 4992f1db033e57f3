/*
 * Compresses an array of pixels in memory with libjpeg, one row at a time, and returns the bytes
 * of the finished file. libjpeg dictates the order of the calls: error handler, destination,
 * picture format, settings, then rows.
 */
#include "tests/render/gfx/JpegEncoder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tovix::test
{

std::string EncodeJpeg(const std::vector<std::uint32_t>& pixels, int width, int height, bool progressive)
{
    jpeg_compress_struct compress = {};
    jpeg_error_mgr errors = {};
    // Set before jpeg_create_compress, which already reports through it. The standard handler ends
    // the process on a fatal error, so no call below checks for one.
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and would overwrite the quality and the progression,
    // so they go between.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&compress);
    jpeg_start_compress(&compress, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    while (compress.next_scanline < compress.image_height)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t pixel = pixels[static_cast<size_t>(compress.next_scanline) * width + x];
            row[x * 3] = static_cast<unsigned char>(pixel >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(pixel);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    // libjpeg allocated the buffer because it was given a null one, and destroying the compressor
    // does not release it.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

} // namespace tovix::test
