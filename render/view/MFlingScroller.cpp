/*
 * Models a fling as a velocity and a deceleration per axis, without moving anything itself. The
 * owner sets both, calls Step once per tick and reads the velocities back; Step first lets
 * friction ease the decelerations and then slows the velocities. The fling ends when Step answers
 * 0.
 */
#include "render/view/MFlingScroller.h"

#include "render/gfx/MUIApp.h"

#include <cmath>

MFlingScroller::MFlingScroller() : MFlingScroller(MUIApp::GetInstance().GetScreenMode()) {}

MFlingScroller::MFlingScroller(int screenMode)
{
    const bool large = screenMode == 1 || screenMode == 3;
    m_friction = large ? 0.2f : 0.1f;
    m_factor = large ? 2.0f : 1.0f;
    m_limit = large ? 12.0f : 8.0f;
}

void MFlingScroller::Stop()
{
    SetVelocity(0, 0);
    SetDeceleration(0, 0);
}

int MFlingScroller::Step()
{
    // A fling without velocity ends at its first step.
    if (IsStopped())
        return 0;
    ApplyFriction(m_velocityY, m_decelerationY);
    ApplyFriction(m_velocityX, m_decelerationX);
    // The vertical axis goes first: when it comes to rest here, the horizontal velocity is left
    // unslowed in this step.
    if (!Slow(m_velocityY, m_decelerationY))
        return 0;
    if (!Slow(m_velocityX, m_decelerationX))
        return 0;
    return 1;
}

void MFlingScroller::BounceX()
{
    m_decelerationX *= 1.3f;
    m_velocityX = -m_velocityX / 2;
}

void MFlingScroller::BounceY()
{
    m_decelerationY *= 1.3f;
    m_velocityY = -m_velocityY / 2;
}

void MFlingScroller::SetVelocity(float x, float y)
{
    m_velocityX = x;
    m_velocityY = y;
}

void MFlingScroller::SetDeceleration(float x, float y)
{
    m_decelerationX = x;
    m_decelerationY = y;
}

void MFlingScroller::ApplyFriction(float velocity, float& deceleration) const
{
    // The small set gives a limit of 8 and the large one 24. The speed is cut to whole pixels
    // first, so in the small set 7.9 counts as below the limit and 8.2 does not.
    const float limit = m_limit * m_factor;
    if (std::fabs(std::trunc(velocity)) < limit && deceleration > 0.4f * m_factor)
        deceleration -= m_friction;
}

bool MFlingScroller::Slow(float& velocity, float deceleration)
{
    if (velocity == 0)
        return true;
    // Written as a negated comparison, the test also catches a deceleration that is not a number.
    if (!(deceleration > 0) || !std::isfinite(velocity))
    {
        velocity = 0;
        return false;
    }
    const float slowed = velocity > 0 ? velocity - deceleration : velocity + deceleration;
    // A change of sign means the step overshot: 1.5 slowed by 2 would give -0.5 and send the fling
    // backwards, so it rests at 0.
    if ((velocity > 0) != (slowed > 0) || slowed == 0)
    {
        velocity = 0;
        return false;
    }
    velocity = slowed;
    return true;
}
