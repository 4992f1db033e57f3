/*
 * Draws lines, frames, fills, text state and images on a GDI device context, either an off-screen
 * one the object makes for itself or one lent through Attach. Line, fill and image drawing scale
 * their coordinates by the zoom just before the GDI call; the blits, the clip and the viewport
 * origin take pixels as they are. The selected pen, brush, font and text colour are remembered to
 * spare repeated GDI calls, so they must be changed through these methods. The destructor puts the
 * saved DC state back.
 */
#include "render/gfx/MDrawContext.h"

#include "render/gfx/ColorRef.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MPen.h"
#include "render/gfx/MUIApp.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The stock hollow brush, for outlines drawn over a gradient. Never deleted: painting may run until exit.
MBrush& HollowBrush()
{
    static MBrush* const brush = []
    {
        MBrush* made = new MBrush;
        made->SetNull();
        return made;
    }();
    return *brush;
}

// The product is taken in 64 bits, and the division drops the fraction toward zero: at zoom 1/2, 7
// gives 3 and -7 gives -3. A zero denominator means no scaling.
int MulDivToward0(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return value;
    return static_cast<int>(static_cast<std::int64_t>(value) * numerator / denominator);
}

} // namespace

MDrawContext::MDrawContext(const RECT& rect) : m_bounds(rect), m_full(rect), m_ownsDC(true)
{
    m_dc = CreateCompatibleDC(nullptr);
    // Made to match the window DC, because a fresh memory DC holds a monochrome bitmap and a
    // bitmap matched to it would be monochrome too.
    m_bitmap = CreateCompatibleBitmap(MUIApp::GetInstance().GetWindowDC(), Width(rect), Height(rect));
    if (m_bitmap)
        m_previousBitmap = SelectObject(m_dc, m_bitmap);
    SetBkMode(m_dc, TRANSPARENT);
    SaveState();
}

MDrawContext::MDrawContext() = default;

MDrawContext::~MDrawContext()
{
    if (!m_dc)
        return;
    // The clip region goes first, while the DC is still there; RestoreDC then puts back the
    // objects that were selected before this context's pens, brushes and fonts.
    SetClip(nullptr);
    if (m_savedState > 0)
        RestoreDC(m_dc, m_savedState);
    if (!m_ownsDC)
        return;
    if (m_bitmap)
    {
        // The bitmap was selected before SaveState, so it is still selected after RestoreDC and
        // has to be swapped out before it can be deleted.
        SelectObject(m_dc, m_previousBitmap);
        DeleteObject(m_bitmap);
    }
    DeleteDC(m_dc);
}

void MDrawContext::Attach(HDC dc, const RECT& rect)
{
    m_dc = dc;
    m_bounds = rect;
    m_full = rect;
    // Saved before the background mode changes, so the lent DC gets its own mode back. A second
    // Attach would overwrite the saved state of the first.
    SaveState();
    SetBkMode(m_dc, TRANSPARENT);
}

void MDrawContext::SaveState()
{
    m_savedState = SaveDC(m_dc);
}

void MDrawContext::SetZoom(int numerator, int denominator)
{
    m_zoomNumerator = numerator;
    m_zoomDenominator = denominator;
}

int MDrawContext::ScaleValue(int value) const
{
    if (!IsZoomed())
        return value;
    return MulDivToward0(value, m_zoomNumerator, m_zoomDenominator);
}

void MDrawContext::ScaleRect(RECT& out, const RECT& in) const
{
    // Edges are scaled one by one, not as position and size, so rectangles that share an edge
    // still share it after rounding.
    out = {ScaleValue(in.left), ScaleValue(in.top), ScaleValue(in.right), ScaleValue(in.bottom)};
}

void MDrawContext::UnscaleRect(RECT& out, const RECT& in) const
{
    if (!IsZoomed())
    {
        out = in;
        return;
    }
    auto unscale = [this](int value) { return MulDivToward0(value, m_zoomDenominator, m_zoomNumerator); };
    out = {unscale(in.left), unscale(in.top), unscale(in.right), unscale(in.bottom)};
}

void MDrawContext::SetTextColor(DWORD colour)
{
    if (colour == m_textColour)
        return;
    m_textColour = colour;
    ::SetTextColor(m_dc, RgbToColorRef(colour));
}

void MDrawContext::SelectPen(MPen* pen)
{
    // Compared by address, so a selected pen must stay alive and keep its handle. A null pen is
    // remembered but leaves the DC's pen in place.
    if (pen == m_pen)
        return;
    m_pen = pen;
    if (pen)
        SelectObject(m_dc, pen->GetHandle());
}

void MDrawContext::SelectBrush(MBrush* brush)
{
    if (brush == m_brush)
        return;
    m_brush = brush;
    if (brush && brush->GetHandle())
        SelectObject(m_dc, brush->GetHandle());
}

void MDrawContext::SelectFont(MFont* font)
{
    if (!font || font == m_font)
        return;
    m_font = font;
    if (!IsZoomed())
    {
        SelectObject(m_dc, font->GetHandle());
        return;
    }
    // Under zoom the font's own handle is not used: one of the same style at the scaled height is
    // looked up, so a height of 20 at 1/2 asks for 10.
    m_scaledFontSize = ScaleValue(font->GetHeight());
    SelectObject(m_dc, MFont::Get(m_scaledFontSize, font->GetStyle())->GetHandle());
}

void MDrawContext::SetClip(const RECT* rect)
{
    if (m_clip)
    {
        SelectClipRgn(m_dc, nullptr);
        DeleteObject(m_clip);
        m_clip = nullptr;
    }
    if (!rect || SameRect(*rect, m_full))
        return;
    m_clip = CreateRectRgnIndirect(rect);
    SelectClipRgn(m_dc, m_clip);
}

void MDrawContext::SetViewportOrigin(int x, int y)
{
    SetViewportOrgEx(m_dc, x, y, nullptr);
    SetBrushOrgEx(m_dc, -x, -y, nullptr);
    // Kept because FillPattern and FillGradient move the origin for a moment and return to this
    // value; an origin set straight on the DC would be lost.
    m_viewportOrigin = {x, y};
}

void MDrawContext::MoveTo(int x, int y)
{
    MoveToEx(m_dc, ScaleValue(x), ScaleValue(y), nullptr);
}

// GDI leaves out the end point's pixel, which the frame and arrow coordinates allow for.
void MDrawContext::LineTo(int x, int y)
{
    ::LineTo(m_dc, ScaleValue(x), ScaleValue(y));
}

void MDrawContext::DrawLine(int x1, int y1, int x2, int y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void MDrawContext::Polyline(const POINT* points, int count)
{
    // One drawing call for the whole path, its dots and dashes going on from corner to corner as from a
    // move to its first point: a bar of many small frames pays no call per corner.
    std::array<POINT, kLongestPath> scaled{};
    // Points beyond kLongestPath are dropped, so that limit must be at least the nine points
    // DrawFrameCutCorners passes.
    count = std::min(count, kLongestPath);
    for (int i = 0; i < count; ++i)
        scaled[i] = POINT{ScaleValue(points[i].x), ScaleValue(points[i].y)};
    ::Polyline(m_dc, scaled.data(), count);
}

void MDrawContext::DrawFrame(const RECT& rect, int gap)
{
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    if (gap < 1)
    {
        const POINT path[] = {{rect.left, rect.top},
                              {right, rect.top},
                              {right, bottom},
                              {rect.left, bottom},
                              {rect.left, rect.top}};
        Polyline(path, 5);
        return;
    }
    // The ends use rect.right and rect.bottom because a line stops one pixel short: unzoomed, a
    // width of 10 with gap 2 draws columns 2 to 7, leaving two free at each side.
    DrawLine(rect.left + gap, rect.top, rect.right - gap, rect.top);
    DrawLine(rect.left + gap, bottom, rect.right - gap, bottom);
    DrawLine(rect.left, rect.top + gap, rect.left, rect.bottom - gap);
    DrawLine(right, rect.top + gap, right, rect.bottom - gap);
}

void MDrawContext::DrawFrameCutCorners(const RECT& rect, int cut)
{
    // A cut of 1 is just the corner pixel left out, which DrawFrame does with a gap of 1; 0 or
    // less gives the full frame.
    if (cut < 2)
    {
        DrawFrame(rect, cut);
        return;
    }
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    const POINT path[] = {
        {rect.left + cut, rect.top}, {right - cut, rect.top},     {right, rect.top + cut},
        {right, bottom - cut},       {right - cut, bottom},       {rect.left + cut, bottom},
        {rect.left, bottom - cut},   {rect.left, rect.top + cut}, {rect.left + cut, rect.top}};
    Polyline(path, 9);
}

void MDrawContext::DrawEllipse(const RECT& rect, MPen* pen, MBrush* brush)
{
    SelectPen(pen);
    SelectBrush(brush);
    RECT scaled;
    ScaleRect(scaled, rect);
    Ellipse(m_dc, scaled.left, scaled.top, scaled.right, scaled.bottom);
}

void MDrawContext::DrawRoundRect(const RECT& rect, int cornerSize, MPen* pen, MBrush* brush,
                                 MBrush* secondBrush)
{
    RECT scaled;
    ScaleRect(scaled, rect);
    if (brush && brush->GetHandle())
    {
        SelectPen(pen);
        SelectBrush(brush);
    }
    else
    {
        // Without a brush handle RoundRect has nothing to fill with, so the inside is filled
        // first, halved when there is a second brush. The hollow brush then keeps RoundRect from
        // painting over it.
        const RECT inside = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        FillSplit(inside, brush, secondBrush, 50, true);
        SelectPen(pen);
        SelectBrush(&HollowBrush());
    }
    RoundRect(m_dc, scaled.left, scaled.top, scaled.right, scaled.bottom, cornerSize, cornerSize);
}

void MDrawContext::FillRect(const RECT& rect, MBrush* brush)
{
    // NOTE: a rectangle of no width or height fills nothing in any mode (an inverted one may: a gradient
    // orders its corners)
    if (!brush || rect.left == rect.right || rect.top == rect.bottom)
        return;
    // Alpha is looked at before the mode, so a brush with an alpha is blended whatever its mode.
    if (brush->GetAlpha() != -1)
    {
        FillAlpha(rect, brush, brush->GetAlpha());
        return;
    }
    switch (brush->GetMode())
    {
    case MBrush::kSolid:
        FillRectHandle(rect, brush->GetHandle());
        break;
    case MBrush::kPattern:
        FillPattern(rect, brush);
        break;
    case MBrush::kVerticalGradient:
        FillGradientV(rect, brush);
        break;
    case MBrush::kHorizontalGradient:
        FillGradientH(rect, brush);
        break;
    default:
        break;
    }
}

void MDrawContext::FillPattern(const RECT& rect, MBrush* brush)
{
    if (rect.top == 0)
    {
        FillRectHandle(rect, brush->GetHandle());
        return;
    }
    // The pattern starts at the rectangle's corner: fill at logical (0, 0) with the origin moved there.
    // NOTE: the origin moves from where it is and comes back to it, so a surface painted with an origin of
    // its own (a tile) keeps it.
    const POINT origin = m_viewportOrigin;
    SetViewportOrigin(origin.x + ScaleValue(rect.left), origin.y + ScaleValue(rect.top));
    // The size comes from the scaled edges, not from a scaled width: at 1/2, 3 to 8 becomes 1 to
    // 4, three pixels, where half of 5 would give 2 and stop short of the neighbour.
    const RECT atOrigin = {0, 0, ScaleValue(rect.right) - ScaleValue(rect.left),
                           ScaleValue(rect.bottom) - ScaleValue(rect.top)};
    ::FillRect(m_dc, &atOrigin, brush->GetHandle());
    SetViewportOrigin(origin.x, origin.y);
}

void MDrawContext::FillAll(MBrush* brush)
{
    FillRect(m_bounds, brush);
}

void MDrawContext::FillRectHandle(const RECT& rect, HBRUSH brush)
{
    if (!brush)
        return;
    RECT scaled;
    ScaleRect(scaled, rect);
    ::FillRect(m_dc, &scaled, brush);
}

void MDrawContext::FillSplit(const RECT& rect, MBrush* brush, MBrush* secondBrush, int percent, bool vertical)
{
    if (!secondBrush)
        percent = 100;
    RECT first = rect;
    RECT second = rect;
    // Both parts take the same edge, so rounding leaves no gap or overlap: 50 percent of a height
    // of 41 splits it into 20 and 21.
    if (vertical)
        first.bottom = second.top = rect.top + Height(rect) * percent / 100;
    else
        first.right = second.left = rect.left + Width(rect) * percent / 100;
    FillRect(first, brush);
    if (secondBrush)
        FillRect(second, secondBrush);
}

void MDrawContext::FillGradientV(const RECT& rect, MBrush* brush)
{
    FillGradient(rect, brush, GRADIENT_FILL_RECT_V);
}

void MDrawContext::FillGradientH(const RECT& rect, MBrush* brush)
{
    FillGradient(rect, brush, GRADIENT_FILL_RECT_H);
}

void MDrawContext::FillGradient(const RECT& rect, MBrush* brush, ULONG mode)
{
    if (!brush)
        return;
    RECT scaled;
    ScaleRect(scaled, rect);
    const POINT origin = m_viewportOrigin;
    TRIVERTEX vertices[2] = {brush->GetGradientVertices()[0], brush->GetGradientVertices()[1]};
    // The vertices carry the origin themselves, so the viewport is set to (0, 0) around the call,
    // or it would be added twice. With the origin at y 100, a scaled top of 20 becomes 120.
    vertices[0].x = scaled.left + origin.x;
    vertices[0].y = scaled.top + origin.y;
    vertices[1].x = scaled.right + origin.x;
    vertices[1].y = scaled.bottom + origin.y;
    const GRADIENT_RECT mesh = {0, 1};
    if (origin.x || origin.y)
        SetViewportOrigin(0, 0);
    GradientFill(m_dc, vertices, 2, &mesh, 1, mode);
    if (origin.x || origin.y)
        SetViewportOrigin(origin.x, origin.y);
}

void MDrawContext::FillAlpha(const RECT& rect, MBrush* brush, int alpha)
{
    if (!brush || !brush->GetHandle())
        return;
    RECT scaled;
    ScaleRect(scaled, rect);
    const int width = Width(scaled);
    const int height = Height(scaled);
    if (width <= 0 || height <= 0)
        return;
    // The brush is painted solid on a scratch bitmap, then blended over the target with one
    // constant alpha; 128 lets about half of the target show through.
    HDC memory = CreateCompatibleDC(m_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(m_dc, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT whole = {0, 0, width, height};
    ::FillRect(memory, &whole, brush->GetHandle());
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    AlphaBlend(m_dc, scaled.left, scaled.top, width, height, memory, 0, 0, width, height, blend);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void MDrawContext::AlphaBlendFrom(const RECT& rect, HDC source, int alpha)
{
    RECT scaled;
    ScaleRect(scaled, rect);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    // Source and target use the same scaled rectangle, so the source surface must be laid out at
    // this context's zoom.
    AlphaBlend(m_dc, scaled.left, scaled.top, Width(scaled), Height(scaled), source, scaled.left, scaled.top,
               Width(scaled), Height(scaled), blend);
}

void MDrawContext::DrawCheckMark(const RECT& rect)
{
    const int left = rect.left + 2;
    const int right = rect.right - 2;
    // For a 13-unit square at 0: left 2, right 11, third 3, and two strokes raised to three. The
    // first runs (2,7), (5,10), (11,4); each further one lies a unit higher, which thickens the
    // mark. Below a width of 10 nothing is drawn.
    const int third = (right - left) / 3;
    int strokes = third - 1;
    if (strokes == 2)
        strokes = 3;
    for (int k = 0; k < strokes; ++k)
    {
        const POINT stroke[] = {{left, rect.bottom - 3 - third - k},
                                {left + third, rect.bottom - 3 - k},
                                {right, rect.top + 1 + third - k}};
        Polyline(stroke, 3);
    }
}

void MDrawContext::DrawArrow(const RECT& rect, int direction)
{
    // Builds a triangle from 2 * s parallel lines, starting at the tip: 1 points left, 2 right, 4
    // up, 8 down. Unzoomed, a width of 24 gives s = 4 and eight lines of 1, 3, up to 15 pixels.
    // Another direction draws nothing.
    const int s = Width(rect) / 6;
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    for (int i = 0; i < 2 * s; ++i)
    {
        switch (direction)
        {
        case 1:
            DrawLine(cx - s + i, cy + i, cx - s + i, cy - 1 - i);
            break;
        case 2:
            DrawLine(cx + s - i, cy - i, cx + s - i, cy + 1 + i);
            break;
        case 4:
            DrawLine(cx + i, cy - s + i, cx - 1 - i, cy - s + i);
            break;
        case 8:
            DrawLine(cx - i, cy + s - i, cx + 1 + i, cy + s - i);
            break;
        default:
            return;
        }
    }
}

void MDrawContext::DrawImage(IImageObject* image, int x, int y, int width, int height, int sourceX,
                             int sourceY, int sourceWidth, int sourceHeight)
{
    if (!image)
        return;
    if (!IsZoomed())
    {
        image->Draw(m_dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
        return;
    }
    if (width < 0 || height < 0)
    {
        // NOTE: a natural size is taken before scaling; scaled as -1 it would draw nothing
        SIZE size = {};
        image->GetSize(size);
        width = size.cx;
        height = size.cy;
    }
    const int scaledWidth = ScaleValue(width);
    const int scaledHeight = ScaleValue(height);
    // Skipped only when both sides shrink to 4 or less: at 1/4, 16 x 16 is left out but 16 x 20 is
    // drawn.
    if (scaledWidth <= 4 && scaledHeight <= 4)
        return;
    image->Draw(m_dc, ScaleValue(x), ScaleValue(y), scaledWidth, scaledHeight, 0, 0, -1, -1);
}

void MDrawContext::DrawImageAligned(IImageObject* image, const RECT& rect, int flags)
{
    if (!image)
        return;
    SIZE size = {};
    image->GetSize(size);
    const int freeWidth = Width(rect) - size.cx;
    const int freeHeight = Height(rect) - size.cy;
    int x = rect.left;
    int y = rect.top;
    if (flags & 64)
    {
        x += freeWidth / 2;
        y += freeHeight / 2;
    }
    if (flags & 2)
        x = rect.right - size.cx;
    if (flags & 8)
        y = rect.bottom - size.cy;
    // 16 and 32 add to the position found so far, so they centre only an axis that 2, 8 or 64 has
    // not moved. From 10 to 110 with an image 40 wide, 32 gives x = 40 and 2 gives x = 70.
    if (flags & 16)
        y += freeHeight / 2;
    if (flags & 32)
        x += freeWidth / 2;
    DrawImage(image, x, y);
}

void MDrawContext::Blit(const MDrawContext& source, int x, int y, int width, int height, int sourceX,
                        int sourceY)
{
    // One negative side replaces both with the source's full size. Nothing here is scaled, so the
    // surfaces are copied pixel for pixel.
    if (width < 0 || height < 0)
    {
        width = Width(source.m_full);
        height = Height(source.m_full);
    }
    BitBlt(m_dc, x, y, width, height, source.m_dc, sourceX, sourceY, SRCCOPY);
}

void MDrawContext::CopyTo(HDC dc, const RECT* rect) const
{
    const RECT& area = rect ? *rect : m_full;
    BitBlt(dc, area.left, area.top, Width(area), Height(area), m_dc, area.left, area.top, SRCCOPY);
}

void MDrawContext::BlitSlide(HDC dc, const MDrawContext& first, const MDrawContext& second, const RECT& area,
                             int offset)
{
    const int width = Width(area);
    const int height = Height(area);
    // At offset 0 only first shows. With a width of 100 and offset 30, first's columns 30 to 99
    // move to 0 to 69 and second's columns 0 to 29 fill 70 to 99.
    if (offset >= 0)
    {
        BitBlt(dc, area.left, area.top, width - offset, height, first.m_dc, area.left + offset, area.top,
               SRCCOPY);
        BitBlt(dc, area.right - offset, area.top, offset, height, second.m_dc, area.left, area.top, SRCCOPY);
        return;
    }
    // The mirror case: at -30, first's columns 0 to 69 move to 30 to 99 and second's last 30
    // columns fill the left. The offset's size must not exceed the width, or a copy width turns
    // negative.
    const int shift = -offset;
    BitBlt(dc, area.left + shift, area.top, width - shift, height, first.m_dc, area.left, area.top, SRCCOPY);
    BitBlt(dc, area.left, area.top, shift, height, second.m_dc, area.right - shift, area.top, SRCCOPY);
}
