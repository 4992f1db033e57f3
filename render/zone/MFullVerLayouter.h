#pragma once

#include "render/zone/ILayouter.h"

// Full-width rows from the top down (scrolling lists), each at its preferred height.
class MFullVerLayouter : public MBaseListLayouter
{
public:
    explicit MFullVerLayouter(ILayoutAbleList* list) : MBaseListLayouter(list) {}

    void Layout(const RECT& rect);
};
