/*
 * Tests the image object that the rest of the program draws, from the choice of class by the
 * data's signature to scaling, animation and memory accounting. MakeImage turns encoded bytes into
 * an object; the first Draw makes its canvas and enters it in the process-wide ImageMemory
 * account, and Reset, a purge or destruction takes it off again. Animate moves to the next frame
 * once the installed clock has passed the delay. Results are read from a page of pixels in memory.
 * Because the account is shared, most checks compare it with values noted beforehand.
 */
#include "render/gfx/MGifImageObject.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/kernel/detail/Clock.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/ImageMemory.h"
#include "tests/render/gfx/ImageTestUtil.h"
#include "tests/support/GifWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

namespace tovix::test
{
namespace
{

constexpr std::uint32_t kPage = 0x336699; // what the page shows behind an image

// A page of one colour that images are drawn on.
class Page
{
public:
    // The DC draws straight into m_pixels, so the vector must be built before it. Members are
    // initialised in the order they are declared, which makes that order matter.
    Page(int width, int height)
        : m_width(width), m_pixels(static_cast<std::size_t>(width) * height, kPage),
          m_dc(gdi::CreateDCOverPixels(m_pixels.data(), width, height, width))
    {
    }
    // Runs before the members are destroyed, so the DC is gone while its pixels still exist.
    ~Page() { gdi::ReleaseDCOverPixels(m_dc); }
    HDC Dc() const { return m_dc; }
    std::uint32_t At(int x, int y) const
    {
        // Drops the top byte, which is no part of the colour and may differ after drawing.
        return m_pixels[static_cast<std::size_t>(y) * m_width + x] & 0xFFFFFF;
    }

private:
    int m_width;
    std::vector<std::uint32_t> m_pixels;
    HDC m_dc;
};

// 4 x 2 frames of colour 1 (red) with a hole of colour 0 at their left column; transparent when asked.
GifLayout Frames(int count, bool transparent)
{
    GifLayout layout;
    layout.width = 4;
    layout.height = 2;
    layout.globalPalette = {0x00FF00, 0xFF0000, 0x0000FF};
    for (int i = 0; i < count; ++i)
    {
        // Supplies just the geometry; the loop below overwrites all eight indices.
        GifFrameLayout frame = PatternFrame(0, 0, 4, 2, 1, 0);
        // Frames alternate so that neighbours can be told apart: the first and third are red (1),
        // the second is blue (2).
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                frame.indices[y * 4 + x] = x == 0 ? 0 : static_cast<std::uint8_t>(1 + i % 2);
        if (transparent)
            frame.transparentIndex = 0;
        // Delays are in hundredths of a second, so this is 200 ms, the figure the clock steps
        // below are built around.
        frame.delay = 20;
        layout.frames.push_back(frame);
    }
    return layout;
}

TEST(MGifImageObjectTest, GifDataOfEitherVersionGetsTheGifObject)
{
    // The screen is made larger than the 4 x 2 frame, so the sizes below show that GetSize reports
    // the logical screen.
    GifLayout layout = Frames(1, false);
    layout.width = 101;
    layout.height = 75;
    layout.gif87a = true;
    std::unique_ptr<IImageObject> image = MakeImage(EncodeGif(layout));
    ASSERT_NE(dynamic_cast<MGifImageObject*>(image.get()), nullptr);
    SIZE size{};
    image->GetSize(size);
    EXPECT_EQ(size.cx, 101);
    EXPECT_EQ(size.cy, 75);
    image->SetScale(50);
    image->GetSize(size);
    EXPECT_EQ(size.cx, 50);
    // Scaled sizes are rounded down: 75 x 50 / 100 is 37.5 and gives 37, as 101 gives 50.
    EXPECT_EQ(size.cy, 37);

    // The signature alone decides the class. With the rest of the header absent the object still
    // exists, but it has no size and draws nothing.
    std::unique_ptr<IImageObject> broken = MakeImage("GIF89a\x01");
    ASSERT_NE(dynamic_cast<MGifImageObject*>(broken.get()), nullptr);
    // The variable still holds 50 x 37, so the zeros below must have been written by this call.
    broken->GetSize(size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    Page page(4, 4);
    broken->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    EXPECT_EQ(page.At(0, 0), kPage);
}

// A single transparent frame is drawn with the key colour left out, so the page shows through. An
// animation is composed on a white canvas and drawn opaque, so its hole is white, at any point of
// its round.
TEST(MGifImageObjectTest, OneTransparentFrameLeavesThePageWhereItIsTransparent)
{
    struct Row
    {
        const char* name;
        int frames;
        bool transparent;
        int scale;
        std::uint32_t hole; // what shows at the frame's transparent (or colour 0) column
    };
    const Row rows[] = {
        {"one transparent frame", 1, true, 100, kPage},
        {"one opaque frame", 1, false, 100, 0x00FF00},
        {"a transparent animation shows its white canvas", 2, true, 100, 0xFFFFFF},
        {"at 200 % before the end of its frames, too", 2, true, 200, 0xFFFFFF},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<IImageObject> image = MakeImage(EncodeGif(Frames(row.frames, row.transparent)));
        image->SetScale(row.scale);
        Page page(10, 6);
        image->Draw(page.Dc(), 1, 1, -1, -1, 0, 0, -1, -1);
        // The image starts at (1, 1). At 200 % its last column covers x = 7 and 8, so x = 9 must
        // be page again; at 100 % the two probes are x = 4 and 5. The page is ten wide to leave
        // room for that.
        const int factor = row.scale / 100;
        EXPECT_EQ(page.At(0, 0), kPage);
        EXPECT_EQ(page.At(1, 1), row.hole);
        EXPECT_EQ(page.At(1 + 3 * factor, 1), 0xFF0000u);
        EXPECT_EQ(page.At(1 + 4 * factor, 1), kPage);
    }
}

TEST(MGifImageObjectTest, AnimationStepsWhenTheDelayHasPassed)
{
    // The clock is installed before any image is drawn, so that frame times are taken from it and
    // not from real time. It also has to outlive the ScopedClock, which the order of declaration
    // ensures.
    kernel::TestClock clock(1000);
    kernel::ScopedClock installed(clock);
    std::unique_ptr<IImageObject> animation = MakeImage(EncodeGif(Frames(3, false)));
    std::unique_ptr<IImageObject> still = MakeImage(EncodeGif(Frames(1, true)));
    Page page(4, 2);
    // The first draw makes the canvas with frame 1 on it, and the delay runs from here.
    animation->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    still->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    EXPECT_EQ(animation->GetFrameIndex(), 1);
    EXPECT_TRUE(animation->IsAnimated());
    EXPECT_FALSE(still->IsAnimated());

    clock.Advance(200);
    animation->Animate();
    EXPECT_EQ(animation->GetFrameIndex(), 1); // 200 ms is not more than the delay
    clock.Advance(1);
    // 201 ms have now passed, one more than the delay. After frame 3 the animation spends one step
    // at index 0, the end of the round, before it starts again at 1.
    for (const int expected : {2, 3, 0, 1})
    {
        animation->Animate();
        EXPECT_EQ(animation->GetFrameIndex(), expected);
        clock.Advance(201);
    }
    // By now 1005 ms have passed since the first draw, yet a single frame has nothing to step to.
    still->Animate();
    EXPECT_EQ(still->GetFrameIndex(), 1);
    still->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    EXPECT_EQ(page.At(1, 0), 0xFF0000u);
}

TEST(MGifImageObjectTest, ImageMemoryCountsTheCanvasOnceAndTakesOffWhatItAdded)
{
    // The scale of 300 % would make 12 x 6 = 72 pixels if the drawn size were counted; the account
    // is expected to grow by the canvas, 4 x 2 = 8.
    std::unique_ptr<IImageObject> image = MakeImage(EncodeGif(Frames(2, false)));
    image->SetScale(300);
    const int bitmaps = ImageMemory::GetBitmapCount();
    const std::int64_t pixels = ImageMemory::GetPixelCount();
    Page page(12, 6);
    image->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    // The canvas exists already, so this draw must not add it a second time.
    image->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    // The canvas is the logical screen, whatever the percent.
    EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps + 1);
    EXPECT_EQ(ImageMemory::GetPixelCount(), pixels + 8);
    image->Reset();
    // With no canvas left, a second Reset must not subtract again, or the account would drift
    // below its true value.
    image->Reset();
    EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps);
    EXPECT_EQ(ImageMemory::GetPixelCount(), pixels);
    image->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    EXPECT_EQ(image->GetFrameIndex(), 1); // made again from the first frame
    EXPECT_EQ(ImageMemory::GetPixelCount(), pixels + 8);
    // Destroying the object has to settle the account as well, without a Reset first.
    image.reset();
    EXPECT_EQ(ImageMemory::GetBitmapCount(), bitmaps);
    EXPECT_EQ(ImageMemory::GetPixelCount(), pixels);
}

TEST(MGifImageObjectTest, FirstDrawOverBudgetPurgesTheOthers)
{
    std::vector<std::unique_ptr<IImageObject>> others;
    Page page(4, 2);
    // The images are kept in the vector because destroying one would take its canvas off the
    // account, and the budget would not be reached.
    while (!ImageMemory::IsOverBudget())
    {
        others.push_back(MakeImage(EncodeGif(Frames(1, false))));
        others.back()->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    }
    std::unique_ptr<IImageObject> image = MakeImage(EncodeGif(Frames(1, false)));
    image->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    // The purged objects themselves stay valid; they have lost their canvas. The image being drawn
    // keeps its own, or it would have nothing to show.
    for (const auto& other : others)
        EXPECT_FALSE(dynamic_cast<MGifImageObject*>(other.get())->HasCanvas());
    EXPECT_TRUE(dynamic_cast<MGifImageObject*>(image.get())->HasCanvas());
    // An absolute count, unlike in the other tests: it holds only if no other bitmap in the
    // process is still counted.
    EXPECT_EQ(ImageMemory::GetBitmapCount(), 1);
}

TEST(MGifImageObjectTest, DecodingLeavesTheEncodedBytesAsTheyCame)
{
    const std::string bytes = EncodeGif(Frames(2, true));
    std::unique_ptr<IImageObject> image = MakeImage(bytes);
    Page page(4, 2);
    image->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
    image->Animate();
    int length = 0;
    // The first call passes no buffer and asks for the length; the second fills a buffer of that
    // length.
    ASSERT_EQ(image->CopyRawData(nullptr, &length), 1);
    std::string copy(length, '\0');
    ASSERT_EQ(image->CopyRawData(reinterpret_cast<unsigned char*>(copy.data()), &length), 1);
    EXPECT_EQ(copy, bytes);
}

// A page built on a loading thread measures and purges images while the UI thread draws and animates them:
// the image lock keeps the canvas and the account whole.
TEST(MGifImageObjectThreads, DrawingAndAnimatingWhileAnotherThreadMeasuresAndPurges)
{
    const int bitmaps = ImageMemory::GetBitmapCount();
    const std::int64_t pixels = ImageMemory::GetPixelCount();
    {
        // The inner scope destroys the image before the account is compared at the end.
        kernel::TestClock clock;
        kernel::ScopedClock installed(clock);
        std::unique_ptr<IImageObject> image = MakeImage(EncodeGif(Frames(3, true)));
        std::thread loader(
            [&]
            {
                for (int i = 0; i < 300; ++i)
                {
                    SIZE size{};
                    image->GetSize(size);
                    EXPECT_EQ(size.cx, 4);
                    // Purges on 43 of the 300 rounds, so the canvas disappears between or before
                    // the other thread's draws and has to be made again. The size must stay 4 all
                    // the while.
                    if (i % 7 == 0)
                        ImageMemory::PurgeImages();
                }
            });
        Page page(4, 2);
        for (int i = 0; i < 300; ++i)
        {
            image->Draw(page.Dc(), 0, 0, -1, -1, 0, 0, -1, -1);
            // One millisecond over the delay, so a canvas that survived is due for its next frame
            // on each round.
            clock.Advance(201);
            image->Animate();
        }
        // The lambda uses image by reference, so the thread must be finished before the image
        // goes; destroying a std::thread that was not joined would end the program.
        loader.join();
        image->Reset();
    }
    EXPECT_EQ(ImageMemory::GetPixelCount(), pixels);
    EXPECT_LE(ImageMemory::GetBitmapCount(), bitmaps);
}

} // namespace
} // namespace tovix::test
