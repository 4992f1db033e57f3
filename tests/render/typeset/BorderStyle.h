#pragma once

// CSS border sides as the style reader makes them, for tests that build boxes by hand.

#include "render/typeset/MCSSBoxStyle.h"

namespace tovix::test
{

// A side of that width and colour whose style is read from the value text (";dotted", ";solid", ...).
inline MCSSBorderStyle Border(int width, int colour, const char16_t* style)
{
    MCSSBorderStyle side;
    side.width = width;
    side.colour = colour;
    side.value = style;
    side.Parse();
    return side;
}

// A pale box with a side of each kind: dotted left, solid top, dashed right and a solid bottom in the skin's
// border colour.
inline MCSSBoxStyle MixedBorderBox()
{
    MCSSBoxStyle box;
    box.background.colour = 0xFFF0D0;
    box.left = Border(3, 0x008000, u";dotted");
    box.top = Border(2, 0x0000C0, u";solid");
    box.right = Border(1, 0xC00000, u";dashed");
    box.bottom = Border(2, -2, u";solid");
    return box;
}

} // namespace tovix::test
