/*
 * DrawTextW has LayOutText split the string into lines for the rectangle's width, then either
 * writes the measured size back or places and draws the lines. Placement is worked out in logical
 * coordinates and turned into device coordinates line by line just before drawing. Measuring and
 * drawing share the same layout, so a DT_CALCRECT call with the same width and flags foretells the
 * lines that will be drawn.
 */
#include "platform/gdi/Text.h"

#include "platform/gdi/detail/Canvas.h"
#include "platform/gdi/detail/FontObject.h"
#include "platform/gdi/detail/TextLayout.h"
#include "platform/gdi/detail/TextRun.h"

#include <algorithm>
#include <numeric>

using tovix::gdi::Canvas;
using tovix::gdi::DeviceContextObject;
using tovix::gdi::LaidLine;
using tovix::gdi::RealizedFont;

namespace
{

// Halves rounded down, also for a negative free width.
int FloorHalf(int value)
{
    // For -3 this gives -((3 + 1) / 2) = -2, where plain division would give -1.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// DT_CENTER wins over DT_RIGHT. A line wider than the rectangle sticks out on both sides when
// centred: 47 pixels between 10 and 50 leave -7 free, so it starts at 10 - 4 = 6.
int LineLeft(const RECT& rect, int lineWidth, UINT format)
{
    if (format & DT_CENTER)
        return rect.left + FloorHalf(rect.right - rect.left - lineWidth);
    if (format & DT_RIGHT)
        return rect.right - lineWidth;
    return rect.left;
}

// Vertical alignment counts only together with DT_SINGLELINE, and DT_VCENTER wins over DT_BOTTOM.
// A 14 pixel line in a rectangle from 0 to 20 is centred at 3.
int FirstLineTop(const RECT& rect, int lineHeight, UINT format)
{
    if (!(format & DT_SINGLELINE))
        return rect.top;
    if (format & DT_VCENTER)
        return rect.top + FloorHalf(rect.bottom - rect.top - lineHeight);
    if (format & DT_BOTTOM)
        return rect.bottom - lineHeight;
    return rect.top;
}

void DrawLines(const DeviceContextObject& dc, RealizedFont& font, const std::vector<LaidLine>& lines,
               const RECT& rect, int top, UINT format)
{
    const auto& state = dc.State();
    const Canvas canvas = (format & DT_NOCLIP) ? Canvas(dc) : Canvas(dc, dc.ToDevice(rect));
    const std::uint32_t text = tovix::gdi::PixelOf(state.textColour);
    const std::uint32_t background = tovix::gdi::PixelOf(state.backgroundColour);
    // A null background pointer stands for TRANSPARENT. Otherwise it points at the local above, so
    // these colours must not be kept beyond this function.
    const tovix::gdi::RunColours colours{text, state.backgroundMode == OPAQUE ? &background : nullptr};
    int y = top;
    for (const LaidLine& line : lines)
    {
        const POINT corner = dc.ToDevice(LineLeft(rect, line.width, format), y);
        tovix::gdi::DrawRun(canvas, font, corner.x, corner.y, line.text, line.advances, colours);
        // `underlined` indexes `advances`, and a negative value means no underline. With advances
        // 7, 5, 6 and index 2, the band starts 12 pixels in and is 6 wide.
        if (line.underlined >= 0)
        {
            const int before =
                std::accumulate(line.advances.begin(), line.advances.begin() + line.underlined, 0);
            tovix::gdi::DrawBand(canvas, corner.x + before, corner.y, line.advances[line.underlined],
                                 font.UnderlineBand(), text);
        }
        y += font.Height();
    }
}

} // namespace

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    auto context = tovix::gdi::Lookup<DeviceContextObject>(dc);
    // NULL text is accepted only with a count of 0, which makes an empty view below; a negative
    // count needs a terminated string.
    if (!context || !rect || (!text && count != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view units =
        count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
    const std::shared_ptr<RealizedFont> font = context->State().font->Realized();
    const std::vector<LaidLine> lines =
        tovix::gdi::LayOutText(*font, units, format, static_cast<int>(rect->right - rect->left));
    const int height = font->Height() * static_cast<int>(lines.size());
    // Only the right and bottom edges change, and nothing is drawn. Two lines of 14 pixels put the
    // bottom at top + 28, whatever the vertical alignment flags say.
    if (format & DT_CALCRECT)
    {
        int widest = 0;
        for (const LaidLine& line : lines)
            widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    const int top = FirstLineTop(*rect, font->Height(), format);
    DrawLines(*context, *font, lines, *rect, top, format);
    // Aligned single lines answer the distance from the rectangle's top to the text's bottom: 14
    // pixels centred in 20 give 3 + 14 = 17.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return top + height - rect->top;
    return height;
}
