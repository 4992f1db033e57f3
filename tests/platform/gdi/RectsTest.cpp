/*
 * Checks the rectangle helpers on the rule that the right and bottom edges lie outside: for
 * intersection and union, for points, and for moving and growing.
 */
#include "platform/gdi/Rects.h"

#include <gtest/gtest.h>

namespace
{

bool Same(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

TEST(Rects, IntersectAndUnionTreatRightAndBottomAsOutside)
{
    struct Row
    {
        const char* name;
        RECT first;
        RECT second;
        BOOL intersects;
        RECT intersection;
        RECT unionRect;
    };
    // {5, 5, 5, 9} is empty because its width is 0, whatever its height, so the union is the other
    // rectangle alone.
    const Row rows[] = {
        {"overlapping", {0, 0, 4, 4}, {2, 2, 6, 6}, TRUE, {2, 2, 4, 4}, {0, 0, 6, 6}},
        {"touching edges share no pixel", {0, 0, 4, 4}, {4, 0, 8, 4}, FALSE, {0, 0, 0, 0}, {0, 0, 8, 4}},
        {"an empty one adds nothing", {1, 1, 3, 3}, {5, 5, 5, 9}, FALSE, {0, 0, 0, 0}, {1, 1, 3, 3}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The nines show that a failed intersection still writes its result, all zeroes.
        RECT result{9, 9, 9, 9};
        EXPECT_EQ(IntersectRect(&result, &row.first, &row.second), row.intersects);
        EXPECT_TRUE(Same(result, row.intersection));
        EXPECT_EQ(UnionRect(&result, &row.first, &row.second), TRUE);
        EXPECT_TRUE(Same(result, row.unionRect));
    }
}

TEST(Rects, PointsOnTheRightColumnAndBottomRowAreOutside)
{
    const RECT rect{0, 0, 4, 3};
    EXPECT_TRUE(PtInRect(&rect, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&rect, POINT{3, 2}));
    EXPECT_FALSE(PtInRect(&rect, POINT{4, 2}));
    EXPECT_FALSE(PtInRect(&rect, POINT{3, 3}));
    EXPECT_TRUE(IsRectEmpty(nullptr));
    // {0, 0, 4, 3} moves to {2, -1, 6, 2}, then grows by one on each side.
    RECT moved = rect;
    OffsetRect(&moved, 2, -1);
    InflateRect(&moved, 1, 1);
    EXPECT_TRUE(Same(moved, RECT{1, -2, 7, 3}));
}

} // namespace
