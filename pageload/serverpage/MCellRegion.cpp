/*
 * Paints a cell's fill, border and focus frame in that order; the fill needs no skin, while both
 * frames use the skin's pens and are left out without one.
 */
#include "pageload/serverpage/MCellRegion.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/skin/MSkin.h"

MCellRegion::MCellRegion(int colour, int border) : m_border(border), m_colour(colour) {}

void MCellRegion::Paint(MDrawContext* surface, MRegionPaintInfo& info)
{
    const MSkin* skin = MSkin::GetCurrent();
    if (skin && skin->SkipsCellPainting())
        return;
    const RECT rect = GetRect();
    // Colour 0 is black and is filled; only a negative value means no fill.
    if (m_colour >= 0)
    {
        MBrush brush;
        brush.SetColor(static_cast<DWORD>(m_colour));
        surface->FillRect(rect, &brush);
    }
    if (!skin)
        return;
    if (m_border > 0 && skin->GetCellBorderPen())
    {
        surface->SelectPen(skin->GetCellBorderPen());
        surface->DrawFrame(rect, 0);
    }
    if (info.focused && skin->GetCellFocusPen())
    {
        // Drawn one unit outside the cell, so it does not cover the border: 10,10,50,30 is framed
        // as 9,9,51,31.
        surface->SelectPen(skin->GetCellFocusPen());
        surface->DrawFrame(RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1}, 0);
    }
}

void MCellRegion::DumpDetails(CString& out) const
{
    if (m_colour >= 0)
        out.AppendFormat(u" #%06X", m_colour);
    else
        out += u" none";
    if (m_border > 0)
        out.AppendFormat(u" border %d", m_border);
}
