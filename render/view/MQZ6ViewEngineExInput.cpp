/*
 * Turns pen strokes, keys and scroll commands into focus changes, activations, scrolling and
 * flings. Pen events are offered to the zones first; what they leave runs from OnPagePenDown
 * through OnPagePenMove to OnPagePenUp, sharing the tracker's samples and the drag start in the
 * page's selection. An empty tracker means that no stroke is under way, and moves and lifts are
 * then swallowed. Lifting the pen hands the stroke's speed to the fling and starts its timer, and
 * a key or a new stroke stops it. Taps and the Enter key meet in Activate, while the arrow keys
 * work on the cursor in the page's zoom record.
 */
#include "base/thread/MAppTimerTable.h"
#include "render/view/MQZ6ViewEngineEx.h"

#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/page/MSelectionRange.h"

#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "platform/gdi/Rects.h"
#include "platform/win/WinMessages.h"
#include "render/view/ScrollCommand.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace
{

// Virtual key codes of the digits equal their character codes, so the character serves as the key.
constexpr int kKeyFive = '5';
// A stroke within this many view pixels either way and under kTapTime is a tap.
constexpr int kTapReach = 30;
constexpr int kTapTime = 1000;
// A sideways stroke this long (page pixels) within kTapTime goes back or forward.
constexpr int kSwipeDistance = 40;
// What a stroke's speed is worth to the fling.
constexpr float kFlingShare = 0.8f;
// The arrow keys' step and the search rectangle beyond it: 32 x 22 pixels up or down, 42 x 12 sideways.
constexpr int kCursorStep = 5;
constexpr int kSearchHalfWidth = 16;
constexpr int kSearchDepth = 22;
constexpr int kSearchHalfHeight = 6;
constexpr int kSearchReach = 42;
// How far inside the view the cursor stays.
constexpr int kCursorMargin = 20;
constexpr int kLineStep = 60;

// The rectangle searched for a control from (x, y) in the direction of (dx, dy).
RECT SearchRect(int x, int y, int dx, int dy)
{
    // The vertical direction is tested first and wins if both are given. Down from (100, 55)
    // searches {84, 55, 116, 77}.
    if (dy > 0)
        return RECT{x - kSearchHalfWidth, y, x + kSearchHalfWidth, y + kSearchDepth};
    if (dy < 0)
        return RECT{x - kSearchHalfWidth, y - kSearchDepth, x + kSearchHalfWidth, y};
    if (dx > 0)
        return RECT{x, y - kSearchHalfHeight, x + kSearchReach, y + kSearchHalfHeight};
    return RECT{x - kSearchReach, y - kSearchHalfHeight, x, y + kSearchHalfHeight};
}

POINT Centre(const RECT& rect)
{
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

} // namespace

int MQZ6ViewEngineEx::OfferStroke(POINT point, int (IDisplayZone::*handler)(POINT point, IUINotify* notify))
{
    // The engine's own zones are asked before the page, and the page is not asked once one of them
    // has taken the stroke.
    return (this->*handler)(point, m_notify) || (m_page && (m_page->*handler)(point, m_notify)) ? 1 : 0;
}

int MQZ6ViewEngineEx::OnPagePenDown(POINT point, int flag)
{
    if (OfferStroke(point, &IDisplayZone::OnPenDown))
        return 1;
    // Stopped before the checks below, so a pen down halts a running fling even on a path that
    // starts no stroke.
    m_fling.Stop();
    if (!m_page || flag)
        return 0;
    const MControl* focused = BeginStroke(m_tracker, point);
    POINT pagePoint;
    m_page->ScreenToPage(pagePoint, point);
    const int index = m_page->FindControlRegionAt(pagePoint);
    if (index < 0)
    {
        // The stroke has already begun, so it can still scroll the page although it started on no
        // control.
        m_page->CloseFocusPopup();
        return 0;
    }
    // While the focused control's flag is set the focus stays put here; OnPagePenUp moves it if
    // the stroke proves to be a tap on another control.
    if (index != m_page->GetFocusIndex() && !(focused && focused->GetFlag()))
    {
        m_page->SetFocusIndex(index);
        Invalidate();
    }
    return 0;
}

int MQZ6ViewEngineEx::OnPagePenMove(POINT point)
{
    if (OfferStroke(point, &IDisplayZone::OnPenMove) || !m_page || m_tracker.IsEmpty())
        return 1;
    m_tracker.AddPoint(point.x, point.y);
    const MSelectionRange& selection = m_page->GetSelection();
    // Measured from the drag start to the pen, so a pen moving left or up gives positive values
    // that scroll towards larger coordinates. At n = 1 and d = 4, 30 view pixels of pen travel
    // count as 40.
    const int dx = ToPage(selection.dragStart.x - point.x);
    const int dy = ToPage(selection.dragStart.y - point.y);
    if (std::abs(dx) >= kSwipeDistance && !IsWiderThanView() && m_tracker.GetLastTime() < kTapTime &&
        std::abs(dx) >= std::abs(dy))
    {
        // A stroke to the right has a negative dx and sends kForward, one to the left sends kBack.
        m_notify->SendCommand(dx < 1 ? WindowCommand::kForward : WindowCommand::kBack, 0);
        // Emptying the tracker makes the rest of this stroke's moves and its lift return early, so
        // one swipe sends one command and starts no fling.
        m_tracker.Reset();
        return 1;
    }
    const int direction = m_tracker.GetDragDirection();
    if (direction == MPenTracker::kNotFixed)
        return 1;
    if (direction == MPenTracker::kVertical || direction == MPenTracker::kFree)
    {
        // The target is worked out from the drag's starting scroll and the whole distance, not
        // from the last position. With dragScrollY 200, a multiplier of 2 and dy 50 it is 300. In
        // 64 bits the product cannot overflow before the clamp.
        const std::int64_t y = std::int64_t{selection.dragScrollY} + std::int64_t{TakeDragMultiplier()} * dy;
        SetScrollY(static_cast<int>(std::clamp<std::int64_t>(y, 0, m_page->GetMaxScrollY())));
    }
    if ((direction == MPenTracker::kHorizontal || direction == MPenTracker::kFree) && IsWiderThanView())
    {
        const std::int64_t x = std::int64_t{selection.dragScrollX} + dx;
        SetScrollX(static_cast<int>(std::clamp<std::int64_t>(x, 0, m_page->GetMaxScrollX())));
    }
    Invalidate();
    return 1;
}

int MQZ6ViewEngineEx::OnPagePenUp(POINT point)
{
    if (OfferStroke(point, &IDisplayZone::OnPenUp) || !m_page || m_tracker.IsEmpty())
        return 1;
    MSelectionRange& selection = m_page->GetSelection();
    // Copied before the selection's point is overwritten with (-1, -1), because the tap test still
    // needs it.
    const POINT dragStart = selection.dragStart;
    selection.dragStart = POINT{-1, -1};
    // The lift counts as a sample too, so it takes part in both the tap test and the fling's
    // speed.
    m_tracker.AddPoint(point.x, point.y);
    if (m_tracker.IsTap(dragStart, kTapReach, kTapTime))
    {
        MControl* focused = m_page->GetFocusControl();
        if (!focused)
        {
            // A tap with nothing focused ends here without a fling.
            m_tracker.Reset();
            return 1;
        }
        POINT pagePoint;
        m_page->ScreenToPage(pagePoint, point);
        const int index = m_page->FindControlRegionAt(pagePoint);
        const MRegion* region = m_page->GetRegion(index);
        // Only a tap that ends on the focused control activates it.
        if (region && region->GetActiveControl() == focused)
        {
            RepaintNow();
            Activate(*focused, pagePoint);
        }
        else if (region && focused->GetFlag())
        {
            // The pen down left the focus alone because of the focused control's flag; the tap
            // moves it now, without activating the new control.
            m_page->SetFocusIndex(index);
        }
    }
    // ComputeFling reads the samples, so the tracker is reset only afterwards. It also writes the
    // velocities, so the share is applied after it: 20 pixels per step become 16.
    m_tracker.ComputeFling(m_fling);
    m_fling.SetVelocity(m_fling.GetVelocityX() * kFlingShare, m_fling.GetVelocityY() * kFlingShare);
    MAppTimerTable::GetInstance().PostTimer(AppTimer::kFling, kFlingInterval, 0);
    m_tracker.Reset();
    return 1;
}

void MQZ6ViewEngineEx::Activate(MControl& control, POINT pagePoint)
{
    if (control.GetKind() == MControl::kTextInput)
    {
        // NOTE: the input opens its edit box itself (the box's command with the input and its text), so
        // that it knows it is being edited and takes the text typed into the box.
        control.Reopen(1);
        return;
    }
    control.OnTap(pagePoint, m_notify);
    m_notify->Redraw(0, -1, 1);
}

int MQZ6ViewEngineEx::OnPageKey(int virtualKey)
{
    // These two run for any key, including those that are then answered with -1 as not handled.
    m_fling.Stop();
    m_tracker.Reset();
    if (!m_page || (m_page->HasSideBar() && virtualKey != static_cast<int>(VK_F2)))
        return -1;
    switch (virtualKey)
    {
    case VK_RETURN:
        ActivateAtCursor();
        return 1;
    case VK_LEFT:
        MoveCursor(-kCursorStep, 0);
        break;
    case VK_UP:
        MoveCursor(0, -kCursorStep);
        break;
    case VK_RIGHT:
        MoveCursor(kCursorStep, 0);
        break;
    case VK_DOWN:
        MoveCursor(0, kCursorStep);
        break;
    case kKeyFive:
        m_notify->SendCommand(WindowCommand::kSwitchDisplayMode, 0);
        return 1;
    case VK_F2:
        if (!m_page->IsWideForOverview())
            return -1;
        m_page->EnterOverviewIfWide();
        Invalidate();
        return 1;
    default:
        return -1;
    }
    Invalidate();
    return 1;
}

void MQZ6ViewEngineEx::MoveCursor(int dx, int dy)
{
    MPageZoom& zoom = m_page->GetZoom();
    int x = zoom.cursorX + dx;
    int y = zoom.cursorY + dy;
    // The caller ensures a page. The search starts from the point already moved by the step, not
    // from the old cursor position.
    const RECT search = SearchRect(x, y, dx, dy);
    std::vector<int> found;
    m_page->CollectRegionsInRect(found, search, true);
    const MControl* focused = m_page->GetFocusControl();
    int chosen = -1;
    RECT chosenOverlap = {};
    std::int64_t nearest = INT64_MAX;
    for (const int index : found)
    {
        const MRegion& region = *m_page->GetRegion(index);
        // Skipping the focused control lets a repeated key press leave it for the next one.
        if (region.GetActiveControl() == focused)
            continue;
        const RECT bounds = region.GetBounds();
        RECT overlap;
        IntersectRect(&overlap, &bounds, &search);
        const POINT centre = Centre(overlap);
        // Squared distance from the stepped point to the centre of the part inside the search
        // rectangle. From (100, 55), bounds {90, 60, 200, 80} overlap in {90, 60, 116, 77} with
        // centre (103, 68), giving 9 + 169 = 178. On a tie the region found first stays chosen.
        const std::int64_t distance =
            std::int64_t{centre.x - x} * (centre.x - x) + std::int64_t{centre.y - y} * (centre.y - y);
        if (distance < nearest)
        {
            nearest = distance;
            chosen = index;
            chosenOverlap = overlap;
        }
    }
    // NOTE: the first region of the page counts as a control like any other (index 0 is not "none").
    if (chosen >= 0)
    {
        m_page->SetFocusIndex(chosen);
        POINT centre = Centre(chosenOverlap);
        // IntersectRect leaves an all-zero rectangle when nothing overlaps, whose centre is (0,
        // 0); the region's whole bounds then supply the point.
        if (centre.x < 1 || centre.y < 1)
            centre = Centre(m_page->GetRegion(chosen)->GetBounds());
        x = centre.x;
        y = centre.y;
    }
    else
    {
        // With nothing found the cursor also crosses the searched area: 5 + 42 = 47 pixels
        // sideways, or 5 + 22 = 27 up or down.
        x += dx > 0 ? kSearchReach : dx < 0 ? -kSearchReach : 0;
        y += dy > 0 ? kSearchDepth : dy < 0 ? -kSearchDepth : 0;
    }
    RECT visible;
    GetVisibleRect(visible, m_page);
    // With 100 to 500 visible, a y of 490 lies below 480 and scrolls to 490 - 400 + 20 = 110,
    // which leaves the cursor 20 pixels above the new bottom. Targets outside the page are left to
    // the setters' limits.
    if (y < visible.top + kCursorMargin)
        SetScrollY(y - kCursorMargin);
    else if (y > visible.bottom - kCursorMargin)
        SetScrollY(y - (visible.bottom - visible.top) + kCursorMargin);
    if (x < visible.left + kCursorMargin)
        SetScrollX(x - kCursorMargin);
    else if (x > visible.right - kCursorMargin)
        SetScrollX(x - (visible.right - visible.left) + kCursorMargin);
    // The inner max keeps the upper bound from falling below 0 on tiny content, as std::clamp
    // requires ordered bounds.
    zoom.cursorX = std::clamp(x, 0, std::max(0, m_page->GetContentWidth() - 2));
    zoom.cursorY = std::clamp(y, 0, std::max(0, m_page->GetContentHeight() - 2));
}

void MQZ6ViewEngineEx::ActivateAtCursor()
{
    m_fling.Stop();
    m_tracker.Reset();
    if (!m_page)
        return;
    const MPageZoom& zoom = m_page->GetZoom();
    const POINT cursor = {zoom.cursorX, zoom.cursorY};
    const int index = m_page->FindControlRegionAt(cursor);
    MControl* control = index >= 0 ? m_page->GetRegion(index)->GetActiveControl() : nullptr;
    if (!control)
        return;
    // NOTE: the control under the cursor takes the focus first, so that a text input may open its box
    // (only the focused input does) and the focus shows what was activated.
    m_page->SetFocusIndex(index);
    Activate(*control, cursor);
}

MControl* MQZ6ViewEngineEx::GetCursorControl()
{
    if (!m_page)
        return nullptr;
    if (MControl* focused = m_page->GetFocusControl())
        return focused;
    const MPageZoom& zoom = m_page->GetZoom();
    const MRegion* region = m_page->GetRegion(m_page->FindControlRegionAt(POINT{zoom.cursorX, zoom.cursorY}));
    return region ? region->GetActiveControl() : nullptr;
}

LRESULT MQZ6ViewEngineEx::OnPageCommand(UINT command, UINT_PTR argument)
{
    if (!m_page || m_page->IsEmpty())
        return 0;
    // The animating state is dropped before the scroll; the next PaintPage sets it again if
    // regions still animate.
    m_page->StopAnimating();
    return RunScrollCommand(*this, command, argument, kLineStep);
}
