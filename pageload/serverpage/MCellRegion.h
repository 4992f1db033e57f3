#pragma once

#include "render/page/MRegion.h"

// A table cell or coloured area that a server page's control block placed: a fill, a border, and the focus
// frame when its control is focused. It is placed by the block, never laid out.
class MCellRegion : public MRegion
{
public:
    // colour 0x00RRGGBB, none when negative; a border above 0 is drawn.
    MCellRegion(int colour, int border);

    int GetKind() const override { return kServerCell; }
    int GetColor() const override { return m_colour; }
    // Placed by the control block: a relayout leaves it where it is.
    void Layout(MTypeSetInfo& info) override {}
    // Nothing while the skin turns cell painting off.
    void Paint(MDrawContext* surface, MRegionPaintInfo& info) override;
    const char16_t* GetClassName() const override { return u"MCellRegion"; }
    // " #RRGGBB" (or " none") and " border N" for a border.
    void DumpDetails(CString& out) const override;

    int GetBorder() const { return m_border; }

private:
    int m_border;
    int m_colour;
};
