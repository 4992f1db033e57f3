#pragma once

#include "render/zone/ILayouter.h"

// Docking: each item in turn takes its place (Layout, not forced) in the space that the items before it
// left, and the space left after all of them is the answer. An item's edge request (GetLayoutRect) moves
// a free edge only inward and only past it: a left of L > 0 beyond the free left makes the free left L + 1,
// a right of R > 0 before the free right makes it R - 1, likewise top (T + 1) and bottom (B - 1); -1 or 0
// claims nothing. A bar docked at the top over rows 0 to 25 asks for top 25, so the rest starts at 26.
class MListLayouter : public MBaseListLayouter
{
public:
    explicit MListLayouter(ILayoutAbleList* list) : MBaseListLayouter(list) {}

    // Lays the items out in rect (kept for GetFreeRect); the free rectangle after all of them is answered.
    void Layout(RECT* free, const RECT& rect);
    // The rectangle laid out with the requests of items 0 to n - 1 taken off (of all items for n < 0).
    void GetFreeRect(RECT* free, int n);

private:
    RECT m_rect = {};
};
