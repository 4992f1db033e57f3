/*
 * Lays out and paints a rule as wide as the box. Layout gives it its own line, and Paint uses a
 * pen or a brush depending on the thickness.
 */
#include "render/page/MLineRegion.h"

#include "render/page/MTypeSetInfo.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MPen.h"

MLineRegion::MLineRegion(int flags, int colour, int thickness)
    : m_flags(flags), m_thickness(thickness), m_colour(colour)
{
}

// Defined here because the unique_ptr needs the complete MPen, which the header only declares.
MLineRegion::~MLineRegion() = default;

void MLineRegion::Layout(MTypeSetInfo& info)
{
    if (LayOutHidden(info))
        return;
    if (!info.IsAtLineStart())
        info.NewLine();
    SetBounds(info.boxLeft, info.cursorY, info.boxWidth, m_thickness);
    info.cursorX = info.GetRightLimit();
    info.ExtendLine(*this);
}

void MLineRegion::DumpDetails(CString& out) const
{
    out.AppendFormat(u" #%06X flags %d", m_colour, m_flags);
}

void MLineRegion::Paint(MDrawContext* surface, MRegionPaintInfo& info)
{
    const RECT rect = GetRect();
    if (m_thickness < 2)
    {
        // The pen can be kept because colour, thickness and flags do not change after
        // construction.
        if (!m_pen)
            m_pen.reset(MPen::Create(static_cast<DWORD>(m_colour), m_thickness,
                                     (m_flags & kDashed) ? MPen::kDotted : MPen::kSolid));
        surface->SelectPen(m_pen.get());
        const int inset = (m_flags & kInset) ? 3 : 0;
        surface->DrawLine(rect.left + inset, rect.top, rect.right - inset, rect.top);
        return;
    }
    MBrush brush;
    brush.SetColor(static_cast<DWORD>(m_colour));
    if (!(m_flags & kDashed))
    {
        surface->FillRect(rect, &brush);
        return;
    }
    // Thickness 3 from left 0 gives squares at 0, 6 and 12, with gaps as wide as the squares.
    for (int x = rect.left; x < rect.right; x += 2 * m_thickness)
        surface->FillRect(RECT{x, rect.top, x + m_thickness, rect.top + m_thickness}, &brush);
}
