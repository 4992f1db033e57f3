#pragma once

#include "render/page/MRegion.h"

// A horizontal rule across the box, on a line of its own.
class MLineRegion : public MRegion
{
public:
    static constexpr int kDashed = 0x2; // dotted when thin
    static constexpr int kInset = 0x4;  // a thin rule stops 3 pixels short of both ends

    MLineRegion(int flags, int colour, int thickness);

    int GetColor() const override { return m_colour; }
    int GetKind() const override { return kRule; }
    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MLineRegion"; }
    void DumpDetails(CString& out) const override;

    int GetFlags() const { return m_flags; }
    int GetThickness() const { return m_thickness; }

private:
    int m_flags;
    int m_thickness;
    int m_colour;
};
