/*
 * Holds the geometry shared by page regions and the checks made before one is laid out or painted.
 * Layout sets the position and the hidden flag; painting and GetActiveControl later rely on that
 * flag, so a region has to be laid out again before a change in hiding shows.
 */
#include "render/page/MRegion.h"

#include "render/page/MTypeSetInfo.h"

bool MRegion::HitTest(POINT point) const
{
    return m_x <= point.x && point.x <= GetRight() && m_y <= point.y && point.y <= GetBottom();
}

void MRegion::Layout(MTypeSetInfo& info)
{
    LayOutAsMark(info);
}

RECT MRegion::GetBounds() const
{
    // GetRight is virtual, so a subclass that overrides it changes these bounds, HitTest and
    // IntersectsRect, but not GetRect.
    return RECT{m_x, m_y, GetRight(), GetBottom()};
}

RECT MRegion::GetRect() const
{
    return RECT{m_x, m_y, m_x + m_width, m_y + m_height};
}

void MRegion::SetBounds(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void MRegion::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

void MRegion::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void MRegion::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
}

bool MRegion::IntersectsRect(const RECT& rect) const
{
    return m_x <= rect.right && rect.left <= GetRight() && m_y <= rect.bottom && rect.top <= GetBottom();
}

bool MRegion::IsInClip(const MRegionPaintInfo& info) const
{
    return IntersectsRect(RECT{info.clipLeft, info.clipTop, info.clipRight, info.clipBottom});
}

bool MRegion::PreparePaint(MRegionPaintInfo& info)
{
    if (m_hidden)
        return false;
    MControl* active = GetActiveControl();
    if (info.controlOnly && active != info.focusedControl)
        return false;
    if (!IsInClip(info))
        return false;
    // Testing `active` first keeps a region without a control from counting as focused when no
    // control has the focus and both pointers are null.
    info.focused = active && active == info.focusedControl ? 1 : 0;
    return true;
}

int MRegion::PaintIfVisible(MDrawContext* surface, MRegionPaintInfo& info)
{
    if (!PreparePaint(info))
        return 0;
    Paint(surface, info);
    return 1;
}

int MRegion::PaintAnimationIfVisible(MDrawContext* surface, MRegionPaintInfo& info)
{
    return PreparePaint(info) ? PaintAnimation(surface, info) : 0;
}

bool MRegion::LayOutHidden(MTypeSetInfo& info)
{
    if (info.hidden && (info.hiddenLine || info.IsAtLineStart()))
    {
        LayOutAsMark(info);
        return true;
    }
    // Clears the flag an earlier layout may have left, so a region whose block has been opened
    // again becomes visible.
    m_hidden = 0;
    return false;
}

void MRegion::LayOutAsMark(MTypeSetInfo& info)
{
    SetBounds(info.cursorX, info.cursorY, 0, 0);
    m_hidden = info.hidden;
}

CString MRegion::Dump() const
{
    CString line;
    line.Format(u"%s [%d,%d %dx%d]", GetClassName(), m_x, m_y, m_width, m_height);
    if (m_hidden)
        line += u" hidden";
    if (m_disabled)
        line += u" disabled";
    DumpDetails(line);
    return line;
}
