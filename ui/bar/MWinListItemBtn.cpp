/*
 * Draws the window list's rows and turns a pen stroke on a window's row into a command. SetRect
 * cuts the row into marker, title and close box, and painting and pen handling both read those
 * areas. Pen down notes which part was hit, pen move can only withdraw that press, and pen up acts
 * on what is left of it. Closing is posted and switching is sent, with the row's index added to
 * the command number. The bottom button adds only its own size, font and painting.
 */
#include "ui/bar/MWinListItemBtn.h"

#include "contracts/WindowCommands.h"

#include "base/thread/MUIBridge.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/zone/MWindowView.h"

#include "platform/gdi/Rects.h"

namespace
{

constexpr int kCentreBoth = 0x40;
constexpr int kLabelGap = 3;

// A row's size: the layouter of the list gives it the full width.
void RowSize(MFont* font, SIZE* size)
{
    *size = {0, font ? 2 * font->GetHeight() : 0};
}

} // namespace

MWinListItemBtn::MWinListItemBtn(MWindowView* owner) : m_owner(owner)
{
    SetFont(MUIApp::GetInstance().GetNormalFont());
}

void MWinListItemBtn::Setup(bool current, IImageObject* closeImage, IImageObject* pressedCloseImage,
                            IImageObject* marker)
{
    m_current = current;
    m_closeImage = closeImage;
    m_pressedCloseImage = pressedCloseImage;
    m_marker = marker;
}

// A 240 by 30 row at the origin gets the marker square at x 0 to 30 and the close square at 210 to
// 240. Both are derived from the rectangle, so they are set again with each new one.
void MWinListItemBtn::SetRect(const RECT& rect)
{
    MBarBtn::SetRect(rect);
    const int side = rect.bottom - rect.top;
    m_markerRect = {rect.left, rect.top, rect.left + side, rect.bottom};
    m_closeRect = {rect.right - side, rect.top, rect.right, rect.bottom};
}

void MWinListItemBtn::GetSize(SIZE* size)
{
    RowSize(GetFont(), size);
}

// Pressing picks no part, since OnPenDown does that afterwards; releasing clears both, so a later
// pen up finds nothing to do.
void MWinListItemBtn::SetPressed(bool pressed)
{
    MBarBtn::SetPressed(pressed);
    if (!pressed)
        m_closePressed = m_bodyPressed = false;
}

// Empty, so the font chosen in the constructor stays.
void MWinListItemBtn::UpdateFont() {}

void MWinListItemBtn::Paint(MDrawContext* surface, bool active)
{
    if (!m_closeImage || !m_pressedCloseImage)
        return;
    MSkinWindowList& look = MSkin::GetCurrent()->windowList;
    const RECT& rect = GetRect();
    const bool highlighted = IsPressed() || active || IsSelected();
    if (highlighted)
        surface->FillRect(rect, &look.highlight);
    surface->SelectPen(look.rowSeparatorPen.get());
    surface->DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
    surface->SelectPen(nullptr);
    surface->DrawImageAligned(m_closePressed ? m_pressedCloseImage : m_closeImage, m_closeRect, kCentreBoth);
    if (m_current && m_marker)
        surface->DrawImageAligned(m_marker, m_markerRect, kCentreBoth);
    const int height = rect.bottom - rect.top;
    // For a 240 by 30 row at the origin the title runs from x 33 to 200. Room for the marker is
    // kept in rows that show none, so the titles line up.
    const RECT label = {m_markerRect.right + kLabelGap, rect.top, m_closeRect.left - height / 3, rect.bottom};
    surface->SelectFont(GetFont());
    surface->SetTextColor(highlighted ? look.highlightText : look.rowText);
    surface->DrawText(GetText().GetString(), label, DT_WORD_ELLIPSIS | DT_VCENTER);
}

int MWinListItemBtn::OnPenDown(POINT point)
{
    SetPressed(true);
    m_closePressed = PtInRect(&m_closeRect, point) != 0;
    m_bodyPressed = !m_closePressed;
    return 1;
}

int MWinListItemBtn::OnPenMove(POINT point)
{
    // Neither press comes back: a stroke that slides from the body into the close box, or out of
    // the box and in again, does nothing on pen up.
    if (!PtInRect(&m_closeRect, point))
    {
        if (m_closePressed)
        {
            m_closePressed = false;
            m_owner->Invalidate(true);
        }
    }
    else
        m_bodyPressed = false;
    return 1;
}

int MWinListItemBtn::OnPenUp(POINT point)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    if (m_closePressed && PtInRect(&m_closeRect, point))
    {
        // posted: the list is rebuilt after its own pen handler has returned
        bridge.PostCommand(WindowCommand::kCloseWindow + static_cast<UINT>(m_index), 0);
        bridge.PostCommand(WindowCommand::kShowWindowList, 0);
        return 1;
    }
    // A row released during the stroke has lost both flags and ends here.
    if (!m_bodyPressed)
        return 0;
    if (m_current)
        m_owner->SetVisible(false);
    else
        bridge.SendCommand(WindowCommand::kSwitchToWindow + static_cast<UINT>(m_index), 0);
    return 1;
}

void MWinListItemBtn::OnCancel()
{
    SetPressed(false);
}

void MWinListItemBtn::DumpState(CString& out)
{
    MBarBtn::DumpState(out);
    CString index;
    index.Format(u" window %d", m_index);
    out += index;
    if (m_current)
        out += u" current";
    if (m_closePressed)
        out += u" close-pressed";
}

MWinListBottomBtn::MWinListBottomBtn()
{
    SetFont(MUIApp::GetInstance().GetBoldFont());
}

void MWinListBottomBtn::GetSize(SIZE* size)
{
    RowSize(GetFont(), size);
}

void MWinListBottomBtn::UpdateFont() {}

void MWinListBottomBtn::Paint(MDrawContext* surface, bool active)
{
    MSkin* skin = MSkin::GetCurrent();
    const RECT& rect = GetRect();
    const bool highlighted = IsPressed() || active || IsSelected();
    if (highlighted)
        surface->FillRect(rect, &skin->windowList.highlight);
    MSkinButtonLook& look = highlighted ? skin->buttonRow.highlighted : skin->buttonRow.normal;
    RECT inner = rect;
    // A 240 by 36 row at the origin gives a fill from (40, 6) to (200, 30). The two frame
    // rectangles below are one and two pixels larger than it on each side.
    InflateRect(&inner, -(rect.right - rect.left) / 6, -(rect.bottom - rect.top) / 6);
    surface->FillRect(inner, &look.fill);
    RECT frame = inner;
    InflateRect(&frame, 1, 1);
    surface->SelectPen(look.innerPen.get());
    surface->DrawFrame(frame, 0);
    InflateRect(&frame, 1, 1);
    surface->SelectPen(look.outerPen.get());
    surface->DrawFrameCutCorners(frame, 2);
    surface->SelectPen(nullptr);
    surface->SelectFont(GetFont());
    surface->SetTextColor(look.text);
    surface->DrawText(GetText().GetString(), rect, DT_CENTER | DT_VCENTER);
}
