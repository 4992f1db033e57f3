/*
 * Builds two-row strips of lightened text colour and keeps the recently used ones for reuse. A
 * caller takes a strip from TakeGreekingStrip and must then call Prepare on it, because a strip
 * taken for a new colour still holds the previous colour's pixels.
 */
#include "render/gfx/MGreekingStrip.h"

#include <algorithm>

namespace
{

constexpr int kStripCount = 20;
constexpr int kSecondRowOffset = 46;

constexpr std::array<std::uint8_t, kGreekingPatternLength> MakePattern()
{
    std::array<std::uint8_t, kGreekingPatternLength> table{};
    std::uint32_t state = 0x2545F491;
    for (auto& byte : table)
    {
        // The seed is fixed, so the table is the same in every run; bits 16 to 23 are taken
        // because the low bits of such a generator repeat quickly.
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return table;
}

std::uint32_t Shade(COLORREF colour, int step)
{
    // The division comes first and truncates: a channel of 100 at step 5 gives 100 + 5 * 25 = 225.
    auto channel = [step](unsigned value)
    { return std::min(255u, value + static_cast<unsigned>(step) * ((255u - value) / 6u)); };
    const unsigned red = channel(GetRValue(colour));
    const unsigned green = channel(GetGValue(colour));
    const unsigned blue = channel(GetBValue(colour));
    return (red << 16) | (green << 8) | blue;
}

} // namespace

const std::array<std::uint8_t, kGreekingPatternLength> GreekingPatternTable = MakePattern();

void MGreekingStrip::Prepare(COLORREF textColour, int stripWidth)
{
    if (textColour == colour && stripWidth == width)
        return;
    if (stripWidth > width || pixels.empty())
        pixels.assign(static_cast<size_t>(stripWidth) * 2, 0);
    colour = textColour;
    width = stripWidth;
    header.biWidth = stripWidth;
    for (int step = 0; step < kShadeCount; ++step)
        shades[step] = Shade(textColour, step);
    for (int x = 0; x < stripWidth; ++x)
    {
        // The upper row uses the lighter shades 3 to 5, the lower row shades 0 to 2.
        pixels[x] = shades[3 + GreekingPatternTable[x % kGreekingPatternLength] % 3];
        pixels[stripWidth + x] =
            shades[GreekingPatternTable[(x + kSecondRowOffset) % kGreekingPatternLength] % 3];
    }
}

MGreekingStrip& TakeGreekingStrip(COLORREF colour)
{
    static std::array<MGreekingStrip, kStripCount> strips;
    auto found = std::find_if(strips.begin(), strips.end(),
                              [colour](const MGreekingStrip& strip) { return strip.colour == colour; });
    if (found == strips.end())
        found = strips.end() - 1;
    // Rotating keeps the other strips in order of use; the returned reference names the front
    // slot, which another colour's strip may fill after the next call.
    std::rotate(strips.begin(), found, found + 1);
    return strips.front();
}
