/*
 * Docks items in list order. The free space is worked out afresh from the stored rectangle before
 * each placement, so an item's edge request is read after its own Layout has run and may depend on
 * it.
 */
#include "render/zone/MListLayouter.h"

void MListLayouter::Layout(RECT* free, const RECT& rect)
{
    m_rect = rect;
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
    {
        RECT space;
        GetFreeRect(&space, i);
        GetItem(i)->Layout(space, false);
    }
    GetFreeRect(free, -1);
}

void MListLayouter::GetFreeRect(RECT* free, int n)
{
    RECT space = m_rect;
    const int count = GetCount();
    // A negative or too large n means the whole list, so the loop can't index past the end.
    const int last = n < 0 || n > count ? count : n;
    for (int i = 0; i < last; ++i)
    {
        RECT request;
        GetItem(i)->GetLayoutRect(&request);
        if (request.left > 0 && request.left > space.left)
            space.left = request.left + 1;
        if (request.right > 0 && request.right < space.right)
            space.right = request.right - 1;
        if (request.top > 0 && request.top > space.top)
            space.top = request.top + 1;
        if (request.bottom > 0 && request.bottom < space.bottom)
            space.bottom = request.bottom - 1;
    }
    *free = space;
}
