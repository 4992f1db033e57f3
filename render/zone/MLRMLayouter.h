#pragma once

#include "render/zone/ILayouter.h"

// The soft-key bar: item 0 at its preferred size from the left margin, item 1 at its preferred size ending
// at the right margin, both centred across, and item 2 over the full height between them, as far in from
// each end as the wider of the two plus the margin. The margin is 2 on a narrow screen (screen mode 2),
// else 5.
class MLRMLayouter : public MBaseListLayouter
{
public:
    explicit MLRMLayouter(ILayoutAbleList* list) : MBaseListLayouter(list) {}

    void Layout(const RECT& rect);
};
