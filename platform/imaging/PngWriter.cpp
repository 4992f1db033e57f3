/*
 * Writes a block of 32-bit pixels to a PNG file in one step as seen from outside. WritePng checks
 * the sizes, packs the pixels into tight byte rows with PackRow and has WriteRows pass them to
 * libpng. The bytes go to a part file that takes the target's name only after writing, flushing
 * and closing have all succeeded.
 */
#include "platform/imaging/PngWriter.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <string>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace tovix::imaging
{
namespace
{

// libpng requires its error handler not to return, so this jumps back to the setjmp in WriteRows.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// rows holds one row of 8-bit channels each. The setjmp frame holds no C++ objects.
bool WriteRows(std::FILE* file, int width, int height, bool withAlpha, png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Reached a second time when a libpng call below fails: both structs are then freed here. info
    // is set before setjmp and not changed until the end, so its value still holds after the jump.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// R, G, B (and A) bytes of one row of 0xAARRGGBB words.
void PackRow(const std::uint32_t* pixels, int width, bool withAlpha, png_bytep out)
{
    for (int x = 0; x < width; ++x)
    {
        // Shifts give the byte order R, G, B, A on any machine: 0x80112233 becomes 11 22 33 80.
        const std::uint32_t pixel = pixels[x];
        *out++ = static_cast<png_byte>(pixel >> 16);
        *out++ = static_cast<png_byte>(pixel >> 8);
        *out++ = static_cast<png_byte>(pixel);
        if (withAlpha)
            *out++ = static_cast<png_byte>(pixel >> 24);
    }
}

} // namespace

bool WritePng(const std::string& hostPath, const std::uint32_t* pixels, int width, int height, int stride,
              bool withAlpha)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return false;
    const std::size_t channels = withAlpha ? 4 : 3;
    std::vector<png_byte> bytes;
    std::vector<png_bytep> rows;
    try
    {
        bytes.resize(static_cast<std::size_t>(width) * height * channels);
        rows.resize(height);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    for (int y = 0; y < height; ++y)
    {
        // Rows lie width apart in bytes but stride apart in the source: with width 3, stride 4 and
        // alpha, row 2 goes to byte 24 and comes from pixel 8. bytes must not be resized after
        // this, as rows points into it.
        rows[y] = bytes.data() + static_cast<std::size_t>(y) * width * channels;
        PackRow(pixels + static_cast<std::size_t>(y) * stride, width, withAlpha, rows[y]);
    }
    // A name of this write's own beside the target, so that writers of the same picture never share it.
    static std::atomic<unsigned> writes{0};
    const std::string partPath =
        hostPath + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(writes.fetch_add(1));
    std::FILE* file = std::fopen(partPath.c_str(), "wb");
    if (!file)
        return false;
    bool written = WriteRows(file, width, height, withAlpha, rows.data());
    // The call stands before && so that it runs even after a failure; the same goes for fclose,
    // which must release the file in either case.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(partPath.c_str(), hostPath.c_str()) == 0)
        return true;
    ::unlink(partPath.c_str());
    return false;
}

} // namespace tovix::imaging
