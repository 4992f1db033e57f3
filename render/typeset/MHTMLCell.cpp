/*
 * Paints the fill and frame that table regions have in common and gives derived classes helpers
 * for dump text and percentages. Paint fills first and then frames, each step skipping a negative
 * colour. The brush and pen are made on first use and kept for later paints; the colours are set
 * only in the constructor, so the kept tools stay right.
 */
#include "render/typeset/MHTMLCell.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MPen.h"

#include <algorithm>

MHTMLCell::MHTMLCell(int fillColour, int frameColour) : m_fillColour(fillColour), m_frameColour(frameColour)
{
}

// Defined here because the header only forward-declares MBrush and MPen, and unique_ptr needs the
// full types to delete them.
MHTMLCell::~MHTMLCell() = default;

void MHTMLCell::Paint(MDrawContext* surface, MRegionPaintInfo&)
{
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return;
    PaintFill(surface);
    PaintFrame(surface);
}

void MHTMLCell::PaintFill(MDrawContext* surface)
{
    // Colour 0 is a real colour and is painted; only negative values mean none.
    if (m_fillColour < 0)
        return;
    if (!m_fillBrush)
    {
        m_fillBrush = std::make_unique<MBrush>();
        m_fillBrush->SetColor(static_cast<DWORD>(m_fillColour));
    }
    surface->FillRect(GetRect(), m_fillBrush.get());
}

void MHTMLCell::PaintFrame(MDrawContext* surface)
{
    if (m_frameColour < 0)
        return;
    if (!m_framePen)
        m_framePen.reset(MPen::Create(static_cast<DWORD>(m_frameColour), 1, MPen::kSolid));
    surface->SelectPen(m_framePen.get());
    surface->DrawFrame(GetRect(), 0);
}

void MHTMLCell::DumpColours(CString& out) const
{
    if (m_fillColour >= 0)
        out.AppendFormat(u" fill #%06X", m_fillColour);
    if (m_frameColour >= 0)
        out.AppendFormat(u" frame #%06X", m_frameColour);
}

void MHTMLCell::DumpWidthSpec(CString& out, const MWidthSpec& width)
{
    if (width.kind == MWidthSpec::kPixels)
        out.AppendFormat(u" width %dpx", width.value);
    else if (width.kind == MWidthSpec::kPercent)
        out.AppendFormat(u" width %d%%", width.value);
}

int MHTMLCell::PercentOf(int percent, int of)
{
    constexpr long long kLimit = 1 << 20;
    // Widening comes before the multiplication: 3000000 percent of 1000 is 3000000000, too big for
    // a 32-bit int, and its hundredth, 30000000, is cut to 1048576.
    return static_cast<int>(std::clamp(static_cast<long long>(percent) * of / 100, -kLimit, kLimit));
}
