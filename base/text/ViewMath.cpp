/*
 * Measures and compares coordinates and magnitudes, widening integers before the arithmetic so
 * that the intermediate step does not overflow.
 */
#include "base/text/ViewMath.h"

#include <cmath>
#include <cstdlib>

int AbsDiffX(const POINT& a, const POINT& b)
{
    return static_cast<int>(std::llabs(static_cast<long long>(a.x) - b.x));
}

int AbsDiffY(const POINT& a, const POINT& b)
{
    return static_cast<int>(std::llabs(static_cast<long long>(a.y) - b.y));
}

bool RangesOverlap(int a1, int a2, int b1, int b2)
{
    const auto inside = [](int point, int low, int high) { return point >= low && point <= high; };
    // Both directions are needed: for [0, 10] and [3, 5] neither end of the first lies in the
    // second. Each range must have its low end first.
    return inside(a1, b1, b2) || inside(a2, b1, b2) || inside(b1, a1, a2) || inside(b2, a1, a2);
}

bool AbsNotLess(int a, int b)
{
    // As long long, even INT_MIN has a magnitude.
    return std::llabs(a) >= std::llabs(b);
}

bool FloatAbsNotLess(float a, float b)
{
    return std::fabs(a) >= std::fabs(b);
}

int PointDistance(const POINT& a, const POINT& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}
