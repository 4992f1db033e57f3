/*
 * Checks the picture decoder against pictures whose pixels are known in advance. A test builds a
 * SourcePicture, encodes it as PNG, JPEG or BMP bytes, sends them through Decode, then compares
 * the pixels with ExpectPixels or checks the DecodeResult. Where decoding changes colours, helpers
 * such as OnWhite and Grey compute the expected picture without the decoder's help. Many damaged
 * inputs come from well-formed files, cut short or with chosen header bytes overwritten, so that a
 * known change causes the outcome. The tables name their rows through SCOPED_TRACE, which tells a
 * failing case from its neighbours.
 */
#include "platform/imaging/ImageLoader.h"
#include "platform/imaging/detail/PictureFile.h"
#include "tests/platform/imaging/PictureEncoders.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>

namespace tovix::test
{
namespace
{

using imaging::DecodedImage;
using imaging::DecodeResult;

// The length travels beside the pointer, so zero bytes inside the encoded data do not end it
// early.
DecodeResult Decode(const std::string& bytes, DecodedImage& image)
{
    return imaging::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image);
}

// Width and height are compared first, so that index i means the same position in both pictures.
// Alpha must match exactly; the tolerance applies to the colour channels. A failed ASSERT leaves
// this helper at the first bad pixel, but the calling test carries on with its next statement.
void ExpectPixels(const DecodedImage& image, const SourcePicture& expected, int tolerance = 0)
{
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
    {
        const std::uint32_t got = image.pixels[i];
        const std::uint32_t want = expected.pixels[i];
        ASSERT_EQ(got >> 24, want >> 24) << "alpha of pixel " << i;
        // Shifts 0, 8 and 16 pick blue, green and red. Both values become int before the
        // subtraction, because an unsigned 3 - 5 would wrap to a huge number instead of giving a
        // distance of 2.
        for (int shift = 0; shift < 24; shift += 8)
            ASSERT_LE(
                std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)),
                tolerance)
                << "pixel " << i << " is " << std::hex << got << ", wanted " << want;
    }
}

// The picture as the loader shows it: alpha blended onto white, then opaque.
SourcePicture OnWhite(SourcePicture picture)
{
    for (std::uint32_t& pixel : picture.pixels)
    {
        const std::uint32_t alpha = pixel >> 24;
        std::uint32_t out = 0xFF000000;
        // Adding 127 before dividing by 255 rounds to the nearest value. A channel of 40 with
        // alpha 85 gives (40 * 85 + 255 * 170 + 127) / 255 = 183; alpha 0 gives 255 and alpha 255
        // leaves the channel as it was.
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((pixel >> shift) & 0xFF) * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
        pixel = out;
    }
    return picture;
}

// Spreads green over the three colour channels, matching the encoders, which store green as the
// grey sample. Alpha is kept, so OnWhite can still blend the result; grey has to be taken first,
// as it is in the file.
SourcePicture Grey(SourcePicture picture)
{
    for (std::uint32_t& pixel : picture.pixels)
    {
        const std::uint32_t g = (pixel >> 8) & 0xFF;
        pixel = (pixel & 0xFF000000) | g << 16 | g << 8 | g;
    }
    return picture;
}

TEST(PictureDecodeTest, PngOfEveryLayoutIsFlattenedOntoWhite)
{
    // 13 x 9 has at most 117 distinct colours, which fits the 256 entries of a palette. The rows
    // below hold references to these two pictures, so both must outlive the table.
    const SourcePicture opaque = Stripes(13, 9, false);
    const SourcePicture translucent = Stripes(13, 9, true);
    struct Row
    {
        const char* name;
        const SourcePicture& picture;
        PngOptions options;
        SourcePicture expected;
    };
    const Row rows[] = {
        {"rgb", opaque, {PNG_COLOR_TYPE_RGB, 8, false}, opaque},
        {"rgb, 16 bits", opaque, {PNG_COLOR_TYPE_RGB, 16, false}, opaque},
        {"rgb, interlaced", opaque, {PNG_COLOR_TYPE_RGB, 8, true}, opaque},
        {"rgba", translucent, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, OnWhite(translucent)},
        {"rgba, 16 bits, interlaced",
         translucent,
         {PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
         OnWhite(translucent)},
        {"grey", opaque, {PNG_COLOR_TYPE_GRAY, 8, false}, Grey(opaque)},
        {"grey and alpha", translucent, {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, OnWhite(Grey(translucent))},
        {"palette with tRNS", translucent, {PNG_COLOR_TYPE_PALETTE, 8, false}, OnWhite(translucent)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string bytes = EncodePng(row.picture, row.options);
        DecodedImage image;
        ASSERT_EQ(Decode(bytes, image), DecodeResult::Complete);
        ExpectPixels(image, row.expected);
    }
}

TEST(PictureDecodeTest, JpegBaselineProgressiveAndGreyDecode)
{
    // A smooth picture keeps the coding loss small; the sharp edges of Stripes would spread errors
    // far beyond a tolerance of 6.
    const SourcePicture picture = Gradient(40, 24);
    struct Row
    {
        const char* name;
        JpegOptions options;
        SourcePicture expected;
    };
    const Row rows[] = {
        {"baseline", {false, false, 100}, picture},
        {"progressive", {true, false, 100}, picture},
        {"grey", {false, true, 100}, Grey(picture)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DecodedImage image;
        ASSERT_EQ(Decode(EncodeJpeg(picture, row.options), image), DecodeResult::Complete);
        ExpectPixels(image, row.expected, 6); // lossy, even at quality 100
    }
    // Progressive coding sends the same quantised coefficients in a different order, so at equal
    // quality both files must decode to identical pixels, with no tolerance.
    DecodedImage baseline;
    DecodedImage progressive;
    Decode(EncodeJpeg(picture, {false, false, 90}), baseline);
    Decode(EncodeJpeg(picture, {true, false, 90}), progressive);
    EXPECT_EQ(baseline.pixels, progressive.pixels);
}

TEST(PictureDecodeTest, BmpOfEveryDepthAndRowOrder)
{
    const SourcePicture picture = Stripes(7, 5, false);
    SourcePicture indexed = picture;
    std::vector<std::uint32_t> indices;
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                                0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
    // 5 and 8 share no factor, so the indices run 0, 5, 2, 7, 4, 1, 6, 3 and reach the whole
    // palette. The indexed picture gets the matching colours, which makes it the expected result
    // for the 4-bit and 8-bit rows.
    for (std::size_t i = 0; i < indexed.pixels.size(); ++i)
    {
        indices.push_back(static_cast<std::uint32_t>(i * 5 % 8));
        indexed.pixels[i] = 0xFF000000 | palette[indices.back()];
    }
    SourcePicture twoColour = indexed;
    std::vector<std::uint32_t> bits;
    // The lowest bit of the index picks between the first two palette entries, black and red, for
    // the 1-bit row.
    for (std::size_t i = 0; i < twoColour.pixels.size(); ++i)
    {
        bits.push_back(indices[i] & 1);
        twoColour.pixels[i] = 0xFF000000 | palette[bits.back()];
    }
    // 5-5-5 and 5-6-5 keep the top bits of each channel, scaled back to 8.
    auto reduced = [&](int redBits, int greenBits, int blueBits)
    {
        SourcePicture out = picture;
        for (std::uint32_t& pixel : out.pixels)
        {
            // Drops the low bits, then scales back with rounding. Green 60 kept at 6 bits is 15,
            // which returns as (15 * 255 + 31) / 63 = 61; at 5 bits it is 7 and returns as 58. The
            // largest kept value returns as 255.
            auto keep = [](std::uint32_t channel, int count)
            {
                const std::uint32_t maximum = (1u << count) - 1;
                return ((channel >> (8 - count)) * 255 + maximum / 2) / maximum;
            };
            pixel = 0xFF000000 | keep(pixel >> 16 & 0xFF, redBits) << 16 |
                    keep(pixel >> 8 & 0xFF, greenBits) << 8 | keep(pixel & 0xFF, blueBits);
        }
        return out;
    };
    struct Row
    {
        const char* name;
        BmpOptions options;
        const SourcePicture& shown;
        SourcePicture expected;
    };
    // A width of 7 leaves rows that need padding at 24 bits (21 bytes) and a part-filled last byte
    // at 4 bits and 1 bit. The masks of the version 5 row put red, green and blue in other bytes
    // than the plain 32-bit layout, so ignoring them would swap channels.
    const Row rows[] = {
        {"24 bits, bottom-up", Bmp(24), picture, picture},
        {"24 bits, top-down", Bmp(24).TopDown(), picture, picture},
        {"24 bits, core header", Bmp(24).Header(12), picture, picture},
        {"32 bits", Bmp(32), picture, picture},
        {"32 bits, bitfields, top-down", Bmp(32).TopDown().Bitfields({0xFF0000, 0x00FF00, 0x0000FF}), picture,
         picture},
        {"32 bits, bitfields, version 5 header",
         Bmp(32).Header(124).Bitfields({0x0000FF00, 0x00FF0000, 0xFF000000}), picture, picture},
        {"16 bits, 5-5-5", Bmp(16), picture, reduced(5, 5, 5)},
        {"16 bits, bitfields 5-6-5", Bmp(16).Bitfields({0xF800, 0x07E0, 0x001F}), picture, reduced(5, 6, 5)},
        {"8 bits", Bmp(8).Indexed(palette, indices), indexed, indexed},
        {"4 bits, top-down", Bmp(4).TopDown().Indexed(palette, indices), indexed, indexed},
        {"1 bit", Bmp(1).Indexed({palette[0], palette[1]}, bits), twoColour, twoColour},
        {"8 bits, core header", Bmp(8).Header(12).Indexed(palette, indices), indexed, indexed},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DecodedImage image;
        ASSERT_EQ(Decode(EncodeBmp(row.shown, row.options), image), DecodeResult::Complete);
        ExpectPixels(image, row.expected);
    }
}

TEST(PictureDecodeTest, BmpIndexPastItsTableIsBlack)
{
    SourcePicture picture = Stripes(4, 1, false);
    // The table has two entries, so indices 2 and 255 point past it and must come out as opaque
    // black. The source picture supplies just the 4 x 1 size here.
    const std::string bytes = EncodeBmp(picture, Bmp(8).Indexed({0x123456, 0x654321}, {0, 1, 2, 255}));
    DecodedImage image;
    ASSERT_EQ(Decode(bytes, image), DecodeResult::Complete);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF123456, 0xFF654321, 0xFF000000, 0xFF000000}));
}

TEST(PictureDecodeTest, CutOffDataKeepsTheRowsBeforeTheCut)
{
    // Noise hardly compresses, so the encoded bytes are spread evenly over the rows and a cut at
    // two thirds of the file falls at a similar height in the three formats.
    const SourcePicture picture = Noise(64, 64);
    struct Row
    {
        const char* name;
        std::string bytes;
        int tolerance;
    };
    // The BMP has to be top-down: in a bottom-up file the cut would take away the top rows, which
    // are compared below. Its 12342 bytes are cut to 8228, leaving 42 whole rows of 192 bytes
    // after the 54 header bytes.
    const Row rows[] = {
        {"png", EncodePng(picture, {PNG_COLOR_TYPE_RGB, 8, false}), 0},
        {"jpeg", EncodeJpeg(picture, {false, false, 100}), 48},
        {"bmp", EncodeBmp(picture, Bmp(24).TopDown()), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DecodedImage whole;
        // The full decode is the reference instead of the source picture, so JPEG loss does not
        // disturb the exact comparison of the top rows.
        ASSERT_EQ(Decode(row.bytes, whole), DecodeResult::Complete);
        DecodedImage cut;
        ASSERT_EQ(Decode(row.bytes.substr(0, row.bytes.size() * 2 / 3), cut), DecodeResult::Partial);
        ASSERT_EQ(cut.width, 64);
        ASSERT_EQ(cut.height, 64);
        // The top quarter came before the cut in every format; the bottom row did not.
        const std::vector<std::uint32_t> top(whole.pixels.begin(), whole.pixels.begin() + 64 * 16);
        EXPECT_TRUE(std::equal(top.begin(), top.end(), cut.pixels.begin()));
        EXPECT_NE(std::vector<std::uint32_t>(cut.pixels.end() - 64, cut.pixels.end()),
                  std::vector<std::uint32_t>(whole.pixels.end() - 64, whole.pixels.end()));
    }
}

// A real PNG whose header is changed to claim a size (its checksum made again).
std::string PngClaiming(std::uint32_t width, std::uint32_t height)
{
    std::string out = EncodePng(Stripes(8, 8, false), {});
    // IHDR data begins at byte 16, after the 8-byte signature, the chunk length and the chunk
    // type. Width and height are big-endian and four bytes apart, so one loop writes both: 5000
    // becomes 00 00 13 88.
    for (int shift = 24, at = 16; shift >= 0; shift -= 8, ++at)
    {
        out[at] = static_cast<char>(width >> shift);
        out[at + 4] = static_cast<char>(height >> shift);
    }
    // The checksum covers the 4-byte chunk type and 13 data bytes, bytes 12 to 28, and is stored
    // from byte 29. Left stale, it would make the header invalid before its size could be judged.
    const std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data() + 12), 17));
    for (int shift = 24, at = 29; shift >= 0; shift -= 8, ++at)
        out[at] = static_cast<char>(crc >> shift);
    return out;
}

// A real JPEG whose frame header is changed to claim a size.
std::string JpegClaiming(int width, int height)
{
    std::string out = EncodeJpeg(Stripes(8, 8, false), {});
    // The default options give a baseline file, whose frame marker is FF C0. A 2-byte length and
    // the precision byte follow it, then height at +5 and width at +7, both big-endian.
    const std::size_t frame = out.find("\xFF\xC0");
    out[frame + 5] = static_cast<char>(height >> 8);
    out[frame + 6] = static_cast<char>(height);
    out[frame + 7] = static_cast<char>(width >> 8);
    out[frame + 8] = static_cast<char>(width);
    return out;
}

TEST(PictureDecodeTest, HugeClaimsAreRefusedBeforeAllocating)
{
    SourcePicture small = Stripes(2, 2, false);
    std::string bmp = EncodeBmp(small, Bmp(24));
    // Width and height sit at bytes 18 and 22, little-endian. The explicit length of 8 keeps the
    // zero bytes in the string.
    bmp.replace(18, 8, std::string("\x00\x50\x00\x00\x00\x50\x00\x00", 8)); // 20480 x 20480
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    // 65536 x 65536 is 2^32, which wraps to 0 in 32-bit arithmetic, so a size check has to
    // multiply in a wider type. 4097 x 4096 is one column more than the size accepted below.
    const Row rows[] = {
        {"png of 65536 x 65536", PngClaiming(65536, 65536)},
        {"png of 5000 x 5000", PngClaiming(5000, 5000)},
        {"jpeg of 65000 x 65000", JpegClaiming(65000, 65000)},
        {"jpeg of 4097 x 4096", JpegClaiming(4097, 4096)},
        {"bmp of 20480 x 20480", bmp},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DecodedImage image;
        EXPECT_EQ(Decode(row.bytes, image), DecodeResult::TooLarge);
        EXPECT_TRUE(image.pixels.empty());
    }
    // At the cap itself the header is taken; the data then runs out.
    DecodedImage atCap;
    EXPECT_EQ(Decode(PngClaiming(4096, 4096), atCap), DecodeResult::Partial);
    EXPECT_EQ(atCap.pixels.size(), std::size_t{4096} * 4096);
}

TEST(PictureDecodeTest, BrokenHeadersAreInvalid)
{
    const SourcePicture picture = Stripes(4, 4, false);
    const std::string bmp = EncodeBmp(picture, Bmp(24));
    // Overwrites bytes without changing the file's length, so the other offsets stay valid. In
    // this BMP the header size is at 14, width at 18, height at 22, bits per pixel at 28 and
    // compression at 30.
    auto patched = [&](std::size_t at, std::string bytes)
    {
        std::string out = bmp;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    const std::string png = EncodePng(picture, {PNG_COLOR_TYPE_RGB, 8, false});
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    // In the last row the header gives a colour count of 0, which in a BMP stands for the full 256
    // entries at 8 bits. That table would need 1024 bytes after byte 54, but the file ends at byte
    // 70.
    const Row rows[] = {
        {"empty", ""},
        {"text", "hello, picture"},
        {"png signature only", png.substr(0, 8)},
        {"png with a bad header checksum", png.substr(0, 29) + "xxxx" + png.substr(33)},
        {"jpeg start only", std::string("\xFF\xD8\xFF", 3)},
        {"bmp file header only", bmp.substr(0, 14)},
        {"bmp header size 0", patched(14, std::string(4, '\0'))},
        {"bmp zero width", patched(18, std::string(4, '\0'))},
        {"bmp zero height", patched(22, std::string(4, '\0'))},
        {"bmp run-length compressed", patched(30, std::string("\x01\0\0\0", 4))},
        {"bmp of 2 bits a pixel", patched(28, std::string("\x02\0", 2))},
        {"bmp colour table past the end",
         EncodeBmp(picture, Bmp(8).Indexed({}, std::vector<std::uint32_t>(16)))},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DecodedImage image;
        EXPECT_EQ(Decode(row.bytes, image), DecodeResult::Invalid);
    }
}

} // namespace
} // namespace tovix::test
