#pragma once

// A running fling: velocities in pixels per step, slowed by positive decelerations at every step, with a
// friction that softens the last part of the movement. The owner advances it by one Step per timer tick and
// bounces it off the page's ends. The constants follow the screen mode (modes 1 and 3 the
// large set). UI thread only.
class MFlingScroller
{
public:
    // Stopped, with the constants of the UI application object's screen mode ...
    MFlingScroller();
    // ... or of the given one.
    explicit MFlingScroller(int screenMode);

    // Velocities and decelerations 0.
    void Stop();
    // Both velocities are 0.
    bool IsStopped() const { return m_velocityX == 0 && m_velocityY == 0; }
    // One step: each moving axis slows by its deceleration (made gentler by the friction once the speed is
    // below the limit); answers 0 as soon as an axis comes to rest (at once when stopped), else 1.
    // NOTE: a moving axis whose deceleration is not positive comes to rest at once, so that every fling ends.
    int Step();
    // The axis' deceleration x 1.3, its velocity minus half of itself.
    void BounceX();
    void BounceY();

    float GetVelocityX() const { return m_velocityX; }
    float GetVelocityY() const { return m_velocityY; }
    float GetDecelerationX() const { return m_decelerationX; }
    float GetDecelerationY() const { return m_decelerationY; }
    void SetVelocity(float x, float y);
    void SetDeceleration(float x, float y);
    // The friction, the factor and the limit of the screen mode's set.
    float GetFriction() const { return m_friction; }
    float GetFactor() const { return m_factor; }
    float GetLimit() const { return m_limit; }

private:
    // The friction rule of one axis: below the limit the deceleration eases off.
    void ApplyFriction(float velocity, float& deceleration) const;
    // Moves a moving axis' velocity towards 0 by its deceleration; false when it came to rest.
    static bool Slow(float& velocity, float deceleration);

    float m_velocityX = 0;
    float m_velocityY = 0;
    float m_decelerationX = 0;
    float m_decelerationY = 0;
    float m_friction = 0;
    float m_factor = 0;
    float m_limit = 0;
};
