/*
 * Places up to two items at opposite ends of a bar, reading each one's preferred size before
 * handing it a rectangle.
 */
#include "render/zone/MTwoLayouter.h"

#include <algorithm>

void MTwoLayouter::Layout(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int inset = (2 * height) / 3;
    const int least = width / 5;
    const int count = std::min(GetCount(), 2);
    for (int i = 0; i < count; ++i)
    {
        ILayoutAble* item = GetItem(i);
        SIZE size;
        item->GetSize(&size);
        const int itemWidth = std::max<int>(size.cx, least);
        const int itemHeight = std::max<int>(size.cy, height);
        // In a bar of (0, 0, 240, 30) inset is 20 and least 48, so two 40 wide items span 20 to 68
        // and 172 to 220.
        const int left = i == 0 ? rect.left + inset : rect.right - inset - itemWidth;
        const int top = rect.top + (height - itemHeight) / 2;
        item->SetRect({left, top, left + itemWidth, top + itemHeight});
    }
}
