/*
 * Stacks items downward, each starting where the previous ended; rows may run past the rectangle's
 * bottom.
 */
#include "render/zone/MFullVerLayouter.h"

void MFullVerLayouter::Layout(const RECT& rect)
{
    int top = rect.top;
    for (int i = 0; i < GetCount(); ++i)
    {
        ILayoutAble* item = GetItem(i);
        SIZE size;
        item->GetSize(&size);
        item->SetRect({rect.left, top, rect.right, top + size.cy});
        top += size.cy;
    }
}
