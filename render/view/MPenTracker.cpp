/*
 * Collects the timed positions of one pen stroke and derives from them its drag direction, whether
 * it was a tap, and the fling that follows. PenDown starts a stroke, AddPoint extends it, and the
 * queries read the samples without changing them. ComputeFling writes its result into the scroller
 * it is given.
 */
#include "render/view/MPenTracker.h"

#include "render/view/MFlingScroller.h"

#include "render/gfx/MUIApp.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// A fling's velocity is the pen's speed in pixels per 36 ms.
constexpr float kVelocityUnit = 36.0f;
// The velocity is measured over at least this much of the stroke's end ...
constexpr int kReferenceAge = 150;
// ... and at most this much, so that a pause before the lift leaves no fling.
constexpr int kReferenceMaximumAge = 400;

// With a maximum of 40, a speed of -55 becomes -40, 4.9 becomes 0 and 5 is kept.
float Clamped(float velocity, float maximum)
{
    if (std::fabs(velocity) > maximum)
        return velocity > 0 ? maximum : -maximum;
    return std::fabs(velocity) < maximum / 8 ? 0 : velocity;
}

} // namespace

MPenTracker::MPenTracker() : MPenTracker(MUIApp::GetInstance().GetScreenMode()) {}

MPenTracker::MPenTracker(int mode)
{
    m_minimumDistance = mode == 1 ? 20.0f : mode == 3 ? 12.0f : 10.0f;
    m_maximumSpeed = mode == 1 || mode == 3 ? 120.0f : 40.0f;
    m_speedScale = mode == 1 ? 6.0f : mode == 3 ? 4.8f : 1.6f;
    Reset();
}

void MPenTracker::Reset()
{
    m_startTime = GetTickCount();
    m_samples.clear();
    m_dragDirection = kNotFixed;
}

void MPenTracker::PenDown(int x, int y)
{
    Reset();
    AddPoint(x, y);
}

void MPenTracker::AddPoint(int x, int y)
{
    m_samples.push_back({static_cast<int>(GetTickCount() - m_startTime), x, y});
    // Once fixed, the direction holds until the next Reset, however the stroke bends later.
    if (m_dragDirection == kNotFixed && m_samples.size() >= 2)
        FixDragDirection();
}

void MPenTracker::FixDragDirection()
{
    const int dx = std::abs(m_samples.back().x - m_samples.front().x);
    const int dy = std::abs(m_samples.back().y - m_samples.front().y);
    const int distance =
        static_cast<int>(std::sqrt(static_cast<float>(dx) * dx + static_cast<float>(dy) * dy));
    if (distance < m_minimumDistance)
        return;
    // One axis must exceed twice the other: 21 by 10 is horizontal, 20 by 10 is free.
    m_dragDirection = dx > 2 * dy ? kHorizontal : dy > 2 * dx ? kVertical : kFree;
}

void MPenTracker::GetLastStep(int& dx, int& dy) const
{
    dx = dy = 0;
    if (m_samples.size() < 3)
        return;
    const Sample& newest = m_samples.back();
    const Sample& before = m_samples[m_samples.size() - 2];
    dx = newest.x - before.x;
    dy = newest.y - before.y;
}

// Stays 0 below three samples, which also keeps ComputeFling from flinging a stroke of two.
void MPenTracker::GetTotalMove(int& dx, int& dy) const
{
    dx = dy = 0;
    if (m_samples.size() < 3)
        return;
    dx = m_samples.back().x - m_samples.front().x;
    dy = m_samples.back().y - m_samples.front().y;
}

int MPenTracker::GetLastTime() const
{
    return m_samples.empty() ? 0 : m_samples.back().time;
}

// One sample out of reach is enough to fail, even if the pen came back. Without samples the result
// is true for a positive maxTime.
bool MPenTracker::IsTap(POINT start, int reach, int maxTime) const
{
    const auto near = [&](const Sample& sample)
    { return std::abs(start.x - sample.x) <= reach && std::abs(start.y - sample.y) <= reach; };
    return GetLastTime() < maxTime && std::all_of(m_samples.begin(), m_samples.end(), near);
}

// Needs at least one sample. Walking back, it takes the first one older than 150 ms, but if that
// is also older than 400 ms it takes the next newer one, which may be the newest itself. Index 0
// is the fallback.
int MPenTracker::FindReferenceSample() const
{
    const int newest = static_cast<int>(m_samples.size()) - 1;
    const int newestTime = m_samples.back().time;
    for (int i = newest - 1; i >= 1; --i)
    {
        const int age = newestTime - m_samples[i].time;
        if (age > kReferenceAge)
            return age > kReferenceMaximumAge ? i + 1 : i;
    }
    return 0;
}

void MPenTracker::ComputeFling(MFlingScroller& out) const
{
    out.SetVelocity(0, 0);
    if (m_samples.empty())
        return;
    const int reference = FindReferenceSample();
    const Sample& from = m_samples[reference];
    const Sample& newest = m_samples.back();
    const int elapsed = newest.time - from.time;
    // No time span to divide by, or no movement after a pause: the velocity stays 0.
    if (reference == static_cast<int>(m_samples.size()) - 1 || elapsed <= 0)
    {
        out.SetDeceleration(0, 0);
        return;
    }
    // The sign is opposite to the pen's: moving from y 300 to 200 in 180 ms gives 100 x 36 / 180 =
    // 20.
    float vx = Clamped((from.x - newest.x) * kVelocityUnit / elapsed, m_maximumSpeed);
    float vy = Clamped((from.y - newest.y) * kVelocityUnit / elapsed, m_maximumSpeed);
    // The axis lock: a stroke that is mostly along one axis flings along that one only.
    if (std::fabs(1.5f * vx) < std::fabs(vy))
        vx = 0;
    // Cannot fire after the test above has zeroed vx. Speeds of 20 and 16 drop vy (19.2 < 20); 12
    // and 12 keep both.
    if (std::fabs(1.2f * vy) < std::fabs(vx))
        vy = 0;
    const float length = std::sqrt(vx * vx + vy * vy);
    // Splits the deceleration in the velocity's proportions: 30 and 40 at scale 1.6 give 0.96 and
    // 1.28.
    if (length > 0)
        out.SetDeceleration(std::fabs(m_speedScale * vx / length), std::fabs(m_speedScale * vy / length));
    else
        out.SetDeceleration(0, 0);
    int totalX = 0;
    int totalY = 0;
    GetTotalMove(totalX, totalY);
    // With a minimum distance of 10, an axis that moved 2 pixels or less in total gets no
    // velocity.
    const float minimumTravel = 0.2f * m_minimumDistance;
    if (std::abs(totalX) <= minimumTravel)
        vx = 0;
    if (std::abs(totalY) <= minimumTravel)
        vy = 0;
    out.SetVelocity(vx, vy);
}
