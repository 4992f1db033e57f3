/*
 * Checks small integer helpers for points, ranges and magnitudes, mainly where ends touch or a
 * sign could mislead.
 */
#include "base/text/ViewMath.h"

#include <gtest/gtest.h>

namespace
{

TEST(ViewMath, Arithmetic)
{
    EXPECT_EQ(7, AbsDiffX(POINT{3, 0}, POINT{-4, 9}));
    EXPECT_EQ(9, AbsDiffY(POINT{3, 0}, POINT{-4, 9}));
    EXPECT_EQ(5, PointDistance(POINT{0, 0}, POINT{3, 4}));
    // The true distance is about 1.41 and comes back as a whole number.
    EXPECT_EQ(1, PointDistance(POINT{0, 0}, POINT{1, 1}));

    struct Ranges
    {
        int a1, a2, b1, b2;
        bool overlap;
    };
    // Both ends belong to a range, so 0 to 5 and 5 to 9 overlap.
    const Ranges ranges[] = {{0, 5, 5, 9, true},
                             {0, 5, 6, 9, false},
                             {0, 10, 3, 4, true},
                             {3, 4, 0, 10, true},
                             {6, 9, 0, 5, false}};
    for (const Ranges& row : ranges)
    {
        SCOPED_TRACE(row.a1 * 1000 + row.b1);
        EXPECT_EQ(row.overlap, RangesOverlap(row.a1, row.a2, row.b1, row.b2));
    }
    EXPECT_TRUE(AbsNotLess(-5, 5));
    EXPECT_FALSE(AbsNotLess(4, -5));
    // The lowest int has no positive counterpart in its type, so simple negation would overflow.
    // It is written as a subtraction because 2147483648 is no int literal.
    EXPECT_TRUE(AbsNotLess(-2147483647 - 1, 2147483647));
    EXPECT_TRUE(FloatAbsNotLess(-1.5f, 1.0f));
}

} // namespace
