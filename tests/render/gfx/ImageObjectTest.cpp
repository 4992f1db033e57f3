/*
 * Checks image objects from their factories through sizing, drawing and release. An object starts
 * with encoded bytes only; asking a PNG for its size or drawing a picture decodes it, and the
 * bitmap count and pixel total in ImageMemory show when that happens and when it is undone. Those
 * totals and the view size in MUIApp are shared by the whole process, so tests compare with a
 * count taken beforehand or leave zero behind. Drawing goes to a Canvas, whose pixels are then
 * read back.
 */
#include "render/gfx/ImageFactory.h"
#include "render/gfx/ImageMemory.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MGifImageObject.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MImageObject2003Ex.h"
#include "render/gfx/MUIApp.h"

#include "base/stream/MBinData.h"
#include "base/stream/MRsBuf.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/PngWriter.h"
#include "tests/render/gfx/ImageTestUtil.h"
#include "tests/render/gfx/JpegEncoder.h"
#include "tests/render/gfx/ViewFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tovix::test
{
namespace
{

using Pixels = std::vector<std::uint32_t>;

// Rows of distinct colours, so that a misplaced pixel shows.
Pixels Picture(int width, int height)
{
    Pixels pixels(static_cast<size_t>(width) * height);
    // Red grows with x and green with y: in a 5 by 4 picture the first pixel is 0x000040 and the
    // last 0xFFFF40. The max keeps a picture one pixel wide or high from dividing by zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = (static_cast<std::uint32_t>(x * 255 / std::max(width - 1, 1)) << 16) |
                                    (static_cast<std::uint32_t>(y * 255 / std::max(height - 1, 1)) << 8) |
                                    0x40;
    return pixels;
}

// A white surface to draw on, and what it shows.
class Canvas
{
public:
    Canvas(int width, int height, DWORD colour = 0xFFFFFF)
        : m_surface(RECT{0, 0, width, height}), m_width(width)
    {
        MBrush fill;
        fill.SetColor(colour);
        m_surface.FillAll(&fill);
    }
    HDC Dc() const { return m_surface.GetDC(); }
    // Reads the whole surface back on each call, so it shows what has been drawn so far. x and y
    // must lie inside the canvas. The value for a failed read has bits above the 24 of a colour,
    // so it can't equal an expected one.
    std::uint32_t At(int x, int y) const
    {
        Pixels pixels;
        int width = 0;
        int height = 0;
        if (!tovix::gdi::ReadPixels(m_surface.GetDC(), pixels, width, height))
            return 0xDEADBEEF;
        return pixels[static_cast<size_t>(y) * m_width + x];
    }

private:
    MDrawContext m_surface;
    int m_width;
};

// Compares the three colour bytes one by one and ignores the top byte. A difference equal to the
// tolerance still passes: with 6, 0x3060C0 is near 0x3660C0 but not 0x3760C0.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// Gives each test a temporary device folder, where the temporary image files appear under
// root/Windows, and a 240 by 320 view, from which the bitmap budget is worked out. TearDown sets
// the view back to 0 by 0 because MUIApp is shared.
class ImageObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenPinnedDevice(m_device);
        MUIApp::GetInstance().SetViewSize(240, 320);
    }
    void TearDown() override { MUIApp::GetInstance().SetViewSize(0, 0); }

    // Encodes through one file that each call overwrites; the returned bytes are a copy, so
    // earlier results stay good.
    std::string Png(const Pixels& pixels, int width, int height)
    {
        const std::string path = m_files.File("picture.png");
        EXPECT_TRUE(tovix::imaging::WritePng(path, pixels.data(), width, height, width, false));
        return ReadFileBytes(path);
    }

    TempDir m_device;
    TempDir m_files;
};

TEST_F(ImageObjectTest, APngIsDecodedOnFirstUseAndDrawnPixelForPixel)
{
    const Pixels pixels = Picture(5, 4);
    std::unique_ptr<IImageObject> image = MakeImage(Png(pixels, 5, 4));
    ASSERT_NE(dynamic_cast<MImageObject2003Ex*>(image.get()), nullptr);
    EXPECT_EQ(image->GetType(), 1);
    // Taken before the first use, so that the decode shows as exactly one bitmap more.
    const int bitmaps = ImageMemory::GetBitmapCount();
    SIZE size = {};
    image->GetSize(size);
    EXPECT_EQ(size.cx, 5);
    EXPECT_EQ(size.cy, 4);
    EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps + 1);

    Canvas canvas(16, 16);
    // With -1 for the sizes the whole picture is drawn at its own size: it covers x 2 to 6, so x 7
    // is still white.
    image->Draw(canvas.Dc(), 2, 3, -1, -1, 0, 0, -1, -1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(canvas.At(2 + x, 3 + y), pixels[y * 5 + x]) << x << "," << y;
    EXPECT_EQ(canvas.At(7, 3), 0xFFFFFFu);

    Canvas part(16, 16);
    image->Draw(part.Dc(), 0, 0, 4, 2, 3, 2, 1, 1); // one source pixel stretched
    // The source is the single pixel at 3,2, index 13, and it must fill the 4 by 2 target to its
    // far corner.
    EXPECT_EQ(part.At(3, 1), pixels[2 * 5 + 3]);

    image->SetScale(200);
    EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps); // the decoded form went with the old scale
    // Asking for the size decodes again, now at 200 percent: 5 by 4 becomes 10 by 8.
    image->GetSize(size);
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 8);
    Canvas doubled(16, 16);
    image->Draw(doubled.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    // The last doubled pixel comes from the last source pixel: 9 / 2 = 4 and 7 / 2 = 3.
    EXPECT_EQ(doubled.At(9, 7), pixels[3 * 5 + 4]);
    image.reset();
    EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps);
}

TEST_F(ImageObjectTest, AJpegTellsItsSizeBeforeItIsDecoded)
{
    for (bool progressive : {false, true})
    {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        // One flat colour, because JPEG is lossy and only a uniform area can be compared within a
        // small tolerance.
        Pixels pixels(101 * 75, 0x3060C0);
        std::unique_ptr<IImageObject> image = MakeImage(EncodeJpeg(pixels, 101, 75, progressive));
        const int bitmaps = ImageMemory::GetBitmapCount();
        SIZE size = {};
        image->GetSize(size);
        EXPECT_EQ(size.cx, 101);
        EXPECT_EQ(size.cy, 75);
        image->SetScale(50);
        image->GetSize(size);
        // Halves are dropped: 101 gives 50 and 75 gives 37.
        EXPECT_EQ(size.cx, 50);
        EXPECT_EQ(size.cy, 37);
        EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps); // read from the header alone
        Canvas canvas(60, 40);
        image->Draw(canvas.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
        EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps + 1);
        EXPECT_TRUE(Near(canvas.At(25, 18), 0x3060C0, 6)) << std::hex << canvas.At(25, 18);
        EXPECT_TRUE(Near(canvas.At(49, 36), 0x3060C0, 6));
        // The first point past both edges, so the drawing must match the size told before the
        // decode.
        EXPECT_EQ(canvas.At(50, 37), 0xFFFFFFu);
    }
}

TEST_F(ImageObjectTest, BrokenDataHasNoSizeAndDrawsNothing)
{
    const std::string jpeg = EncodeJpeg(Pixels(8 * 8, 0), 8, 8, false);
    const std::string rows[] = {
        jpeg.substr(0, 20),               // cut before its frame: no size, and no decode either
        std::string(64, 'x'),             // no picture at all
        "GIF88a" + std::string(30, '\0'), // another GIF version is the shell's, which refuses it
    };
    for (const std::string& bytes : rows)
    {
        std::unique_ptr<IImageObject> image = MakeImage(bytes);
        // Bad bytes still give an object; the failure shows only in its size and drawing.
        ASSERT_NE(image, nullptr);
        // Starts at 1 by 1, so the zeros below must have been written by GetSize.
        SIZE size = {1, 1};
        image->GetSize(size);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
        Canvas canvas(8, 8);
        image->Draw(canvas.Dc(), 0, 0, 8, 8, 0, 0, -1, -1);
        EXPECT_EQ(canvas.At(4, 4), 0xFFFFFFu);
    }
}

TEST_F(ImageObjectTest, TheTransparentColourIsLeftOut)
{
    Pixels pixels = Picture(4, 4);
    // Indices 5 and 10 are the points 1,1 and 2,2 in rows of four.
    pixels[5] = 0x00FF80;
    pixels[10] = 0x00FF80;
    const std::string png = Png(pixels, 4, 4);
    MRsBuf entry(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()));
    // A COLORREF has red in its low byte, so this value is 0x80FF00 while the same colour in the
    // pixels is 0x00FF80.
    entry.m_transparentColor = static_cast<int>(RGB(0x00, 0xFF, 0x80)); // a COLORREF
    std::unique_ptr<IImageObject> image(CreateImageFromEntry(entry, 100));
    ASSERT_NE(image, nullptr);
    // The ground is a green that differs from the transparent colour, so a pixel drawn by mistake
    // can't pass for one left out.
    Canvas canvas(8, 8, 0x00FF00);
    image->Draw(canvas.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    EXPECT_EQ(canvas.At(1, 1), 0x00FF00u);
    EXPECT_EQ(canvas.At(2, 2), 0x00FF00u);
    EXPECT_EQ(canvas.At(0, 0), pixels[0]);
    EXPECT_EQ(canvas.At(3, 3), pixels[15]);

    // The scale can also be given at creation: 50 percent turns a width of 4 into 2.
    std::unique_ptr<IImageObject> half(CreateImageFromEntry(entry, 50));
    SIZE size = {};
    half->GetSize(size);
    EXPECT_EQ(size.cx, 2);
}

TEST_F(ImageObjectTest, GifDataOfBothVersionsGetsTheGifObject)
{
    const std::string gif = ReadFileBytes(std::string(TOVIX_GFX_TEST_DATA) + "/gif87a.gif");
    // The rows below swap only these six bytes, so the rest of the data is the same in each case.
    ASSERT_EQ(gif.substr(0, 6), "GIF87a");
    struct Row
    {
        const char* signature;
        bool gif;
    };
    // The signature must match exactly, version and case; anything else gets the general image
    // object.
    const Row rows[] = {{"GIF87a", true}, {"GIF89a", true}, {"GIF88a", false}, {"gif89a", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.signature);
        std::unique_ptr<IImageObject> image = MakeImage(row.signature + gif.substr(6));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(dynamic_cast<MGifImageObject*>(image.get()) != nullptr, row.gif);
        EXPECT_EQ(dynamic_cast<MImageObject2003Ex*>(image.get()) != nullptr, !row.gif);
    }
}

TEST_F(ImageObjectTest, TheFactoriesRefuseMissingBytes)
{
    EXPECT_EQ(CreateImageFromEntry(MRsBuf(), 100), nullptr);
    const unsigned char one = 1;
    // A valid pointer with length 0 counts as missing bytes too.
    EXPECT_EQ(CreateImageFromEntry(MRsBuf(&one, 0), 100), nullptr);
    MBinData empty;
    EXPECT_EQ(CreateImageFromBuffer(empty), nullptr);
    MBinData data;
    const std::string png = Png(Picture(2, 2), 2, 2);
    data.SetData(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()));
    std::unique_ptr<IImageObject> image(CreateImageFromBuffer(data));
    ASSERT_NE(image, nullptr);
    // One call serves two uses: with a null buffer it stores the needed length and returns 1, and
    // with a buffer it copies the encoded bytes. A length that is too small returns 0.
    int length = 3;
    unsigned char small[3];
    EXPECT_EQ(image->CopyRawData(small, &length), 0);
    length = 0;
    EXPECT_EQ(image->CopyRawData(nullptr, &length), 1);
    EXPECT_EQ(length, static_cast<int>(png.size()));
    std::string copy(png.size(), '\0');
    EXPECT_EQ(image->CopyRawData(reinterpret_cast<unsigned char*>(copy.data()), &length), 1);
    EXPECT_EQ(copy, png);
}

TEST_F(ImageObjectTest, ATemporaryFileThatCannotBeWrittenGivesWayToTheNext)
{
    const std::string windows = m_device.File("root/Windows");
    std::filesystem::create_directories(windows + "/img.x"); // a folder cannot be written as a file
    const std::string png = Png(Picture(3, 3), 3, 3);
    std::unique_ptr<IImageObject> image = MakeImage(png);
    SIZE size = {};
    // Asking for the size starts the decode, and that writes the temporary file.
    image->GetSize(size);
    EXPECT_EQ(size.cx, 3);
    // The next name is the taken one with 0 added. The file is still there after the decode.
    EXPECT_EQ(ReadFileBytes(windows + "/img.x0"), png);
    EXPECT_TRUE(std::filesystem::is_directory(windows + "/img.x"));
}

// A picture the program carries (a skin's image record) is decoded from memory: no temporary file is
// written, as it is for a page's picture.
TEST_F(ImageObjectTest, ACarriedPictureIsDecodedWithoutATemporaryFile)
{
    const std::string windows = m_device.File("root/Windows");
    const std::string png = Png(Picture(3, 2), 3, 2);
    const MRsBuf entry(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()));
    std::unique_ptr<IImageObject> carried(CreateImageFromEntry(entry, 100));
    ASSERT_NE(carried, nullptr);
    SIZE size = {};
    carried->GetSize(size);
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 2);
    EXPECT_FALSE(std::filesystem::exists(windows + "/img.x"));
    // The same bytes through MakeImage do write the file, which shows that the check above looked
    // in the right place.
    MakeImage(png)->GetSize(size);
    EXPECT_EQ(ReadFileBytes(windows + "/img.x"), png);
}

TEST_F(ImageObjectTest, TheBudgetIsFourViewsOfPixelsOrFortyBitmaps)
{
    // The rows below add to shared totals, so a bitmap left by another test would spoil them.
    ASSERT_EQ(ImageMemory::GetBitmapCount(), 0);
    const std::int64_t view = 240 * 320;
    struct Row
    {
        const char* name;
        std::vector<std::int64_t> bitmaps;
        bool over;
    };
    // Four views are 4 * 76800 = 307200 pixels. Exactly that many are allowed and 307201 in two
    // bitmaps are not, while a single bitmap may be larger. Forty-one bitmaps of 16 are only 656
    // pixels, so the count alone puts them over.
    const Row rows[] = {
        {"one bitmap of any size", {100 * view}, false},
        {"two within four views", {2 * view, 2 * view}, false},
        {"two past four views", {2 * view, 2 * view + 1}, true},
        {"forty small ones", std::vector<std::int64_t>(40, 16), false},
        {"forty-one small ones", std::vector<std::int64_t>(41, 16), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (std::int64_t pixels : row.bitmaps)
            ImageMemory::AddPixels(pixels);
        EXPECT_EQ(ImageMemory::IsOverBudget(), row.over);
        // Takes back what this row added, so that the next one starts from zero.
        for (std::int64_t pixels : row.bitmaps)
            ImageMemory::SubPixels(pixels);
    }
    EXPECT_EQ(ImageMemory::GetPixelCount(), 0);
}

TEST_F(ImageObjectTest, APurgeDropsEveryDecodedBitmap)
{
    MUIApp::GetInstance().SetViewSize(8, 8); // a budget of 256 pixels
    std::vector<std::unique_ptr<IImageObject>> images;
    for (int i = 0; i < 3; ++i)
        images.push_back(MakeImage(Png(Picture(15, 10), 15, 10)));
    SIZE size = {};
    images[0]->GetSize(size);
    images[1]->GetSize(size);
    // Two pictures of 150 pixels already exceed 256, yet both stay: when the second was decoded
    // only 150 were held.
    EXPECT_EQ(ImageMemory::GetBitmapCount(), 2);
    EXPECT_EQ(ImageMemory::GetPixelCount(), 300);
    images[2]->GetSize(size); // 300 pixels over 256 with two bitmaps: the decode purges first
    EXPECT_EQ(ImageMemory::GetBitmapCount(), 1);
    EXPECT_EQ(ImageMemory::GetPixelCount(), 150);
    Canvas canvas(20, 20);
    // The purge dropped only the bitmaps. The objects keep their encoded bytes and can be drawn at
    // any time.
    images[0]->Draw(canvas.Dc(), 0, 0, -1, -1, 0, 0, -1, -1); // decoded again when drawn
    EXPECT_EQ(canvas.At(14, 9), Picture(15, 10)[9 * 15 + 14]);
    images.clear();
    EXPECT_EQ(ImageMemory::GetBitmapCount(), 0);
    EXPECT_EQ(ImageMemory::GetPixelCount(), 0);
}

} // namespace
} // namespace tovix::test
