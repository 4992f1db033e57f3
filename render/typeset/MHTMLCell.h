#pragma once

#include "render/typeset/MWidthSpec.h"

#include "render/page/MRegion.h"

#include <memory>

class MBrush;
class MPen;

// What the regions of a table share: a fill colour and a frame colour (-1: none), painted over the region's
// rectangle, the fill first and a one-pixel frame inside its edges over it.
class MHTMLCell : public MRegion
{
public:
    MHTMLCell(int fillColour, int frameColour);
    ~MHTMLCell() override;

    // Neither colour set, or an empty rectangle: nothing.
    void Paint(MDrawContext* surface, MRegionPaintInfo& info) override;

    int GetFillColor() const { return m_fillColour; }
    int GetFrameColor() const { return m_frameColour; }

protected:
    // " fill #RRGGBB" and " frame #RRGGBB" for the colours set.
    void DumpColours(CString& out) const;
    // " width 120px" or " width 50%"; nothing for an unset width.
    static void DumpWidthSpec(CString& out, const MWidthSpec& width);
    // percent x of / 100 toward zero, worked out in 64 bits and kept within +-2^20 pixels.
    static int PercentOf(int percent, int of);

private:
    void PaintFill(MDrawContext* surface);
    void PaintFrame(MDrawContext* surface);

    int m_fillColour;
    int m_frameColour;
    // Made at the first paint that needs them.
    std::unique_ptr<MBrush> m_fillBrush;
    std::unique_ptr<MPen> m_framePen;
};
