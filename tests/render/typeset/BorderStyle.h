#pragma once

// A CSS border side as the style reader makes it, for tests that build boxes by hand.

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

} // namespace tovix::test
