/*
 * Places and paints the backgrounds of blocks and CSS boxes. Layout takes a background's rectangle
 * from the regions it covers, so those must have their positions first; Paint then hands that
 * rectangle to the virtual PaintFill. A plain background fills it with its own brush, while a CSS
 * one works from its box style and from the image that OnResourceArrived may have stored. Both ask
 * the current skin first and draw nothing when it hides page backgrounds.
 */
#include "render/typeset/MBackground.h"

#include "render/page/MTypeSetInfo.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/skin/MSkin.h"

#include <algorithm>

MBackground::MBackground(int colour)
{
    if (colour >= 1)
    {
        m_brush = std::make_unique<MBrush>();
        m_brush->SetColor(static_cast<DWORD>(colour));
    }
}

// Defined here, where MBrush is complete: the header only declares it, and the unique_ptr needs
// the full type to delete the brush.
MBackground::~MBackground() = default;

int MBackground::GetColor() const
{
    return m_brush ? static_cast<int>(m_brush->GetColor()) : -1;
}

void MBackground::Layout(MTypeSetInfo& info)
{
    const std::vector<MRegion*>* regions = info.pageRegions;
    const int count = regions ? static_cast<int>(regions->size()) : 0;
    // With nothing to cover, or indices outside the page, the background keeps its y and gets
    // height 0, so Paint skips it.
    if (m_start == m_end || m_start < 0 || m_end > count)
    {
        SetBounds(info.boxLeft, GetY(), info.boxWidth, 0);
        return;
    }
    const MRegion* first = (*regions)[static_cast<size_t>(m_start)];
    // m_end is one past the last region covered: 4 and 7 cover regions 4, 5 and 6. If region 4
    // starts at y 100 and region 6 ends at 260, the height is 160.
    const MRegion* last = (*regions)[static_cast<size_t>(m_end - 1)];
    const int height = last->IsHidden() || info.hidden ? 0 : last->GetBottom() - first->GetY();
    SetBounds(info.boxLeft, first->GetY(), info.boxWidth, height);
}

void MBackground::DumpDetails(CString& out) const
{
    out.AppendFormat(u" regions %d..%d", m_start, m_end);
    // GetColor is virtual, so a CSS background prints its style's colour here, and 0 counts as a
    // colour.
    if (GetColor() >= 0)
        out.AppendFormat(u" #%06X", GetColor());
}

// The base gets -1 and so makes no brush; the colours are read from the style at each paint.
MCSSBackground::MCSSBackground(const MCSSBoxStyle& style) : MBackground(-1), m_style(style) {}

int MCSSBackground::OnResourceArrived(const CString& url, IImageObject* object)
{
    // The empty check keeps a box without an image from taking an object that arrives under an
    // empty url. The result is 1 when the object was taken, 0 otherwise.
    if (m_style.background.imageUrl.IsEmpty() || url != m_style.background.imageUrl)
        return 0;
    // A plain pointer that this class does not release; the object has to live as long as it may
    // be painted.
    m_image = object;
    return 1;
}

void MCSSBackground::DumpDetails(CString& out) const
{
    MBackground::DumpDetails(out);
    const MCSSBKStyle& background = m_style.background;
    if (background.secondColour >= 0)
        out.AppendFormat(u" to #%06X%s", background.secondColour, background.vertical ? u" vertical" : u"");
    if (!background.imageUrl.IsEmpty())
        out.AppendFormat(u" image \"%s\" repeat %d%s", EscapeLineEnds(background.imageUrl), background.repeat,
                         m_image ? u" loaded" : u"");
    const std::pair<const char16_t*, const MCSSBorderStyle*> sides[] = {{u"left", &m_style.left},
                                                                        {u"top", &m_style.top},
                                                                        {u"right", &m_style.right},
                                                                        {u"bottom", &m_style.bottom}};
    for (const auto& [name, side] : sides)
        if (!side->unset)
            out.AppendFormat(u" %s %d #%06X style %d", name, side->width, side->colour, side->style);
}

void MBackground::Paint(MDrawContext* surface, MRegionPaintInfo& info)
{
    // Needed because a CSS background with borders would otherwise still draw its top and bottom
    // strips at height 0.
    if (GetHeight() != 0)
        PaintFill(surface, GetRect());
}

void MBackground::PaintFill(MDrawContext* surface, const RECT& rect)
{
    if (!MSkin::GetCurrent()->HidesPageBackgrounds())
        surface->FillRect(rect, m_brush.get());
}

// Needs m_image to be set; PaintFill checks it before calling.
void MCSSBackground::PaintImage(MDrawContext* surface, const RECT& rect)
{
    SIZE size = {};
    m_image->GetSize(size);
    const int height = rect.bottom - rect.top;
    // An image 20 high keeps its height along the top of a box 31 or higher; in a box of up to 30
    // it falls through to the last call and is stretched over the whole box.
    if (m_style.background.repeat == MCSSBKStyle::kRepeatX && height > size.cy + 10)
    {
        surface->DrawImage(m_image, rect.left, rect.top, rect.right - rect.left, size.cy);
        return;
    }
    if (m_style.background.repeat == MCSSBKStyle::kNoRepeat)
    {
        // Negative margins count as 0: in a box from 0 to 300, margins of 12 and -5 leave 12 to
        // 300.
        const MCSSMarginPaddingStyle& saved = m_style.marginPadding;
        const RECT inside = {rect.left + std::max(0, saved.marginLeft), rect.top,
                             rect.right - std::max(0, saved.marginRight), rect.bottom};
        surface->DrawImageAligned(m_image, inside, 17);
        return;
    }
    surface->DrawImage(m_image, rect.left, rect.top, rect.right - rect.left, height);
}

void MCSSBackground::PaintBorder(MDrawContext* surface, const MCSSBorderStyle& side, const RECT& strip,
                                 bool vertical)
{
    MBrush brush;
    // A colour below -1 stands for the skin's own border colour.
    brush.SetColor(side.colour < -1 ? MSkin::GetCurrent()->GetDefaultBorderColor()
                                    : static_cast<DWORD>(side.colour));
    if (side.style != MCSSBorderStyle::kDotted)
    {
        surface->FillRect(strip, &brush);
        return;
    }
    const int thickness = side.width;
    const int start = vertical ? strip.top : strip.left;
    const int end = vertical ? strip.bottom : strip.right;
    // Each step covers a square and a gap of the same size: thickness 2 from 10 to 20 puts squares
    // at 10, 14 and 18. The width must be above 0 for the loop to advance.
    for (int at = start; at < end; at += 2 * thickness)
    {
        const RECT square = vertical ? RECT{strip.left, at, strip.left + thickness, at + thickness}
                                     : RECT{at, strip.top, at + thickness, strip.top + thickness};
        surface->FillRect(square, &brush);
    }
}

void MCSSBackground::PaintFill(MDrawContext* surface, const RECT& rect)
{
    // Leaves out the borders as well as the fill.
    if (MSkin::GetCurrent()->HidesPageBackgrounds())
        return;
    const MCSSBKStyle& background = m_style.background;
    // The image takes the place of the colour instead of lying over it, so the colour or gradient
    // shows only until an image is stored. A second colour counts only when the first is 0 or
    // more.
    if (m_image)
    {
        PaintImage(surface, rect);
    }
    else if (background.colour >= 0)
    {
        MBrush brush;
        if (background.secondColour >= 0)
            brush.SetGradient(static_cast<DWORD>(background.colour),
                              static_cast<DWORD>(background.secondColour), background.vertical != 0);
        else
            brush.SetColor(static_cast<DWORD>(background.colour));
        surface->FillRect(rect, &brush);
    }
    // Borders come last so that the fill does not cover them. Their strips lie inside the
    // rectangle and share its corners, where the side drawn later wins: bottom over left and
    // right, top over left.
    const MCSSBorderStyle& left = m_style.left;
    const MCSSBorderStyle& top = m_style.top;
    const MCSSBorderStyle& right = m_style.right;
    const MCSSBorderStyle& bottom = m_style.bottom;
    if (left.IsDrawn())
        PaintBorder(surface, left, RECT{rect.left, rect.top, rect.left + left.width, rect.bottom}, true);
    if (top.IsDrawn())
        PaintBorder(surface, top, RECT{rect.left, rect.top, rect.right, rect.top + top.width}, false);
    if (right.IsDrawn())
        PaintBorder(surface, right, RECT{rect.right - right.width, rect.top, rect.right, rect.bottom}, true);
    if (bottom.IsDrawn())
        PaintBorder(surface, bottom, RECT{rect.left, rect.bottom - bottom.width, rect.right, rect.bottom},
                    false);
}
