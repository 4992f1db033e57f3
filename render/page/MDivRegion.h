#pragma once

#include "render/page/MRegion.h"

// The start or end marker of a collapsible block. A collapsed block's content is laid out hidden; an open
// block's content is inset by 5 pixels on both sides.
class MDivRegion : public MRegion
{
public:
    MDivRegion(bool collapsed, bool isStart);

    int GetKind() const override { return kDivMarker; }
    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MDivRegion"; }
    void DumpDetails(CString& out) const override;
    int GetDumpNesting() const override { return m_isStart ? 1 : -1; }

    bool IsStart() const { return m_isStart != 0; }
    bool IsCollapsed() const { return m_collapsed != 0; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed ? 1 : 0; }
    const CString& GetId() const { return m_id; }
    void SetId(const CString& id) { m_id = id; }

private:
    // The start marker this end marker closes: the nearest open start before it in the page's regions.
    const MDivRegion* FindStart(const MTypeSetInfo& info) const;
    void InsetBy(MTypeSetInfo& info, int inset);

    BYTE m_isStart;
    BYTE m_collapsed;
    // Whether this start marker's layout inset its content (its end marker takes the inset back).
    BYTE m_inset = 0;
    CString m_id;
};
