// Page transitions on the test clock: their frames sleep on virtual time, so durations are exact and cost
// nothing.
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/render/gfx/ViewFixture.h"

namespace tovix::test
{
namespace
{

// A failed read is recorded with EXPECT, because the ASSERT macros cannot be used in a function
// that returns a value.
std::vector<std::uint32_t> PixelsOf(HDC dc)
{
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(tovix::gdi::ReadPixels(dc, pixels, width, height));
    return pixels;
}

// Plays between two surfaces held in memory, so it needs the pinned device but no view window.
class TransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenPinnedDevice(m_device);
        m_red.SetColor(0xFF0000);
        m_blue.SetColor(0x0000FF);
    }

    // Plays a transition from an old blue picture to a new red one on a surface of the size; answers the
    // virtual milliseconds it took, and checks that the new picture is shown at the end.
    ULONGLONG Play(bool wipe, int effect, int duration, int width, int height)
    {
        MDrawContext fresh(RECT{0, 0, width, height});
        fresh.FillAll(&m_red);
        MDrawContext shown(RECT{0, 0, width, height});
        shown.FillAll(&m_blue);
        tovix::kernel::TestClock clock;
        tovix::kernel::ScopedClock scoped(clock);
        // Only the difference of two readings counts, so the clock may start at any value.
        // Building and filling the surfaces lies before the first reading.
        const ULONGLONG start = clock.Ticks();
        if (wipe)
            fresh.PlayWipeTransition(shown.GetDC(), effect, duration, nullptr);
        else
            fresh.PlayPushTransition(shown.GetDC(), effect, duration, nullptr);
        EXPECT_EQ(PixelsOf(shown.GetDC()), PixelsOf(fresh.GetDC()));
        return clock.Ticks() - start;
    }

    TempDir m_device;
    MBrush m_red;
    MBrush m_blue;
};

TEST_F(TransitionTest, FramesLastAnEighthOfTheDuration)
{
    struct Row
    {
        const char* name;
        bool wipe;
        int effect;
        int duration;
        ULONGLONG elapsed;
    };
    // T is the duration divided by 8 in whole numbers. 800 gives T = 100, so the wipe up takes 7 *
    // (100 + 10) = 770 ms. 8001 is replaced by 100, which gives T = 12 and 84 ms, while 8000 is
    // still taken as it is and gives T = 1000. The peel adds 5, 10 and 15 ms to its eight frames
    // of 10, which makes 110.
    const Row rows[] = {
        {"wipe up: 7 frames of T + 10", true, 1, 800, 7 * 110},
        {"wipe down", true, 2, 800, 7 * 100},
        {"a duration above 8000 counts as 100", true, 2, 8001, 7 * 12},
        {"8000 itself", true, 2, 8000, 7 * 1000},
        {"from the right", true, 3, 80, 7 * 10},
        {"from the left", true, 4, 80, 7 * 10},
        {"peel: longer frames in the second half", true, 5, 80, 8 * 10 + 5 + 10 + 15},
        {"drop: longer frames in the second half", true, 6, 80, 8 * 10 + 6 + 12 + 18},
        {"an unknown wipe copies at once", true, 9, 800, 0},
        {"push up: 8 frames", false, 0, 80, 8 * 10},
        {"push down: 8 frames of T + 10", false, 1, 80, 8 * 20},
        {"push left: the step shrinks to 12", false, 2, 80, 8 * 10},
        {"push right", false, 7, 80, 7 * 10},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both sides divide evenly by 8: an eighth of 96 is 12 pixels and an eighth of 64 is 8.
        EXPECT_EQ(Play(row.wipe, row.effect, row.duration, 96, 64), row.elapsed);
    }
}

TEST_F(TransitionTest, ARectangleTooSmallToStepIsCopiedAtOnce)
{
    for (int effect = 1; effect <= 6; ++effect)
    {
        SCOPED_TRACE(effect);
        // Effects 1, 2, 5 and 6 are given a height of 7 and effects 3 and 4 a width of 7. An
        // eighth of 7 is 0 in whole numbers, so there is no step to move by. Play still checks
        // that the new picture arrived.
        const bool vertical = effect == 1 || effect == 2 || effect == 5 || effect == 6;
        EXPECT_EQ(Play(true, effect, 800, vertical ? 96 : 7, vertical ? 7 : 64), 0u);
    }
    EXPECT_EQ(Play(false, 0, 800, 96, 7), 0u);
    EXPECT_EQ(Play(false, 1, 800, 96, 7), 0u);
}

} // namespace
} // namespace tovix::test
