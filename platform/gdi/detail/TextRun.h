#pragma once

// Measuring and drawing one run of UTF-16 text in a font: the advances that measuring answers are the ones
// drawing moves the pen by.

#include "platform/gdi/detail/Canvas.h"
#include "platform/gdi/detail/RealizedFont.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tovix::gdi
{

// The code point at text[index] (a surrogate pair read as one, a lone surrogate as U+FFFD) and how many
// units it takes.
char32_t CodePointAt(std::u16string_view text, std::size_t index, int& units);

// Each unit's advance (a surrogate pair's whole advance on its first unit, 0 on the second).
std::vector<int> UnitAdvances(RealizedFont& font, std::u16string_view text);

struct RunColours
{
    std::uint32_t text = 0;
    const std::uint32_t* background = nullptr; // fills each cell first when not null
};

// Draws the run with its cell's top-left corner at device (x, y), each unit moving the pen by its advance.
// Answers the run's width.
int DrawRun(const Canvas& canvas, RealizedFont& font, int x, int y, std::u16string_view text,
            const std::vector<int>& advances, const RunColours& colours);

// A line of the text colour across [x, x + width) at `band` {top, thickness} of the cell at y.
void DrawBand(const Canvas& canvas, int x, int y, int width, std::pair<int, int> band, std::uint32_t pixel);

} // namespace tovix::gdi
