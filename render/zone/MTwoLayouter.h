#pragma once

#include "render/zone/ILayouter.h"

// Two buttons at the ends of a bar (the Pocket PC command bar): with a = 2H/3 and b = W/5, each of the first
// two items is at least b wide and at least the bar's height, centred across; the first starts a from the
// left, the second ends a from the right. Further items are left alone.
class MTwoLayouter : public MBaseListLayouter
{
public:
    explicit MTwoLayouter(ILayoutAbleList* list) : MBaseListLayouter(list) {}

    void Layout(const RECT& rect);
};
