/*
 * Arranges items in a row or a centred column, in two passes: the first sums and compares
 * preferred sizes, the second places the items. Between them the spare width is turned into wider
 * steps, extra item width or a share for flexible items, depending on the mode and on whether an
 * item has a negative preferred size.
 */
#include "render/zone/MMidLayoutOuter.h"

#include <algorithm>

namespace
{

// What the first pass over the preferred sizes finds.
struct Sizes
{
    int flexible = 0;
    int sumWidth = 0;
    int sumHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
};

Sizes MeasureItems(ILayouter& layouter)
{
    Sizes sizes;
    for (int i = 0; i < layouter.GetCount(); ++i)
    {
        SIZE size;
        layouter.GetItem(i)->GetSize(&size);
        if (size.cx < 0 || size.cy < 0)
            ++sizes.flexible;
        // A negative size is a request for a share, so it adds nothing to the sum.
        sizes.sumWidth += std::max<int>(size.cx, 0);
        sizes.sumHeight += std::max<int>(size.cy, 0);
        sizes.maxWidth = std::max<int>(sizes.maxWidth, size.cx);
        sizes.maxHeight = std::max<int>(sizes.maxHeight, size.cy);
    }
    return sizes;
}

} // namespace

void MMidLayoutOuter::Layout(const RECT& rect)
{
    const int count = GetCount();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Items keep their old rectangles here; the check also keeps count from being 0 in the
    // division below.
    if (count < 1 || width < 1 || height < 1)
        return;
    const Sizes sizes = MeasureItems(*this);
    const bool column = m_mode == kColumn;
    const bool stretch = m_mode == kStretch;
    const int freeWidth = width - 2 * m_margin - sizes.sumWidth;

    int step = m_gap;
    int extra = 0;
    // Spare width becomes the distance between items: width 320, margin 10 and three items of 60
    // leave 120, so the step is 60.
    if (!column && !stretch && sizes.flexible == 0)
        step = freeWidth / std::max(count - 1, 1);
    // The same three items with a gap of 5 get (120 - 10) / 3 = 36 more each, making them 96 wide;
    // the remainder of 2 stays at the right.
    if (stretch && sizes.flexible == 0)
        extra = (freeWidth - std::max(count - 1, 1) * m_gap) / count;
    const int flexibleWidth = sizes.flexible > 0 ? (freeWidth - (count - 1) * m_gap) / sizes.flexible : 0;

    int position = (column ? rect.top : rect.left) + m_margin;
    for (int i = 0; i < count; ++i)
    {
        ILayoutAble* item = GetItem(i);
        SIZE preferred;
        item->GetSize(&preferred);
        int itemWidth = (preferred.cx < 0 ? flexibleWidth : preferred.cx) + extra;
        if (stretch && sizes.flexible == 0 && m_limit > 0)
            itemWidth = std::min(itemWidth, m_limit);
        // Applied after the limit, so neither the limit nor a negative extra makes an item
        // narrower than it prefers.
        itemWidth = std::max<int>(itemWidth, preferred.cx);
        RECT placed;
        if (column)
        {
            // Column items share the widest preferred width, which lines up their edges, while
            // each keeps its own height.
            itemWidth = std::max(itemWidth, sizes.maxWidth);
            placed.left = rect.left + (width - itemWidth) / 2;
            placed.top = position;
            placed.bottom = position + preferred.cy;
            position = placed.bottom + step;
        }
        else
        {
            const int itemHeight = stretch ? height : sizes.maxHeight;
            placed.left = position;
            placed.top = rect.top + (height - itemHeight) / 2;
            placed.bottom = placed.top + itemHeight;
            position = placed.left + itemWidth + step;
        }
        placed.right = placed.left + itemWidth;
        item->SetRect(placed);
    }
}
