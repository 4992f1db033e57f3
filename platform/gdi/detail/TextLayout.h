#pragma once

// DrawTextW's lines: the text cut at line ends and, with DT_WORDBREAK, between words to fit a width;
// prefixes and ellipses applied.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/detail/RealizedFont.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovix::gdi
{

struct LaidLine
{
    std::u16string text;
    std::vector<int> advances; // per unit
    int width = 0;
    int underlined = -1; // the unit a "&" prefix marks, or -1
};

// The lines of `text` for a box `width` pixels wide, by DrawTextW's format flags.
std::vector<LaidLine> LayOutText(RealizedFont& font, std::u16string_view text, UINT format, int width);

} // namespace tovix::gdi
