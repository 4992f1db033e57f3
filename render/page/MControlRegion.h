#pragma once

#include "render/page/MRegion.h"

// The region that shows a form control (an input, a select, a button ...) at the control's preferred size.
class MControlRegion : public MRegion
{
public:
    MControlRegion() = default;

    // The control's value text; empty without a control.
    CString GetText() const override;
    int GetKind() const override { return kControl; }
    void Layout(MTypeSetInfo& info) override;
    // The control's paint over the region's rectangle, focused or not.
    void Paint(MDrawContext* surface, MRegionPaintInfo& info) override;
    // The control's animation paint.
    int PaintAnimation(MDrawContext* surface, MRegionPaintInfo& info) override;
    // The control's animation step: non-zero when it changed.
    int AnimateStep(int a, int b) override;

    const char16_t* GetClassName() const override { return u"MControlRegion"; }
    void DumpDetails(CString& out) const override;

    // When above 0 the control stretches to the right limit less this inset.
    void SetRightInset(int inset) { m_rightInset = inset; }
    // Whether the control may move to a new line when it does not fit.
    void SetMayWrap(bool mayWrap) { m_mayWrap = mayWrap ? 1 : 0; }

private:
    // A control of preferred width 0: the whole box width on a line of its own.
    void LayOutFullWidth(MTypeSetInfo& info, int height);
    void LayOutInLine(MTypeSetInfo& info, SIZE preferred);

    int m_rightInset = 0;
    BYTE m_mayWrap = 1;
};
