/*
 * Writes PNG files with WritePng and reads them back twice, through libpng directly and through
 * ReadPng, so an error shared by our writer and reader would still show. Other tests hand WritePng
 * arguments it has to refuse and ReadPng files that are missing, cut short or not PNG. Each test
 * works in its own temporary folder.
 */
#include "platform/imaging/PngReader.h"
#include "platform/imaging/PngWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

namespace tovix::test
{
namespace
{

// libpng's own reading, as the reference: 0xAARRGGBB words of the file.
bool ReferenceRead(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    // libpng needs the structure zeroed and its version set before reading begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format is chosen between begin and finish. Bytes in the order B, G, R, A make the word
    // 0xAARRGGBB on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    pixels.assign(image.width * image.height, 0);
    // A row stride of 0 asks libpng for tightly packed rows, which is how the buffer was sized
    // from the header's width and height.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

// The stride counts pixels, not bytes, and may exceed the width.
struct WriteCase
{
    const char* name;
    int width;
    int height;
    int stride;
    bool withAlpha;
};

TEST(PngWriterTest, WrittenPixelsReadBackExactly)
{
    const WriteCase cases[] = {
        {"one pixel", 1, 1, 1, false},
        {"rgb, rows packed", 5, 3, 5, false},
        {"rgb, padded rows leave the padding out", 3, 4, 7, false},
        {"rgba keeps every alpha", 4, 4, 6, true},
    };
    for (const WriteCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Padding is part of the source: 3 by 4 with stride 7 takes 28 words, of which 12 belong
        // to the picture.
        std::vector<std::uint32_t> source(static_cast<std::size_t>(row.stride) * row.height);
        // The odd multiplier gives each word a different value, padding included, so a shifted row
        // or padding written as picture shows up as a mismatch.
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<std::uint32_t>(i * 0x9E3779B9u);
        TempDir dir;
        const std::string path = dir.File("out.png");
        ASSERT_TRUE(imaging::WritePng(path, source.data(), row.width, row.height, row.stride, row.withAlpha));
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> read;
        ASSERT_TRUE(ReferenceRead(path, width, height, read));
        ASSERT_EQ(width, row.width);
        ASSERT_EQ(height, row.height);
        imaging::HostPicture picture;
        ASSERT_TRUE(imaging::ReadPng(path, picture));
        ASSERT_EQ(picture.width, row.width);
        ASSERT_EQ(picture.height, row.height);
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
            {
                // The source steps by stride and the results by width: with width 3 and stride 7,
                // the start of row 1 is source[7] but read[3].
                const std::uint32_t written = source[static_cast<std::size_t>(y) * row.stride + x];
                // Without alpha the source's top byte is ignored and both readers must report
                // opaque pixels.
                const std::uint32_t expected = row.withAlpha ? written : (written | 0xFF000000);
                ASSERT_EQ(read[static_cast<std::size_t>(y) * width + x], expected) << x << "," << y;
                ASSERT_EQ(picture.pixels[static_cast<std::size_t>(y) * width + x], expected) << x << "," << y;
            }
    }
}

TEST(PngWriterTest, RefusedWritesLeaveNothingBehind)
{
    const std::uint32_t pixels[4] = {};
    TempDir dir;
    struct Refused
    {
        const char* name;
        std::string path;
        const std::uint32_t* pixels;
        int width;
        int height;
        int stride;
    };
    // The first four rows can be refused from the arguments alone; a stride of 1 could not hold a
    // row of 2 pixels. The last row is valid except for its folder.
    const Refused cases[] = {
        {"no pixels", dir.File("a.png"), nullptr, 2, 2, 2},
        {"zero width", dir.File("a.png"), pixels, 0, 2, 2},
        {"negative height", dir.File("a.png"), pixels, 2, -1, 2},
        {"short stride", dir.File("a.png"), pixels, 2, 2, 1},
        {"missing folder", dir.File("none/a.png"), pixels, 2, 2, 2},
    };
    for (const Refused& row : cases)
    {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(imaging::WritePng(row.path, row.pixels, row.width, row.height, row.stride, false));
    }
    // All rows share one folder, so a single check covers them, including a folder created on the
    // way.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(PngWriterTest, ReadPngRefusesWhatIsNotAWholePng)
{
    TempDir dir;
    const std::uint32_t pixels[16] = {0xFF102030};
    const std::string whole = dir.File("whole.png");
    ASSERT_TRUE(imaging::WritePng(whole, pixels, 4, 4, 4, true));
    const std::string bytes = ReadFileBytes(whole);
    // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes also takes 8 from the chunk before
    // it. The header stays intact, and ReadPng has to notice the damage later on.
    ASSERT_TRUE(WriteFileBytes(dir.File("cut.png"), bytes.substr(0, bytes.size() - 20)));
    ASSERT_TRUE(WriteFileBytes(dir.File("text.png"), "not a picture"));
    for (const char* name : {"missing.png", "cut.png", "text.png"})
    {
        SCOPED_TRACE(name);
        imaging::HostPicture picture;
        EXPECT_FALSE(imaging::ReadPng(dir.File(name), picture));
    }
}

} // namespace
} // namespace tovix::test
