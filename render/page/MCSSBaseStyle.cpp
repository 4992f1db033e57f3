/*
 * Merges one set of box widths over another, taking negative numbers as not given, so that a later
 * record changes only the sides it sets.
 */
#include "render/page/MCSSBaseStyle.h"

namespace
{

void OverlaySet(int& target, int source)
{
    if (source >= 0)
        target = source;
}

} // namespace

void MCSSMarginPaddingStyle::Overlay(const MCSSMarginPaddingStyle& source)
{
    // The flag has no unset value, so it is copied whatever it holds: overlaying a record left at
    // its default turns a 0 here into 1.
    enter = source.enter;
    OverlaySet(paddingTop, source.paddingTop);
    OverlaySet(paddingRight, source.paddingRight);
    OverlaySet(paddingBottom, source.paddingBottom);
    OverlaySet(paddingLeft, source.paddingLeft);
    OverlaySet(marginTop, source.marginTop);
    OverlaySet(marginRight, source.marginRight);
    OverlaySet(marginBottom, source.marginBottom);
    OverlaySet(marginLeft, source.marginLeft);
    OverlaySet(borderTop, source.borderTop);
    OverlaySet(borderRight, source.borderRight);
    OverlaySet(borderBottom, source.borderBottom);
    OverlaySet(borderLeft, source.borderLeft);
}

void MCSSMarginPaddingStyle::SetMargin(int value)
{
    marginTop = marginRight = marginBottom = marginLeft = value;
}
