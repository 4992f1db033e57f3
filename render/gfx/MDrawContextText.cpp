/*
 * Puts text on the surface: page rectangles are scaled by the zoom and handed to GDI, or a two-row
 * strip is stretched over the place where letters would be too small to read. Wrapped text is
 * split by the current font's FitText and its lines go through DrawTextRun, so they too become
 * strips at a small zoom.
 */
#include "render/gfx/MDrawContext.h"

#include "render/gfx/ColorRef.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MGreekingStrip.h"

#include <algorithm>
#include <string>

namespace
{

constexpr int kMaxGreekingPhase = 31;
constexpr int kGreekedFontSize = 4;

// The same run always gets the same phase, so that neighbouring runs do not show the same pattern.
int GreekingPhase(LPCWSTR text, int count)
{
    unsigned hash = static_cast<unsigned>(count);
    // A NUL ends the loop early, so a count beyond the text's end reads nothing past it.
    for (int i = 0; i < count && text[i]; ++i)
        hash = hash * 31 + text[i];
    return static_cast<int>(hash % kMaxGreekingPhase);
}

bool IsLineEnd(WCHAR ch)
{
    return ch == u'\r' || ch == u'\n';
}

} // namespace

void MDrawContext::DrawText(LPCWSTR text, const RECT& rect, UINT flags)
{
    if (!text)
        return;
    RECT scaled;
    ScaleRect(scaled, rect);
    flags |= DT_NOPREFIX;
    if (flags & DT_VCENTER)
        flags |= DT_SINGLELINE;
    DrawTextW(m_dc, text, -1, &scaled, flags);
}

void MDrawContext::DrawTextRun(LPCWSTR text, int count, const RECT& rect, UINT flags)
{
    if (!text)
        return;
    // Unzoomed text is drawn as letters however small its font.
    if (IsZoomed() && (!m_font || m_scaledFontSize <= kGreekedFontSize))
    {
        DrawGreeking(text, count, rect);
        return;
    }
    RECT scaled;
    ScaleRect(scaled, rect);
    DrawTextW(m_dc, text, count, &scaled, flags | DT_NOPREFIX);
}

void MDrawContext::DrawWrappedText(LPCWSTR text, const RECT& rect)
{
    if (!m_font || !text)
        return;
    const int lineHeight = m_font->GetHeight();
    if (lineHeight <= 0)
        return;
    int remaining = static_cast<int>(std::char_traits<char16_t>::length(text));
    for (int top = rect.top; top + lineHeight <= rect.bottom && remaining > 0; top += lineHeight)
    {
        int width = rect.right - rect.left;
        // FitText takes at least one character while any remain, so the loop advances even in a
        // rectangle narrower than a letter. It also overwrites width, which is therefore set
        // afresh for each line.
        const int fitted = m_font->FitText(width, text, remaining, true);
        int drawn = fitted;
        // For "ab\r\n" four characters are consumed but two drawn; a blank line draws none and
        // still takes its height.
        while (drawn > 0 && IsLineEnd(text[drawn - 1]))
            --drawn;
        const RECT line = {rect.left, top, rect.right, top + lineHeight};
        DrawTextRun(text, drawn, line, DT_SINGLELINE);
        text += fitted;
        remaining -= fitted;
    }
}

void MDrawContext::DrawGreeking(LPCWSTR text, int count, const RECT& rect)
{
    const COLORREF colour = RgbToColorRef(m_textColour);
    const int phase = GreekingPhase(text, count);
    // Each strip holds the surface's width and the widest phase, so the phased columns stay inside it.
    const int stripWidth = (m_bounds.right - m_bounds.left) + kMaxGreekingPhase;
    MGreekingStrip& strip = TakeGreekingStrip(colour);
    strip.Prepare(colour, stripWidth);
    RECT scaled;
    ScaleRect(scaled, rect);
    // The source starts at column phase, so only stripWidth - phase columns are left: a surface
    // 800 wide has a strip of 831, and phase 30 leaves 801.
    const int width = std::min(scaled.right - scaled.left, stripWidth - phase);
    const int height = scaled.bottom - scaled.top;
    if (width <= 0 || height <= 0)
        return;
    StretchDIBits(m_dc, scaled.left, scaled.top, width, height, phase, 0, width, 2, strip.pixels.data(),
                  reinterpret_cast<const BITMAPINFO*>(&strip.header), DIB_RGB_COLORS, SRCCOPY);
}
