/*
 * Measures and draws UTF-16 runs. Both walk the text through CodePointAt, which also tells how
 * many units to step, so they agree on where each glyph begins. DrawRun fills the background,
 * blends the glyphs over it, adds the underline and strike-out bands and last passes the text with
 * its clipped box to RememberText. Its advances come from the caller, one per unit of the text.
 */
#include "platform/gdi/detail/TextRun.h"

#include "platform/gdi/detail/DrawnTexts.h"

#include <numeric>

namespace tovix::gdi
{

namespace
{

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// dst + (src - dst) x coverage / 255 in each channel.
std::uint32_t Blend(std::uint32_t destination, std::uint32_t source, std::uint32_t coverage)
{
    // Adding 127 before the division rounds to nearest: 255 over 0 at coverage 128 gives 128. A
    // channel's result never exceeds 255, so nothing carries into its neighbour. The top byte
    // comes out 0.
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const std::uint32_t s = (source >> shift) & 0xFF;
        const std::uint32_t d = (destination >> shift) & 0xFF;
        result |= ((s * coverage + d * (255 - coverage) + 127) / 255) << shift;
    }
    return result;
}

void DrawGlyph(const Canvas& canvas, const GlyphImage& image, int penX, int baseline, std::uint32_t pixel)
{
    // The image's top counts upwards while rows count downwards: baseline 20 and top 12 start the
    // glyph at row 8.
    const int left = penX + image.left;
    const int top = baseline - image.top;
    for (int row = 0; row < image.height; ++row)
    {
        const std::uint8_t* coverage = image.coverage.data() + static_cast<std::size_t>(row) * image.width;
        canvas.ForSpan(top + row, left, left + image.width,
                       [&](int x0, int x1, int y)
                       {
                           std::uint32_t* line = canvas.Target().Row(y);
                           for (int x = x0; x < x1; ++x)
                           {
                               // Indexed from the glyph's own left edge, not from x0, so a span
                               // that starts further right still reads the matching columns.
                               const std::uint32_t c = coverage[x - left];
                               if (c == 255)
                                   line[x] = pixel;
                               else if (c != 0)
                                   line[x] = Blend(line[x], pixel, c);
                           }
                       });
    }
}

} // namespace

// The index must lie inside the text. Units is at least 1, so loops that step by it always move
// on.
char32_t CodePointAt(std::u16string_view text, std::size_t index, int& units)
{
    const char16_t unit = text[index];
    units = 1;
    if (IsHighSurrogate(unit) && index + 1 < text.size() && IsLowSurrogate(text[index + 1]))
    {
        units = 2;
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        return 0xFFFD;
    return unit;
}

std::vector<int> UnitAdvances(RealizedFont& font, std::u16string_view text)
{
    // The zero fill is what leaves a pair's second unit at 0.
    std::vector<int> advances(text.size(), 0);
    for (std::size_t i = 0; i < text.size();)
    {
        int units = 1;
        advances[i] = font.Advance(CodePointAt(text, i, units));
        i += static_cast<std::size_t>(units);
    }
    return advances;
}

int DrawRun(const Canvas& canvas, RealizedFont& font, int x, int y, std::u16string_view text,
            const std::vector<int>& advances, const RunColours& colours)
{
    // Sums all the advances, so their count must match the text for this to equal the pen's
    // travel.
    const int width = std::accumulate(advances.begin(), advances.end(), 0);
    // Comes before the glyphs, because their partly covered pixels blend with what is already
    // there.
    if (colours.background)
        canvas.FillRect(RECT{x, y, x + width, y + font.Height()}, *colours.background);
    const int baseline = y + font.Ascent();
    int penX = x;
    for (std::size_t i = 0; i < text.size();)
    {
        int units = 1;
        const Glyph glyph = font.GlyphOf(CodePointAt(text, i, units));
        if (glyph.image)
            DrawGlyph(canvas, *glyph.image, penX, baseline, colours.text);
        // Adds the advances of both units of a pair, so a caller may put width on either one.
        for (int k = 0; k < units; ++k)
            penX += advances[i + static_cast<std::size_t>(k)];
        i += static_cast<std::size_t>(units);
    }
    if (font.Underline())
        DrawBand(canvas, x, y, width, font.UnderlineBand(), colours.text);
    if (font.StrikeOut())
        DrawBand(canvas, x, y, width, font.StrikeOutBand(), colours.text);
    // Limits the remembered box to the canvas, though the text is passed whole.
    const RECT clip = canvas.Box();
    RememberText(canvas.Target(),
                 RECT{std::max<LONG>(x, clip.left), std::max<LONG>(y, clip.top),
                      std::min<LONG>(x + width, clip.right), std::min<LONG>(y + font.Height(), clip.bottom)},
                 text);
    return width;
}

void DrawBand(const Canvas& canvas, int x, int y, int width, std::pair<int, int> band, std::uint32_t pixel)
{
    canvas.FillRect(RECT{x, y + band.first, x + width, y + band.first + band.second}, pixel);
}

} // namespace tovix::gdi
