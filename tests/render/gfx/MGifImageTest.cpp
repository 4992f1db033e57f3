/*
 * Tests how decoded frames are composed on a canvas and when the next one falls due. After
 * ParseHeader, the first GetCanvas makes the canvas and renders frame 1 on it; each
 * RenderNextFrame goes one step further, and the step after the last frame clears the canvas for a
 * new round. The expected pixels come from a separate composer fed with giflib's frames. Timing
 * runs on an installed test clock, and the number of live GDI objects shows whether a released
 * canvas left something behind.
 */
#include "render/gfx/MGifImage.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/render/gfx/GifComposition.h"
#include "tests/support/GifReference.h"
#include "tests/support/GifWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// The expected pixels mark keyed places with kKeyed instead of a colour, because the key is chosen
// by the image and is not known to the test in advance.
void ExpectCanvas(MGifImage& gif, const std::vector<std::uint32_t>& expected)
{
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(gdi::ReadPixels(gif.GetCanvas(), pixels, width, height));
    ASSERT_EQ(pixels.size(), expected.size());
    const COLORREF key = gif.GetKeyColor();
    // Swaps a COLORREF, with red in the low byte, into the pixel order with red on top: 0x00908070
    // becomes 0x708090.
    const std::uint32_t keyPixel = GetRValue(key) << 16 | GetGValue(key) << 8 | GetBValue(key);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        const std::uint32_t want = expected[i] == kKeyed ? keyPixel : expected[i];
        // The top byte is masked off as it is no part of the colour. The message turns the
        // position back into coordinates: pixel 9 of a canvas 4 wide is 1,2.
        ASSERT_EQ(pixels[i] & 0xFFFFFF, want) << "pixel " << i % width << "," << i / width;
    }
}

TEST(MGifImageTest, CanvasOfEveryFrameIsComposedAsTheRulesSay)
{
    for (const GifCase& row : ComposedGifs())
    {
        SCOPED_TRACE(row.name);
        ReferenceGif reference;
        ASSERT_TRUE(GiflibDecode(row.bytes, reference));
        MGifImage gif;
        ASSERT_TRUE(gif.ParseHeader(reinterpret_cast<const BYTE*>(row.bytes.data()),
                                    static_cast<int>(row.bytes.size())));
        // This call already renders the first frame, which is why the loop below steps only from
        // the second one on.
        ASSERT_NE(gif.GetCanvas(), nullptr);
        ASSERT_EQ(gif.GetFrameCount(), static_cast<int>(reference.frames.size()));
        ReferenceComposer composer(reference);
        for (std::size_t frame = 0; frame < reference.frames.size(); ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame > 0)
                gif.RenderNextFrame();
            // What a frame leaves behind depends on the ones before it, so both sides go through
            // the frames in the same order and are compared after each.
            ExpectCanvas(gif, composer.Render(frame));
        }
    }
}

TEST(MGifImageTest, EndOfTheFramesClearsForTheNextRound)
{
    struct Row
    {
        const char* name;
        GifLayout layout;
        bool keyFilled; // the cleared canvas holds the key colour, else white
    };
    // The frame covers 3 x 2 of a 6 x 4 screen, so the check after the end shows that the whole
    // canvas is cleared and not just the frame's rectangle.
    GifLayout single;
    single.width = 6;
    single.height = 4;
    single.globalPalette = {0x112233, 0x445566};
    GifFrameLayout frame = PatternFrame(0, 0, 3, 2, 2, 0);
    frame.transparentIndex = 1;
    single.frames.push_back(frame);
    GifLayout animation = DisposalLayout(true);
    const Row rows[] = {
        {"one transparent frame: the key colour", single, true},
        {"a transparent animation: white, as its first round", animation, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string bytes = EncodeGif(row.layout);
        MGifImage gif;
        ASSERT_TRUE(
            gif.ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())));
        ASSERT_NE(gif.GetCanvas(), nullptr);
        // Starts at 1 because GetCanvas has rendered the first frame. For the single image the
        // loop does nothing.
        for (int frames = 1; frames < gif.GetFrameCount(); ++frames)
            gif.RenderNextFrame();
        EXPECT_FALSE(gif.IsCleared());
        gif.RenderNextFrame(); // the trailer: no frame
        EXPECT_TRUE(gif.IsCleared());
        EXPECT_EQ(gif.GetFrameIndex(), 0);
        ExpectCanvas(
            gif, std::vector<std::uint32_t>(static_cast<std::size_t>(row.layout.width) * row.layout.height,
                                            row.keyFilled ? kKeyed : kWhite));
        // The step after the clearing one begins the next round with frame 1.
        gif.RenderNextFrame();
        EXPECT_EQ(gif.GetFrameIndex(), 1);
    }
}

// Whether there is a second frame is already settled when the canvas has been made: no further
// step is taken before the delay is read. If there is none, or it cannot be decoded, GetDelay
// gives 1 in place of the frame's 50, while GetShownDelay keeps the value from the file.
TEST(MGifImageTest, SingleOrFailedFrameStopsTheAnimation)
{
    GifLayout single;
    single.width = 4;
    single.height = 4;
    single.globalPalette = {0x123456, 0x654321};
    single.frames.push_back(PatternFrame(0, 0, 4, 4, 2, 0));
    single.frames.back().delay = 50;
    // Copied after the delay was set, so the first frame has a delay of 50 here and in the layout
    // with two frames.
    GifLayout broken = single;
    broken.frames.push_back(PatternFrame(0, 0, 4, 4, 2, 1));
    std::string brokenBytes = EncodeGif(broken);
    brokenBytes.resize(brokenBytes.size() - 12); // the second frame's descriptor is cut

    GifLayout two = single;
    two.frames.push_back(PatternFrame(0, 0, 4, 4, 2, 1));
    struct Row
    {
        const char* name;
        std::string bytes;
        WORD delayAfterFirst;
    };
    const Row rows[] = {
        {"one frame", EncodeGif(single), 1},
        {"the second frame cut short", brokenBytes, 1},
        {"two frames", EncodeGif(two), 50},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MGifImage gif;
        ASSERT_TRUE(gif.ParseHeader(reinterpret_cast<const BYTE*>(row.bytes.data()),
                                    static_cast<int>(row.bytes.size())));
        ASSERT_NE(gif.GetCanvas(), nullptr);
        EXPECT_EQ(gif.GetDelay(), row.delayAfterFirst);
        EXPECT_EQ(gif.GetShownDelay(), 50);
    }
}

// A frame is due when more than its delay has passed, not when the delay is just reached: a delay
// of 7 is 70 ms, so it is not due at 70 and is due at 71.
TEST(MGifImageTest, FramesFallDueAfterTheirDelay)
{
    kernel::TestClock clock;
    kernel::ScopedClock installed(clock);
    struct Row
    {
        const char* name;
        bool withControl;
        int delay;
        DWORD lasts; // ms after which the frame is due
    };
    const Row rows[] = {
        {"delay 0: the next tick", true, 0, 0},
        {"delay 7", true, 7, 70},
        {"no graphic control: 2220 ms", false, 0, 2220},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GifLayout layout;
        layout.width = 2;
        layout.height = 2;
        layout.globalPalette = {0, 0xFFFFFF};
        for (int i = 0; i < 2; ++i)
        {
            layout.frames.push_back(PatternFrame(0, 0, 2, 2, 2, i));
            layout.frames.back().withControl = row.withControl;
            // Without a graphic control the file has no place for this value, so the last row ends
            // up with the default delay.
            layout.frames.back().delay = row.delay;
        }
        const std::string bytes = EncodeGif(layout);
        MGifImage gif;
        ASSERT_TRUE(
            gif.ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())));
        // Makes the canvas, and with it starts the time of the first frame; the clock must not be
        // advanced before.
        ASSERT_NE(gif.GetCanvas(), nullptr);
        clock.Advance(row.lasts);
        EXPECT_FALSE(gif.IsFrameDue());
        clock.Advance(1);
        EXPECT_TRUE(gif.IsFrameDue());
        // A true answer also restarts the timing, so a caller has to render the next frame on it;
        // asking a second time within the same tick gives false.
        EXPECT_FALSE(gif.IsFrameDue()); // the time of that frame is now
    }
}

// The limit lies at 2048 x 2048 = 4194304 pixels, and a single extra column is refused. 65535 is
// the largest side the format can state, and its square, 4294836225, does not fit a signed 32-bit
// integer. A side of 0 leaves nothing to make.
TEST(MGifImageTest, NoCanvasForAnOversizedOrEmptyScreen)
{
    for (const auto& [width, height, made] : {std::tuple{2048, 2048, true}, std::tuple{2049, 2048, false},
                                              std::tuple{65535, 65535, false}, std::tuple{0, 5, false}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        GifLayout layout;
        layout.width = width;
        layout.height = height;
        layout.globalPalette = {0, 0xFFFFFF};
        layout.frames.push_back(PatternFrame(0, 0, 2, 2, 2, 0));
        const std::string bytes = EncodeGif(layout);
        MGifImage gif;
        // The header itself is accepted for all four sizes; a refusal shows up in the two checks
        // below.
        ASSERT_TRUE(
            gif.ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())));
        EXPECT_EQ(gif.HasCanvasSize(), made);
        EXPECT_EQ(gif.GetCanvas() != nullptr, made);
    }
}

TEST(MGifImageTest, ReleasedCanvasLeavesNothingAndIsMadeAgain)
{
    const std::string bytes = EncodeGif(DisposalLayout(true));
    // Taken before the image exists, so both later comparisons cover whatever it creates.
    const std::size_t before = gdi::LiveObjectCount();
    {
        MGifImage gif;
        ASSERT_TRUE(
            gif.ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())));
        ASSERT_NE(gif.GetCanvas(), nullptr);
        // From frame 1, steps 1 to 4 show frames 2 to 5, step 5 ends the round, steps 6 to 11 go
        // through a second one, and step 12 is back at frame 1. IsCleared is still true there: it
        // tells that a round has ended, not that the canvas is blank now.
        for (int step = 0; step < 12; ++step)
            gif.RenderNextFrame();
        EXPECT_TRUE(gif.IsCleared()); // twelve steps went past the end of its five frames
        gif.ReleaseCanvas();
        EXPECT_FALSE(gif.HasCanvas());
        EXPECT_EQ(gif.GetFrameIndex(), 0);
        EXPECT_EQ(gdi::LiveObjectCount(), before);
        // The count belongs to the encoded data, so it is still known without a canvas.
        EXPECT_EQ(gif.GetFrameCount(), 5);
        ASSERT_NE(gif.GetCanvas(), nullptr);
        EXPECT_EQ(gif.GetFrameIndex(), 1);
        EXPECT_FALSE(gif.IsCleared()); // a new canvas starts its first round
    }
    // The second canvas was not released by hand, so here the destructor must have done it.
    EXPECT_EQ(gdi::LiveObjectCount(), before);
}

} // namespace
} // namespace tovix::test
