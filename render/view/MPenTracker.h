#pragma once

#include "platform/win/WinTypes.h"

#include <vector>

class MFlingScroller;

// The pen samples of one stroke with their times: it fixes the stroke's drag direction once the pen has moved
// far enough, and turns the last part of the stroke into a fling when the pen is lifted. The constants follow
// the screen mode (modes 1 and 3 the large set). UI thread only.
class MPenTracker
{
public:
    // Drag directions.
    static constexpr int kNotFixed = 0;
    static constexpr int kVertical = 1;
    static constexpr int kHorizontal = 2;
    static constexpr int kFree = 3;

    struct Sample
    {
        int time; // milliseconds since the stroke's start
        int x;
        int y;
    };

    // Starts now, without samples, with the constants of the UI application object's screen mode ...
    MPenTracker();
    // ... or of the given one.
    explicit MPenTracker(int screenMode);

    // Starts now: no samples, direction not fixed.
    void Reset();
    // Reset, then the first sample.
    void PenDown(int x, int y);
    // Appends a sample of now; while the direction is not fixed and the pen is at least the minimum distance
    // from the first sample: horizontal when |dx| > 2|dy|, vertical when |dy| > 2|dx|, else free.
    void AddPoint(int x, int y);
    bool IsEmpty() const { return m_samples.empty(); }
    // The newest sample less the one before it; (0, 0) with fewer than 3 samples.
    void GetLastStep(int& dx, int& dy) const;
    // The newest sample less the oldest; (0, 0) with fewer than 3 samples.
    void GetTotalMove(int& dx, int& dy) const;
    // The newest sample's time; 0 without samples.
    int GetLastTime() const;
    // Whether every sample lies within reach of start on both axes and the newest came before maxTime: a
    // stroke that went farther is a drag, even when the pen comes back to where it began.
    bool IsTap(POINT start, int reach, int maxTime) const;
    int GetDragDirection() const { return m_dragDirection; }
    const std::vector<Sample>& GetSamples() const { return m_samples; }
    // Velocities (pixels per step, positive when the page should scroll towards larger coordinates, that is
    // against the pen) and decelerations from the stroke's last 150 to 400 ms, written into the fling's
    // first four fields. Without samples only the velocities become 0.
    void ComputeFling(MFlingScroller& out) const;

private:
    // The sample the velocity is measured from, or -1 when none serves.
    int FindReferenceSample() const;
    void FixDragDirection();

    DWORD m_startTime = 0;
    std::vector<Sample> m_samples;
    float m_maximumSpeed = 0;
    float m_speedScale = 0;
    float m_minimumDistance = 0;
    int m_dragDirection = kNotFixed;
};
