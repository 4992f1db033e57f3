/*
 * Generates small pictures with predictable pixels and encodes them in memory as whole PNG, JPEG
 * or BMP files, returned as byte strings. The generators fill a SourcePicture row by row, and the
 * encoders read it back at y * width + x, so the vector must hold width * height pixels. An
 * options struct selects the layout of each format; the BMP one is built by chained calls that
 * start from Bmp. The functions are inline, which lets several test sources include the header.
 */
#pragma once

// Real encoded pictures for the image loader's tests: PNG through libpng, JPEG through libjpeg, and BMP files
// laid out here byte by byte.

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace tovix::test
{

// A test picture: 0xAARRGGBB, rows top-down.
struct SourcePicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Colour stripes and a diagonal, with alpha running across when `alpha`.
inline SourcePicture Stripes(int width, int height, bool alpha)
{
    SourcePicture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Alpha runs from 0 in the first column to 255 in the last; at width 13, column 6 gets
            // 127. The max keeps the divisor at 1 for a picture one pixel wide.
            const std::uint32_t a =
                alpha ? static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1)) : 0xFF;
            // Red steps by 40 a column and green by 60 a row, wrapping at 256 (column 7 gives 24),
            // so shifted columns or flipped rows change the pixels. Blue marks the diagonal.
            const std::uint32_t r = (x * 40) & 0xFF;
            const std::uint32_t g = (y * 60) & 0xFF;
            const std::uint32_t b = x == y ? 0xFF : 0x20;
            picture.pixels.push_back(a << 24 | r << 16 | g << 8 | b);
        }
    return picture;
}

// A smooth picture: red across, green down, blue fixed (what lossy coding keeps well).
inline SourcePicture Gradient(int width, int height)
{
    SourcePicture picture{width, height, {}};
    // Both ramps reach 255 at the last column and row. The max avoids dividing by zero when a side
    // is 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(
                0xFF000000 | static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1)) << 16 |
                static_cast<std::uint32_t>(y * 255 / std::max(1, height - 1)) << 8 | 0x80);
    return picture;
}

// Pseudo-random pixels: every part of the picture takes as many coded bytes as any other.
inline SourcePicture Noise(int width, int height)
{
    SourcePicture picture{width, height, {}};
    // A fixed seed gives the same picture on each run, so cut positions and results repeat.
    std::uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i)
    {
        // The multiplication wraps modulo 2^32, which is well defined for unsigned values. The low
        // 8 bits are dropped below because they repeat after short periods in such a generator.
        state = state * 1103515245u + 12345u;
        picture.pixels.push_back(0xFF000000 | (state >> 8 & 0xFFFFFF));
    }
    return picture;
}

// Layout choices for EncodePng. The depth has to be 8 or 16, since rows are filled with one or two
// whole bytes a channel, and a palette needs 8.
struct PngOptions
{
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
};

// Writes the picture as PNG in the given layout: grey takes the green channel, a palette the picture's
// distinct colours (at most 256; alpha below 255 goes to tRNS), 16-bit channels the 8-bit value twice.
inline std::string EncodePng(const SourcePicture& picture, const PngOptions& options)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The writer is then destroyed and the
    // caller gets an empty string instead of half a file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    // The callback cannot capture anything, being passed as a plain function pointer, so the
    // output string reaches it through libpng's I/O pointer.
    png_set_write_fn(
        png, &out,
        [](png_structp writer, png_bytep data, png_size_t length)
        { static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<char*>(data), length); },
        nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, options.bitDepth, options.colourType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<std::uint32_t> colours;
    if (options.colourType == PNG_COLOR_TYPE_PALETTE)
    {
        // Colours are compared with their alpha, so the same RGB at two alphas takes two entries.
        // Entries stand in order of first appearance, and a pixel's position in this list becomes
        // its index in the rows below.
        for (const std::uint32_t pixel : picture.pixels)
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end())
                colours.push_back(pixel);
        std::vector<png_color> palette;
        std::vector<png_byte> alphas;
        for (const std::uint32_t colour : colours)
        {
            palette.push_back(png_color{static_cast<png_byte>(colour >> 16),
                                        static_cast<png_byte>(colour >> 8), static_cast<png_byte>(colour)});
            alphas.push_back(static_cast<png_byte>(colour >> 24));
        }
        // Entry n of tRNS is the alpha of palette entry n, so both tables are filled in the same
        // loop and have equal length.
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    // Writes the chunks that precede the image data, so the header and colour tables must be set
    // by now.
    png_write_info(png, info);
    const bool wide = options.bitDepth == 16;
    std::vector<std::vector<png_byte>> rows(picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            std::vector<png_byte> channels;
            switch (options.colourType)
            {
            case PNG_COLOR_TYPE_PALETTE:
                channels = {static_cast<png_byte>(std::find(colours.begin(), colours.end(), pixel) -
                                                  colours.begin())};
                break;
            case PNG_COLOR_TYPE_GRAY:
                channels = {static_cast<png_byte>(pixel >> 8)};
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                channels = {static_cast<png_byte>(pixel >> 8), static_cast<png_byte>(pixel >> 24)};
                break;
            case PNG_COLOR_TYPE_RGB_ALPHA:
                channels = {static_cast<png_byte>(pixel >> 16), static_cast<png_byte>(pixel >> 8),
                            static_cast<png_byte>(pixel), static_cast<png_byte>(pixel >> 24)};
                break;
            default:
                channels = {static_cast<png_byte>(pixel >> 16), static_cast<png_byte>(pixel >> 8),
                            static_cast<png_byte>(pixel)};
            }
            for (const png_byte channel : channels)
            {
                rows[y].push_back(channel);
                // Repeating the byte turns 0xAB into 0xABAB, which is 0xAB * 257. A reader gets
                // exactly 0xAB back whether it scales to 8 bits or drops the low byte.
                if (wide)
                    rows[y].push_back(channel);
            }
        }
    // The pointers are taken after the rows are complete, because push_back may move a row's
    // storage while it grows.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes the whole image at once and makes the Adam7 passes itself, so interlaced files need no
    // extra loop here.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The defaults give a baseline colour file, which JpegClaiming relies on when it searches for the
// baseline frame marker.
struct JpegOptions
{
    bool progressive = false;
    bool grey = false;
    int quality = 95;
};

inline std::string EncodeJpeg(const SourcePicture& picture, const JpegOptions& options)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, so there is no failure
    // result to check.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory and replaces it as the output
    // grows. Pointer and size are final once jpeg_finish_compress has run.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = options.grey ? 1 : 3;
    info.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its settings from the input colour space, so that must be set before. It also resets
    // quality and scan layout, so those calls come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row;
    // jpeg_write_scanlines advances next_scanline, which serves both as loop counter and as the
    // source row.
    while (info.next_scanline < info.image_height)
    {
        row.clear();
        for (int x = 0; x < picture.width; ++x)
        {
            const std::uint32_t pixel =
                picture.pixels[static_cast<std::size_t>(info.next_scanline) * picture.width + x];
            if (options.grey)
                row.push_back(static_cast<JSAMPLE>(pixel >> 8));
            else
                row.insert(row.end(), {static_cast<JSAMPLE>(pixel >> 16), static_cast<JSAMPLE>(pixel >> 8),
                                       static_cast<JSAMPLE>(pixel)});
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the buffer is freed. jpeg_destroy_compress does not release
    // a memory destination's buffer; that is left to the caller.
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Appends the lowest bytes of the value, least significant first. 0x123456 in 3 bytes becomes 56
// 34 12, which is the blue, green, red order of a BMP; a height of -5 converts to unsigned and
// becomes FB FF FF FF.
inline void PutLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Describes a BMP layout for EncodeBmp. The chained methods return changed copies, so a call whose
// result is dropped has no effect. A core header has no field for compression or masks, and
// topDown is ignored with it.
struct BmpOptions
{
    int bitsPerPixel = 24;
    bool topDown = false;
    std::uint32_t headerSize = 40;            // 12 (core), 40, 108 or 124
    std::vector<std::uint32_t> masks;         // red, green, blue for BI_BITFIELDS
    std::uint32_t compression = 0;            // BI_RGB 0, BI_RLE8 1, BI_BITFIELDS 3
    std::vector<std::uint32_t> palette;       // 0x00RRGGBB, for 1, 4 and 8 bits
    std::vector<std::uint32_t> indexedPixels; // palette indices of an indexed picture

    BmpOptions TopDown() const
    {
        BmpOptions out = *this;
        out.topDown = true;
        return out;
    }
    BmpOptions Header(std::uint32_t size) const
    {
        BmpOptions out = *this;
        out.headerSize = size;
        return out;
    }
    // Takes three masks and sets the compression code along with them, so the header announces the
    // masks that EncodeBmp writes.
    BmpOptions Bitfields(std::vector<std::uint32_t> redGreenBlue) const
    {
        BmpOptions out = *this;
        out.masks = std::move(redGreenBlue);
        out.compression = 3;
        return out;
    }
    // Needs one index for each pixel, in top-down picture order. An index must fit the bit depth,
    // because EncodeBmp packs it without masking, but it may lie past the end of the palette.
    BmpOptions Indexed(std::vector<std::uint32_t> colours, std::vector<std::uint32_t> indices) const
    {
        BmpOptions out = *this;
        out.palette = std::move(colours);
        out.indexedPixels = std::move(indices);
        return out;
    }
};

inline BmpOptions Bmp(int bitsPerPixel)
{
    BmpOptions options;
    options.bitsPerPixel = bitsPerPixel;
    return options;
}

// Lays out a BMP of the picture (or of indexedPixels for 1, 4 and 8 bits), rows padded to 4 bytes.
inline std::string EncodeBmp(const SourcePicture& picture, const BmpOptions& options)
{
    std::string header;
    // The 12-byte core header stores width and height in 2 bytes and ends after the bit depth.
    const bool core = options.headerSize == 12;
    PutLe(header, options.headerSize, 4);
    if (core)
    {
        PutLe(header, picture.width, 2);
        PutLe(header, picture.height, 2);
        PutLe(header, 1, 2);
        PutLe(header, options.bitsPerPixel, 2);
    }
    else
    {
        PutLe(header, picture.width, 4);
        // A negative height is how a BMP marks rows stored from the top down.
        PutLe(header, options.topDown ? -picture.height : picture.height, 4);
        PutLe(header, 1, 2);
        PutLe(header, options.bitsPerPixel, 2);
        PutLe(header, options.compression, 4);
        PutLe(header, 0, 4);
        PutLe(header, 2835, 4);
        PutLe(header, 2835, 4);
        // A count of 0 stands for the full table of the bit depth, so an empty palette at 8 bits
        // announces 256 entries.
        PutLe(header, static_cast<std::uint32_t>(options.palette.size()), 4);
        PutLe(header, 0, 4);
        // The fields so far take 40 bytes. With a 40-byte header the masks follow it; with 108 or
        // 124 the same offset lies inside the header, and the loop below fills the rest with
        // zeros.
        for (const std::uint32_t mask : options.masks)
            PutLe(header, mask, 4);
        while (header.size() < options.headerSize)
            header += '\0';
    }
    // Core tables use 3 bytes an entry, later headers 4 with the last one zero.
    for (const std::uint32_t colour : options.palette)
        PutLe(header, colour, core ? 3 : 4);
    std::string pixels;
    const int bits = options.bitsPerPixel;
    for (int stored = 0; stored < picture.height; ++stored)
    {
        // At height 5 the first stored row is picture row 4, unless the file is top-down. A core
        // file is stored bottom-up in either case, since its height carries no sign.
        const int y = options.topDown || core ? stored : picture.height - 1 - stored;
        const int shown = core ? picture.height - 1 - stored : y;
        std::string row;
        std::uint32_t accumulator = 0;
        int filled = 0;
        for (int x = 0; x < picture.width; ++x)
        {
            const std::size_t at = static_cast<std::size_t>(shown) * picture.width + x;
            const std::uint32_t pixel = picture.pixels[at] & 0xFFFFFF;
            if (bits <= 8)
            {
                // The first pixel ends up in the highest bits. At 4 bits, indices 0, 5, 2, 7
                // become the bytes 05 27. Depths 1, 4 and 8 divide 8, so the count meets 8
                // exactly.
                accumulator = accumulator << bits | options.indexedPixels[at];
                filled += bits;
                if (filled == 8)
                {
                    row += static_cast<char>(accumulator);
                    accumulator = 0;
                    filled = 0;
                }
                continue;
            }
            if (bits == 24)
            {
                PutLe(row, pixel, 3);
                continue;
            }
            std::uint32_t word = pixel;
            if (!options.masks.empty())
            {
                word = 0;
                const std::uint32_t channels[3] = {pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF};
                for (int c = 0; c < 3; ++c)
                {
                    // The channel's top bits, as 5-5-5 keeps them.
                    const std::uint32_t mask = options.masks[c];
                    // The mask's lowest set bit gives the position and its bit count the width:
                    // 0x07E0 gives 5 and 6, so green 60 is stored as 15 << 5. A mask must be
                    // non-zero and its bits adjacent.
                    const int shift = __builtin_ctz(mask);
                    const int width = __builtin_popcount(mask);
                    word |= (width >= 8 ? channels[c] << (width - 8) : channels[c] >> (8 - width)) << shift;
                }
            }
            else if (bits == 16)
            {
                // Without masks, 16 bits means 5-5-5 with the top bit unused. At 32 bits without
                // masks the word stays 0x00RRGGBB.
                word = (pixel >> 19 & 0x1F) << 10 | (pixel >> 11 & 0x1F) << 5 | (pixel >> 3 & 0x1F);
            }
            PutLe(row, word, bits / 8);
        }
        // Moves a part-filled last byte up to the high bits, where readers start: seven 1-bit
        // pixels 0101010 become 0x54.
        if (filled > 0)
            row += static_cast<char>(accumulator << (8 - filled));
        // Padding belongs to the single row, so it is added before the row joins the others; 7
        // pixels at 24 bits grow from 21 to 24 bytes.
        while (row.size() % 4)
            row += '\0';
        pixels += row;
    }
    std::string file = "BM";
    PutLe(file, static_cast<std::uint32_t>(14 + header.size() + pixels.size()), 4);
    PutLe(file, 0, 4);
    // The pixel offset counts masks and palette too, as both were appended to the header string:
    // 54 for a plain 24-bit file, 86 with eight 4-byte colours.
    PutLe(file, static_cast<std::uint32_t>(14 + header.size()), 4);
    return file + header + pixels;
}

} // namespace tovix::test
