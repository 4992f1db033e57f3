/*
 * Turns pen strokes into taps, scrolling, flings, page swipes or a text selection. A pen down
 * records the stroke's start and moves the focus; moves and lifts pass through OfferStroke, which
 * lets the scroll bars and the page's zones take them first. The drag mode then decides between
 * DragScroll and DragSelect, and the lift between a tap and a fling. The tracker, the page's
 * selection and the remembered focus carry the stroke from one call to the next.
 */
#include "render/view/MViewEngine2.h"

#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/page/MSelectionRange.h"

#include "base/thread/MAppTimerTable.h"
#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "render/gfx/MUIApp.h"

#include <cstdlib>

namespace
{

// A stroke this long or longer is no tap, however little the pen moved.
constexpr int kTapTime = 1000;
constexpr UINT kFlingInterval = 10;

} // namespace

int MViewEngine2::OnPagePenDown(POINT point, int flag)
{
    if (MZoneList::OnPenDown(point, m_notify) || (m_page && m_page->OnPenDown(point, m_notify)))
        return 1;
    // Stops a running fling before the checks below, so that a pen down outside the client
    // rectangle ends it too.
    m_fling.Stop();
    if (!m_page || !ContainsPoint(point) || flag)
        return 0;
    // This must come before SetFocusIndex below: OnTap needs the control that had the focus before
    // this stroke, or the first tap would already activate.
    m_strokeFocus = BeginStroke(m_tracker, point);
    m_strokePage = m_page;
    POINT pagePoint;
    m_page->ScreenToPage(pagePoint, point);
    const int index = m_page->FindControlRegionAt(pagePoint);
    if (index >= 0)
    {
        m_page->SetFocusIndex(index);
        Invalidate();
    }
    else
    {
        m_page->CloseFocusPopup();
    }
    return 0;
}

int MViewEngine2::OfferStroke(POINT point, PenHandler handler)
{
    if ((this->*handler)(point, m_notify))
        return 1;
    if (!m_page || !ContainsPoint(point))
        return 0;
    // An empty tracker means that no stroke began here, so the move or lift is answered as
    // handled.
    return (m_page->*handler)(point, m_notify) || m_tracker.IsEmpty() ? 1 : -1;
}

int MViewEngine2::OnPagePenMove(POINT point)
{
    if (const int taken = OfferStroke(point, &IDisplayZone::OnPenMove); taken >= 0)
        return taken;
    m_tracker.AddPoint(point.x, point.y);
    if (MUIApp::GetInstance().GetDragMode() == 1)
        DragScroll(point);
    else
        DragSelect(point);
    return 1;
}

int MViewEngine2::OnPagePenUp(POINT point)
{
    if (const int taken = OfferStroke(point, &IDisplayZone::OnPenUp); taken >= 0)
        return taken;
    MSelectionRange& selection = m_page->GetSelection();
    // Copied before the reset on the next line, because IsTap still needs the starting point.
    const POINT dragStart = selection.dragStart;
    selection.dragStart = POINT{-1, -1};
    m_tracker.AddPoint(point.x, point.y);
    if (IsTap(dragStart))
    {
        OnTap(point);
    }
    else if (MUIApp::GetInstance().GetDragMode() == 1)
    {
        m_tracker.ComputeFling(m_fling);
        // Only the vertical speed is kept, so a slanted drag flings straight up or down.
        m_fling.SetVelocity(0, m_fling.GetVelocityY());
        MAppTimerTable::GetInstance().PostTimer(AppTimer::kFling, kFlingInterval, 0);
    }
    m_tracker.Reset();
    m_strokeFocus = nullptr;
    m_strokePage = nullptr;
    return 1;
}

void MViewEngine2::DragScroll(POINT point)
{
    MUIApp& app = MUIApp::GetInstance();
    const MSelectionRange& selection = m_page->GetSelection();
    const int dx = selection.dragStart.x - point.x;
    const int dy = selection.dragStart.y - point.y;
    // Counted from the scroll position at the stroke's start, so repeated moves do not add up.
    // From 200, with a multiplier of 2 and the pen 30 pixels higher, y becomes 260.
    const int y = selection.dragScrollY + TakeDragMultiplier() * dy;
    app.SetDragOffsetY(y);
    SetScrollY(y);
    const bool wider = m_page->IsWiderThanView();
    if (wider)
        SetScrollX(selection.dragScrollX + dx);
    // With a view width of 240 the tolerance is 24: dx = 30 with dy = 10 is a swipe, while dx = 30
    // with dy = 40 only scrolls.
    if (!m_page->GetRequest().IsInternal() && !wider && std::abs(dx) > GetTapTolerance() &&
        std::abs(dx) > std::abs(dy))
        Swipe(dx);
    Invalidate();
}

void MViewEngine2::Swipe(int dx)
{
    m_notify->SendCommand(WindowCommand::kPreparePreview, dx >= 1 ? 1 : 0);
    const LRESULT answer =
        m_notify->SendCommand(dx < 1 ? WindowCommand::kNeighbourForward : WindowCommand::kNeighbourBack, 0);
    // Either answer means that no slide starts; the preview command has been sent by then.
    if (answer == -1 || answer == 0)
        return;
    MUIApp& app = MUIApp::GetInstance();
    app.SetSlideArea(GetRect());
    app.StartSlide(dx);
}

void MViewEngine2::DragSelect(POINT point)
{
    MSelectionRange& selection = m_page->GetSelection();
    selection.dragEnd = point;
    const RECT view = m_page->GetViewRect();
    // The scrolling edge reuses the tap tolerance: a view 240 wide gets bands of 24 pixels at its
    // top and bottom, and each move inside one scrolls.
    const int edge = GetTapTolerance();
    if (point.y > view.bottom - edge)
        OnPageCommand(kQuarterDown, 0);
    else if (point.y < view.top + edge)
        OnPageCommand(kQuarterUp, 0);
    if (!selection.HasDragPoints())
        return;
    m_page->ExtendSelection();
    Invalidate();
}

int MViewEngine2::GetTapTolerance()
{
    return MUIApp::GetInstance().GetViewWidth() / 10;
}

bool MViewEngine2::IsTap(POINT dragStart) const
{
    return m_tracker.IsTap(dragStart, GetTapTolerance(), kTapTime);
}

void MViewEngine2::OnTap(POINT point)
{
    POINT pagePoint;
    m_page->ScreenToPage(pagePoint, point);
    const int index = m_page->FindControlRegionAt(pagePoint);
    MRegion* region = m_page->GetRegion(index);
    // A tap beside the controls finds no region and ends here.
    MControl* control = region ? region->GetActiveControl() : nullptr;
    if (!control)
        return;
    // NOTE: the pen down already moved the focus to the control under the pen, so a tap activates only the
    // control that was focused before the stroke began: the first tap on a control focuses it, the second
    // activates it. Any region of that control counts (a wrapped link is several).
    if (control != m_strokeFocus || m_page != m_strokePage)
    {
        m_page->SetFocusIndex(index);
        Invalidate();
        return;
    }
    // Brings the screen up to date before the control acts on the tap.
    RepaintNow();
    control->OnTap(pagePoint, m_notify);
    m_notify->Redraw(0, -1, 1);
}
