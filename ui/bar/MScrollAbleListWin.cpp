/*
 * Shows a column of buttons as a list that scrolls by pen drag, fling and arrow keys. Pen down
 * starts the tracker and presses a row; once moves give the tracker a direction, the press is
 * dropped and the content follows the pen. After a drag, pen up starts a fling that OnTimer
 * carries on; without one the base activates the pressed row. A pen put down or lifted outside the
 * list hides it.
 */
#include "ui/bar/MScrollAbleListWin.h"

#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"

#include "contracts/ShellCommands.h"
#include "render/zone/IDisplayZone.h"
#include "render/zone/MFullVerLayouter.h"

#include "platform/gdi/Rects.h"

namespace
{

constexpr UINT kVkReturn = 13;
constexpr UINT kVkUp = 38;
constexpr UINT kVkDown = 40;

} // namespace

MScrollAbleListWin::MScrollAbleListWin()
{
    SetDockSide(kDockNone);
}

void MScrollAbleListWin::LayoutContent(const RECT& content)
{
    MFullVerLayouter(this).Layout(content);
}

int MScrollAbleListWin::GetRowsHeight()
{
    int height = 0;
    for (int index = 0; index < GetButtonCount(); ++index)
    {
        SIZE size = {};
        GetButton(index)->GetSize(&size);
        height += size.cy;
    }
    return height;
}

void MScrollAbleListWin::SetClientRect(const RECT& rect)
{
    const int rows = GetRowsHeight();
    SetContentRect(RECT{0, 0, rect.right - rect.left, rows});
    // Rows that do not fit are shown from their end: 300 pixels of rows in a 200-pixel list ask
    // for offset 300, so ScrollToY has to limit it.
    if (rows > rect.bottom - rect.top)
        ScrollToY(rows);
}

bool MScrollAbleListWin::RowsTallerThanList()
{
    const RECT& screen = GetScreenRect();
    return GetClientRect().bottom > screen.bottom - screen.top;
}

int MScrollAbleListWin::OnPenDown(POINT point, IUINotify* notify)
{
    if (!PtInRect(&GetScreenRect(), point))
    {
        SetVisible(false);
        MUIBridge::GetInstance().SendCommand(ShellCommand::kClearPenFlag, 0);
        return 1;
    }
    m_tracker.PenDown(point.x, point.y);
    return MButtonBarWin::OnPenDown(point, notify);
}

int MScrollAbleListWin::OnPenMove(POINT point, IUINotify* notify)
{
    if (!PtInRect(&GetScreenRect(), point))
    {
        m_tracker.Reset();
        return 0;
    }
    // Empty after the pen has left the list, so coming back inside does not resume the drag before
    // the next pen down.
    if (m_tracker.IsEmpty())
        return 1;
    MButtonBarWin::OnPenMove(point, notify);
    if (RowsTallerThanList())
        m_tracker.AddPoint(point.x, point.y);
    if (m_tracker.GetDragDirection() != MPenTracker::kNotFixed)
    {
        ReleaseAllPressed();
        int dx = 0;
        int dy = 0;
        m_tracker.GetLastStep(dx, dy);
        // The content follows the pen: a step of 12 up (dy = -12) takes offset 40 to 52.
        ScrollToY(GetContentOffset().y - dy);
        Invalidate(true);
    }
    return 1;
}

int MScrollAbleListWin::OnPenUp(POINT point, IUINotify* notify)
{
    if (!PtInRect(&GetScreenRect(), point))
    {
        m_tracker.Reset();
        SetVisible(false);
        return 1;
    }
    if (m_tracker.GetDragDirection() != MPenTracker::kNotFixed)
    {
        // Computed before the Reset below empties the tracker.
        m_tracker.ComputeFling(m_fling);
        MAppTimerTable::GetInstance().SetTimer(AppTimer::kListFling, kFlingInterval, 0);
    }
    m_tracker.Reset();
    return MButtonBarWin::OnPenUp(point, notify);
}

int MScrollAbleListWin::OnTimer(INT_PTR id, UINT, INT_PTR)
{
    if (id != AppTimer::kListFling || m_fling.IsStopped())
        return 0;
    if (!ScrollToY(GetContentOffset().y + static_cast<int>(m_fling.GetVelocityY())))
        m_fling.Stop();
    m_fling.Step();
    Invalidate(true);
    return 1;
}

LRESULT MScrollAbleListWin::OnCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    if (command != IDisplayZone::kKeyDown || !IsVisible())
        return -1;
    const UINT key = ArgumentOf<IDisplayZone::kKeyDown>(argument);
    if (key == kVkReturn)
    {
        if (MBarBtn* row = GetButton(GetSelectedIndex()))
        {
            OnButtonClicked(row);
            row->Activate();
        }
    }
    else if (key == kVkUp || key == kVkDown)
        MoveSelection(key == kVkUp);
    return 0;
}

void MScrollAbleListWin::MoveSelection(bool up)
{
    const int count = GetButtonCount();
    if (count == 0)
        return;
    const int from = GetSelectedIndex();
    // Without a selection the start lies just outside the rows, so with 5 rows up gives (5 + 4) %
    // 5 = 4 and down gives 0.
    int index = from < 0 ? (up ? count : -1) : from;
    // Disabled rows are passed over; the limit of count steps ends the search when no row is
    // enabled.
    for (int step = 0; step < count; ++step)
    {
        index = up ? (index + count - 1) % count : (index + 1) % count;
        if (GetButton(index)->IsEnabled())
            break;
    }
    // An index on the far side of the start means the search wrapped: going up from 0 to 4 jumps
    // to the end before EnsureVisible makes its adjustment.
    if (up && index > from)
        ScrollToY(GetClientRect().bottom);
    else if (!up && index < from)
        ScrollToY(0);
    ClearSelection();
    SetSelected(index, true);
    EnsureVisible(index, up);
    Invalidate(true);
}
