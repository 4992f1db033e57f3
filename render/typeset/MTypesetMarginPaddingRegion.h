#pragma once

#include "render/typeset/MTypesetRegion.h"

#include "render/page/MCSSBaseStyle.h"

// A CSS block's margin/padding change carried in the region list: entering narrows the box by the block's
// margins and sets its padding and border insets; leaving restores them.
class MTypesetMarginPaddingRegion : public MTypesetRegion
{
public:
    // The saved values of the surrounding box and the block's change; the change's enter flag says which
    // way this region goes.
    MTypesetMarginPaddingRegion(const MCSSMarginPaddingStyle& saved, const MCSSMarginPaddingStyle& change);

    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MTypesetMarginPaddingRegion"; }
    void DumpDetails(CString& out) const override;
    int GetDumpNesting() const override { return m_change.enter ? 1 : -1; }

private:
    MCSSMarginPaddingStyle m_saved;
    MCSSMarginPaddingStyle m_change;
};
