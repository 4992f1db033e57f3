/*
 * Gives a control its place among the typeset content and hands painting, animation and dumping on
 * to it; without a control these do nothing or answer empty or 0. Layout turns the control's
 * preferred size into bounds and moves the cursor in the shared typesetting state. The line is
 * extended last, once the bounds are known.
 */
#include "render/page/MControlRegion.h"

#include "render/page/MControl.h"
#include "render/page/MTypeSetInfo.h"

#include <algorithm>

CString MControlRegion::GetText() const
{
    return GetControl() ? GetControl()->GetValueText() : CString();
}

void MControlRegion::Layout(MTypeSetInfo& info)
{
    if (LayOutHidden(info))
        return;
    if (!GetControl())
    {
        LayOutAsMark(info);
        return;
    }
    SIZE preferred = {};
    GetControl()->GetPreferredSize(preferred);
    if (preferred.cx == 0)
        LayOutFullWidth(info, preferred.cy);
    else
        LayOutInLine(info, preferred);
    info.ExtendLine(*this);
}

void MControlRegion::LayOutFullWidth(MTypeSetInfo& info, int height)
{
    if (!info.IsAtLineStart())
        info.NewLine();
    // The top is raised by half the line spacing, rounded up: a spacing of 3 lifts it by 2.
    SetBounds(info.boxLeft, info.cursorY - (info.lineSpacing + 1) / 2, info.boxWidth, height);
    info.cursorX = info.GetRightLimit();
}

void MControlRegion::LayOutInLine(MTypeSetInfo& info, SIZE preferred)
{
    int width = preferred.cx < 0 ? info.GetLineWidth() : preferred.cx;
    // At a line start a new line would gain no room, so a control that is too wide stays there and
    // is cut to the space left below.
    if (info.GetSpaceLeft() < width && !info.IsAtLineStart() && m_mayWrap)
        info.NewLine();
    // An inset above 0 overrides the preferred width altogether: with 200 left and an inset of 20
    // the control becomes 180 wide.
    width = m_rightInset > 0 ? info.GetSpaceLeft() - m_rightInset : std::min(width, info.GetSpaceLeft());
    int x = info.cursorX;
    if (info.controlAlign == MTypeSetInfo::kControlAlignRight ||
        info.controlAlign == MTypeSetInfo::kControlAlignCentre)
    {
        // Centred, a control 100 wide on a line of 300 starts 100 past the cursor. Either
        // alignment then uses up the rest of the line.
        x = info.controlAlign == MTypeSetInfo::kControlAlignRight
                ? info.GetRightLimit() - width
                : info.cursorX + (info.GetLineWidth() - width) / 2;
        info.cursorX = info.GetRightLimit();
    }
    else
    {
        info.cursorX += width + info.objectGap;
    }
    SetBounds(x, info.cursorY, width, preferred.cy);
}

void MControlRegion::DumpDetails(CString& out) const
{
    if (GetControl())
        GetControl()->DumpDetails(out);
}

void MControlRegion::Paint(MDrawContext* surface, MRegionPaintInfo& info)
{
    if (GetControl())
        GetControl()->Paint(surface, GetRect(), info.focused != 0);
}

int MControlRegion::PaintAnimation(MDrawContext* surface, MRegionPaintInfo& info)
{
    return GetControl() ? GetControl()->PaintAnimation(surface, GetRect(), info.focused != 0) : 0;
}

int MControlRegion::AnimateStep(int a, int b)
{
    return GetControl() ? GetControl()->AnimateStep() : 0;
}
