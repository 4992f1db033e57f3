// The pen tracker's drag direction and flings, and the fling scroller's steps, on the test clock: the rules'
// worked examples, and flings that always end.

#include "render/view/MFlingScroller.h"
#include "render/view/MPenTracker.h"

#include "platform/kernel/detail/Clock.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

struct Point
{
    DWORD after; // milliseconds after the sample before
    int x;
    int y;
};

class PenTrackerTest : public ::testing::Test
{
protected:
    // The stroke's samples on the test clock: pen down at the first point, then one sample per point.
    void Track(MPenTracker& tracker, const std::vector<Point>& points)
    {
        for (size_t i = 0; i < points.size(); ++i)
        {
            m_clock.Advance(points[i].after);
            if (i == 0)
                tracker.PenDown(points[i].x, points[i].y);
            else
                tracker.AddPoint(points[i].x, points[i].y);
        }
    }

    tovix::kernel::TestClock m_clock{5000};
    tovix::kernel::ScopedClock m_scoped{m_clock};
};

// Samples `every` milliseconds apart from one point to another in `steps` steps.
std::vector<Point> Line(int x1, int y1, int x2, int y2, int steps, DWORD every)
{
    std::vector<Point> points{{0, x1, y1}};
    for (int i = 1; i <= steps; ++i)
        points.push_back({every, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps});
    return points;
}

TEST_F(PenTrackerTest, FixesTheDragDirectionOnceThePenHasMovedFarEnough)
{
    struct Row
    {
        const char* name;
        int screenMode;
        int dx;
        int dy;
        int direction;
    };
    const Row rows[] = {
        {"4 px down: not yet", 0, 0, 4, MPenTracker::kNotFixed},
        {"10 px down: vertical", 0, 0, 10, MPenTracker::kVertical},
        {"10 px right: horizontal", 0, -10, 0, MPenTracker::kHorizontal},
        {"8 and 8: free", 0, 8, 8, MPenTracker::kFree},
        {"9 and 4: free (not twice as far)", 0, 9, 5, MPenTracker::kFree},
        {"15 px on a VGA screen: not yet", 1, 0, 15, MPenTracker::kNotFixed},
        {"12 px on a 320 x 480 screen: vertical", 3, 0, 12, MPenTracker::kVertical},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MPenTracker tracker(row.screenMode);
        Track(tracker, {{0, 100, 100}, {10, 100 + row.dx, 100 + row.dy}});
        EXPECT_EQ(tracker.GetDragDirection(), row.direction);
    }

    // Once fixed it stays until the next stroke.
    MPenTracker tracker(0);
    Track(tracker, {{0, 100, 100}, {10, 100, 120}, {10, 160, 120}});
    EXPECT_EQ(tracker.GetDragDirection(), MPenTracker::kVertical);
    tracker.PenDown(0, 0);
    EXPECT_EQ(tracker.GetDragDirection(), MPenTracker::kNotFixed);
}

TEST_F(PenTrackerTest, ComputesTheFlingFromTheEndOfTheStroke)
{
    struct Row
    {
        const char* name;
        int screenMode;
        std::vector<Point> points;
        float vx;
        float vy;
        float decelerationX;
        float decelerationY;
    };
    const Row rows[] = {
        // The minimum travel sees no total move with fewer than 3 samples.
        {"two samples", 0, {{0, 100, 100}, {50, 100, 70}}, 0, 0, 0, 1.6f},
        // (0 - 30) x 36 / 100, above 40 / 8.
        {"30 px down in 100 ms", 0, Line(100, 100, 100, 130, 4, 25), 0, -10.8f, 0, 1.6f},
        // Raw 100 and 50: |1.5 x 100| >= 50 keeps x, |1.2 x 50| < 100 drops y.
        {"VGA, mostly sideways", 1, Line(200, 200, 100, 150, 4, 9), 100, 0, 6, 0},
        // From the first sample more than 150 ms older: (290 - 100) x 36 / 200.
        {"measured over 200 ms",
         0,
         {{0, 50, 300}, {100, 50, 290}, {100, 50, 200}, {100, 50, 100}},
         0,
         34.2f,
         0,
         1.6f},
        // The sample 500 ms before the lift is too old, the next newer one is the lift itself.
        {"a pause before the lift",
         0,
         {{0, 50, 300}, {50, 50, 200}, {50, 50, 100}, {500, 50, 100}},
         0,
         0,
         0,
         0},
        {"held still", 0, {{0, 50, 50}, {1000, 50, 50}}, 0, 0, 0, 0},
        {"clamped at the maximum speed", 0, Line(50, 300, 50, 100, 4, 5), 0, 40, 0, 1.6f},
        // 3.6 is below an eighth of 40.
        {"too slow", 0, Line(50, 110, 50, 100, 4, 25), 0, 0, 0, 0},
        // Both kept: |1.5 x 36| >= 36 and |1.2 x 36| >= 36; the decelerations share the scale.
        {"diagonal", 0, Line(100, 100, 50, 50, 5, 10), 36, 36, 1.1313709f, 1.1313709f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MPenTracker tracker(row.screenMode);
        Track(tracker, row.points);
        MFlingScroller fling(row.screenMode);
        tracker.ComputeFling(fling);
        EXPECT_NEAR(fling.GetVelocityX(), row.vx, 1e-4);
        EXPECT_NEAR(fling.GetVelocityY(), row.vy, 1e-4);
        EXPECT_NEAR(fling.GetDecelerationX(), row.decelerationX, 1e-4);
        EXPECT_NEAR(fling.GetDecelerationY(), row.decelerationY, 1e-4);
    }

    // Without samples only the velocities are cleared.
    MPenTracker empty(0);
    MFlingScroller fling(0);
    fling.SetVelocity(5, 5);
    fling.SetDeceleration(2, 3);
    empty.ComputeFling(fling);
    EXPECT_TRUE(fling.IsStopped());
    EXPECT_EQ(fling.GetDecelerationY(), 3);
}

TEST_F(PenTrackerTest, ReportsTheLastStepTheTotalMoveAndTheTime)
{
    MPenTracker tracker(0);
    int dx = 1;
    int dy = 1;
    Track(tracker, {{0, 10, 10}, {30, 14, 20}});
    tracker.GetLastStep(dx, dy);
    EXPECT_EQ(dx, 0); // fewer than 3 samples
    EXPECT_EQ(tracker.GetLastTime(), 30);
    m_clock.Advance(20);
    tracker.AddPoint(20, 35);
    tracker.GetLastStep(dx, dy);
    EXPECT_EQ(dx, 6);
    EXPECT_EQ(dy, 15);
    tracker.GetTotalMove(dx, dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 25);
    EXPECT_EQ(tracker.GetLastTime(), 50);
    tracker.Reset();
    EXPECT_TRUE(tracker.IsEmpty());
    EXPECT_EQ(tracker.GetLastTime(), 0);
}

TEST(FlingScroller, SlowsGentlyAndEndsWhenAnAxisComesToRest)
{
    MFlingScroller fling(0);
    EXPECT_TRUE(fling.IsStopped());
    EXPECT_FLOAT_EQ(fling.GetFriction(), 0.1f);
    fling.SetVelocity(0, 3.0f);
    fling.SetDeceleration(0, 1.6f);
    EXPECT_EQ(fling.Step(), 1);
    EXPECT_NEAR(fling.GetDecelerationY(), 1.5f, 1e-5);
    EXPECT_NEAR(fling.GetVelocityY(), 1.5f, 1e-5);
    EXPECT_EQ(fling.Step(), 1);
    EXPECT_NEAR(fling.GetDecelerationY(), 1.4f, 1e-5);
    EXPECT_NEAR(fling.GetVelocityY(), 0.1f, 1e-5);
    EXPECT_EQ(fling.Step(), 0);
    EXPECT_EQ(fling.GetVelocityY(), 0);
    EXPECT_TRUE(fling.IsStopped());

    // Above the limit (8 here, 24 on a VGA screen) the deceleration keeps its strength.
    MFlingScroller fast(1);
    fast.SetVelocity(-30, 0);
    fast.SetDeceleration(2, 0);
    EXPECT_EQ(fast.Step(), 1);
    EXPECT_FLOAT_EQ(fast.GetVelocityX(), -28);
    EXPECT_FLOAT_EQ(fast.GetDecelerationX(), 2);

    // A bounce turns half the speed back and brakes harder.
    fast.BounceX();
    EXPECT_FLOAT_EQ(fast.GetVelocityX(), 14);
    EXPECT_FLOAT_EQ(fast.GetDecelerationX(), 2.6f);

    // A moving axis without deceleration would never end: it rests at once.
    MFlingScroller stalled(0);
    stalled.SetVelocity(0, 12);
    EXPECT_EQ(stalled.Step(), 0);
    EXPECT_TRUE(stalled.IsStopped());
}

TEST_F(PenTrackerTest, EveryFlingEndsWithinABoundedNumberOfSteps)
{
    std::mt19937 random(14);
    std::uniform_int_distribution<int> coordinate(0, 640);
    std::uniform_int_distribution<int> gap(1, 60);
    std::bernoulli_distribution bounce(0.2);
    for (int screenMode : {0, 1, 2, 3})
    {
        for (int stroke = 0; stroke < 200; ++stroke)
        {
            SCOPED_TRACE(testing::Message() << "mode " << screenMode << " stroke " << stroke);
            MPenTracker tracker(screenMode);
            std::vector<Point> points;
            for (int i = 0; i < 2 + stroke % 9; ++i)
                points.push_back(
                    {static_cast<DWORD>(i ? gap(random) : 0), coordinate(random), coordinate(random)});
            Track(tracker, points);
            MFlingScroller fling(screenMode);
            tracker.ComputeFling(fling);
            int steps = 0;
            while (fling.Step() && steps < 1000)
            {
                ++steps;
                // An end of the page now and then, as the engines meet them.
                if (bounce(random) && (fling.GetVelocityX() > 10 || fling.GetVelocityY() > 10))
                {
                    fling.BounceX();
                    fling.BounceY();
                }
            }
            EXPECT_LT(steps, 1000);
        }
    }
}

} // namespace
