#include "render/page/MLineRegion.h"

#include "render/page/MTypeSetInfo.h"

MLineRegion::MLineRegion(int flags, int colour, int thickness)
    : m_flags(flags), m_thickness(thickness), m_colour(colour)
{
}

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
