#include "render/page/MDivRegion.h"

#include "render/page/MTypeSetInfo.h"

#include "base/text/TextEscapes.h"

namespace
{

constexpr int kInset = 5;

} // namespace

MDivRegion::MDivRegion(bool collapsed, bool isStart) : m_isStart(isStart), m_collapsed(collapsed) {}

const MDivRegion* MDivRegion::FindStart(const MTypeSetInfo& info) const
{
    if (!info.pageRegions)
        return nullptr;
    const std::vector<MRegion*>& regions = *info.pageRegions;
    // While a page is laid out again this marker stands at the current index; while it is typeset it is
    // not appended yet.
    int index = info.currentRegionIndex > 0 ? info.currentRegionIndex : static_cast<int>(regions.size());
    int depth = 0;
    while (--index >= 0)
    {
        const MRegion* region = regions[static_cast<size_t>(index)];
        if (region == this || region->GetKind() != kDivMarker)
            continue;
        const auto* marker = static_cast<const MDivRegion*>(region);
        if (!marker->IsStart())
            depth++;
        else if (depth-- == 0)
            return marker;
    }
    return nullptr;
}

void MDivRegion::InsetBy(MTypeSetInfo& info, int inset)
{
    const bool atStart = info.IsAtLineStart();
    info.paddingLeft += inset;
    info.paddingRight += inset;
    if (atStart)
        info.cursorX = info.GetLineStartX();
}

void MDivRegion::Layout(MTypeSetInfo& info)
{
    const bool collapsedStart = m_isStart && m_collapsed;
    if (collapsedStart)
    {
        info.hidden = 1;
    }
    else
    {
        info.hidden = 0;
        info.hiddenLine = 0;
    }
    m_inset = 0;
    if (collapsedStart && LayOutHidden(info))
        return;
    if (m_isStart)
    {
        InsetBy(info, kInset);
        m_inset = 1;
    }
    else
    {
        // NOTE: the end marker takes back only the inset its start marker made. A collapsed block begun at
        // the line start (as every block is) is laid out hidden without an inset, and taking 5 pixels back
        // anyway pushed everything after it out of the box.
        const MDivRegion* start = FindStart(info);
        if (!start || start->m_inset)
            InsetBy(info, -kInset);
    }
    LayOutAsMark(info);
    if (!info.IsAtLineStart())
        info.NewLine();
}

void MDivRegion::DumpDetails(CString& out) const
{
    out += m_isStart ? u" start" : u" end";
    out += m_collapsed ? u" collapsed" : u" open";
    if (!m_id.IsEmpty())
        out.AppendFormat(u" \"%s\"", EscapeLineEnds(m_id));
}
