/*
 * Adds edge docking to the zone list and remembers the outer rectangle, so that Layout can skip
 * work when nothing has changed.
 */
#include "render/zone/MZoneView.h"

#include "render/zone/MListLayouter.h"
#include "render/zone/ZoneDump.h"

#include "platform/gdi/Rects.h"

void MZoneView::Layout(const RECT& available, bool force)
{
    if (EqualRect(&available, &m_outerRect) && !m_needsLayout && !force)
        return;
    m_outerRect = available;
    if (GetZoneCount() == 0)
    {
        m_clientRect = available;
        return;
    }
    m_needsLayout = 0;
    MListLayouter layouter(this);
    layouter.Layout(&m_clientRect, available);
}

int MZoneView::AddZone(zentlib::RefPtr<IDisplayZone> child)
{
    const int answer = MZoneList::AddZone(std::move(child));
    m_needsLayout = 1;
    return answer;
}

const RECT* MZoneView::GetRect()
{
    return &m_clientRect;
}

void MZoneView::DumpState(CString& out)
{
    if (EqualRect(&m_outerRect, &m_clientRect))
        return;
    out += u" outer";
    AppendDumpRect(out, m_outerRect);
}

void MZoneView::ClearZones()
{
    RemoveAllZones();
    // Without the flag Layout would return early on the unchanged outer rectangle, and the client
    // rectangle would still leave out the strips of the removed children.
    m_needsLayout = 1;
    Layout(m_outerRect, false);
}
