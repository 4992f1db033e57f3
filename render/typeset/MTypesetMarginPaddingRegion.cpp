/*
 * Lays out the point where a CSS block begins or ends, as a region of no size that changes the
 * margins and insets for the regions after it. The same class serves both directions, and the
 * enter flag of the change decides which values apply.
 */
#include "render/typeset/MTypesetMarginPaddingRegion.h"

#include "render/typeset/MTypeSet.h"

MTypesetMarginPaddingRegion::MTypesetMarginPaddingRegion(const MCSSMarginPaddingStyle& saved,
                                                         const MCSSMarginPaddingStyle& change)
    : MTypesetRegion(MTypeSet::kMarginPadding, 0), m_saved(saved), m_change(change)
{
}

void MTypesetMarginPaddingRegion::Layout(MTypeSetInfo& info)
{
    if (LayOutHidden(info))
        return;
    SetBounds(info.cursorX, info.cursorY, 0, 0);
    info.EnterBlockMargins(m_change);
    info.AddMargins(m_change);
    // Margins take the change in both directions, but border and padding are set outright, so on
    // leaving they must come from the saved values of the surrounding box.
    const MCSSMarginPaddingStyle& insets = m_change.enter ? m_change : m_saved;
    info.ApplyBorderWidths(insets);
    info.ApplyPadding(insets);
}

void MTypesetMarginPaddingRegion::DumpDetails(CString& out) const
{
    // Prints the change even for a leaving region, whose insets in Layout come from m_saved.
    const MCSSMarginPaddingStyle& record = m_change;
    out.AppendFormat(u" %s margin %d,%d,%d,%d padding %d,%d,%d,%d border %d,%d,%d,%d",
                     record.enter ? u"enter" : u"leave", record.marginTop, record.marginRight,
                     record.marginBottom, record.marginLeft, record.paddingTop, record.paddingRight,
                     record.paddingBottom, record.paddingLeft, record.borderTop, record.borderRight,
                     record.borderBottom, record.borderLeft);
}
