/*
 * Puts encoded pictures into a device folder on the host, then loads them by device path, both as
 * decoded pixels and as a GDI bitmap. Put has to run before a load, since the loaders see nothing
 * but the files on disk. The failure test sends the same paths through both loaders and expects
 * the same last error from each.
 */
#include "platform/imaging/ImageLoader.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/detail/PictureFile.h"
#include "platform/kernel/LastError.h"
#include "tests/platform/imaging/PictureEncoders.h"
#include "tests/support/DeviceFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tovix::test
{
namespace
{

class PictureFileTest : public DeviceFolderTest
{
protected:
    void Put(const std::string& underRoot, const std::string& bytes)
    {
        ASSERT_TRUE(WriteFileBytes(Host(underRoot), bytes));
    }
};

TEST_F(PictureFileTest, ReadsEachFormatFromThePhonesFiles)
{
    const SourcePicture picture = Gradient(21, 13);
    Put("Windows/img.x", EncodePng(picture, {}));
    Put("Windows/img.x0", EncodeJpeg(picture, {}));
    // The file is stored in upper case and asked for in lower case below, so the lookup has to
    // ignore case. None of the three extensions names a picture format.
    Put("Windows/IMG.X1", EncodeBmp(picture, Bmp(24)));
    for (const char16_t* name : {u"\\Windows\\img.x", u"\\Windows\\img.x0", u"\\windows\\img.x1"})
    {
        imaging::DecodedImage image;
        ASSERT_TRUE(imaging::LoadPicture(name, image));
        EXPECT_EQ(image.width, 21);
        EXPECT_EQ(image.height, 13);
    }
}

TEST_F(PictureFileTest, LoadedBitmapHoldsThePicturesPixels)
{
    const SourcePicture picture = Stripes(11, 6, true);
    Put("Windows/img.x", EncodePng(picture, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false}));
    imaging::DecodedImage decoded;
    ASSERT_TRUE(imaging::LoadPicture(u"\\Windows\\img.x", decoded));
    // The count is taken before the bitmap exists, so the comparison at the end shows whether
    // DeleteObject gave back all that SHLoadImageFile created.
    const std::size_t objects = gdi::LiveObjectCount();
    const HBITMAP bitmap = SHLoadImageFile(u"\\Windows\\img.x");
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 11);
    EXPECT_EQ(info.bmHeight, 6);
    EXPECT_EQ(info.bmBitsPixel, 32);
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(gdi::ReadBitmapPixels(bitmap, pixels, width, height));
    // The bitmap is expected with a zero top byte, so alpha is dropped from the decoded side:
    // 0x80102030 is compared as 0x00102030.
    for (std::uint32_t& pixel : decoded.pixels)
        pixel &= 0xFFFFFF;
    EXPECT_EQ(pixels, decoded.pixels);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(gdi::LiveObjectCount(), objects);
}

TEST_F(PictureFileTest, FailuresSayWhy)
{
    Put("Windows/text.png", "not a picture at all");
    std::string huge = EncodeBmp(Stripes(2, 2, false), Bmp(24));
    // Bytes 18 to 25 of a BMP hold width and height, low byte first. Both become 0x5000, or 20480,
    // which claims about 419 million pixels in a tiny file. The length 8 is given because the text
    // contains zero bytes.
    huge.replace(18, 8, std::string("\x00\x50\x00\x00\x00\x50\x00\x00", 8));
    Put("Windows/huge.bmp", huge);
    Put("Windows/long.bmp", EncodeBmp(Stripes(2, 2, false), Bmp(24)));
    // The header still describes a 2 by 2 picture, so the refusal has to come from the file's
    // length, one byte over the limit.
    std::filesystem::resize_file(Host("Windows/long.bmp"), imaging::kMaxImageFileBytes + 1);
    struct Row
    {
        const char16_t* name;
        DWORD error;
    };
    // The last row climbs above the device root and is denied, not reported as missing.
    const Row rows[] = {
        {u"\\Windows\\missing.png", ERROR_FILE_NOT_FOUND}, {u"\\Windows\\text.png", ERROR_INVALID_DATA},
        {u"\\Windows\\huge.bmp", ERROR_NOT_ENOUGH_MEMORY}, {u"\\Windows\\long.bmp", ERROR_NOT_ENOUGH_MEMORY},
        {u"\\..\\profile.ini", ERROR_ACCESS_DENIED},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.error);
        imaging::DecodedImage image;
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(imaging::LoadPicture(row.name, image));
        EXPECT_EQ(GetLastError(), row.error);
        EXPECT_EQ(SHLoadImageFile(row.name), nullptr);
        EXPECT_EQ(GetLastError(), row.error);
    }
}

} // namespace
} // namespace tovix::test
