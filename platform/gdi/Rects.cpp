/*
 * Implements the rectangle helpers as plain arithmetic on caller-owned RECTs, with no shared
 * state. IsRectEmpty decides emptiness for IntersectRect and UnionRect, which both reduce an empty
 * result to {0, 0, 0, 0}.
 */
#include "platform/gdi/Rects.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

// A null pointer counts as empty here, so it answers TRUE.
BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Compares coordinates, not areas: two empty rectangles with different sides are unequal.
BOOL EqualRect(const RECT* first, const RECT* second)
{
    return first && second && first->left == second->left && first->top == second->top &&
           first->right == second->right && first->bottom == second->bottom;
}

BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // Built in a local first, so the destination may be one of the sources. {0, 0, 4, 4} and {4,
    // 0, 8, 4} only touch: left and right both become 4, which is empty.
    const RECT common{std::max(first->left, second->left), std::max(first->top, second->top),
                      std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    if (IsRectEmpty(&common))
    {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = common;
    return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // An empty rectangle must not stretch the result towards its coordinates, so the other one is
    // kept alone.
    if (IsRectEmpty(first) || IsRectEmpty(second))
    {
        const RECT* kept = IsRectEmpty(first) ? second : first;
        *destination = IsRectEmpty(kept) ? RECT{0, 0, 0, 0} : *kept;
        return !IsRectEmpty(destination);
    }
    *destination = RECT{std::min(first->left, second->left), std::min(first->top, second->top),
                        std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Sides may cross and are not put back in order: {2, 2, 6, 6} with dx = -3 gets left 5 and
    // right 3, which is empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}
