#pragma once

#include "render/page/MRegion.h"

#include <memory>

class MPen;

// A horizontal rule across the box, on a line of its own.
class MLineRegion : public MRegion
{
public:
    static constexpr int kDashed = 0x2; // dotted when thin
    static constexpr int kInset = 0x4;  // a thin rule stops 3 pixels short of both ends

    MLineRegion(int flags, int colour, int thickness);
    ~MLineRegion() override;

    int GetColor() const override { return m_colour; }
    int GetKind() const override { return kRule; }
    void Layout(MTypeSetInfo& info) override;
    // Thin: a line of a pen of the thickness (dotted when dashed) along the top; thick: the rectangle filled,
    // or squares of the thickness one every two thicknesses when dashed.
    void Paint(MDrawContext* surface, MRegionPaintInfo& info) override;

    const char16_t* GetClassName() const override { return u"MLineRegion"; }
    void DumpDetails(CString& out) const override;

    int GetFlags() const { return m_flags; }
    int GetThickness() const { return m_thickness; }

private:
    int m_flags;
    int m_thickness;
    int m_colour;
    // Made at the first paint of a thin rule.
    std::unique_ptr<MPen> m_pen;
};
