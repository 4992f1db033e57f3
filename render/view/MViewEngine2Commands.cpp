/*
 * Turns keys and commands into a new scroll position and focus index for the page. OnPageKey picks
 * a command for a key and passes it to OnPageCommand, which either pages at once or works out a
 * target x and y for ScrollTo. Focus moves go through MoveFocus, which takes the next control,
 * wraps round, or scrolls two lines. FixFocus then brings a focus that was left behind back into
 * the view; it works on the page's focus index under the page's lock.
 */
#include "render/view/MViewEngine2.h"

#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "base/thread/MLock.h"
#include "contracts/IUINotify.h"
#include "platform/win/WinMessages.h"
#include "render/gfx/MUIApp.h"
#include "render/view/ScrollCommand.h"

namespace
{

constexpr int kKeyFive = '5';
// The steps of a smooth page up or down.
constexpr int kSmoothSteps = 4;

int PageFontHeight()
{
    return MUIApp::GetInstance().GetPageFontHeight();
}

} // namespace

int MViewEngine2::OnPageKey(int virtualKey)
{
    if (!m_page || m_page->HasSideBar())
        return -1;
    UINT command = 0;
    switch (virtualKey)
    {
    case VK_RETURN:
    case kKeyFive:
        ActivateFocus();
        return 1;
    case VK_LEFT:
        // Left steps sideways only while something is hidden on the left: on a wide page x = 1
        // gives kLeftStep, while x = 0 gives kPageUp, as does a page no wider than the view.
        command = m_page->IsWiderThanView() && GetScrollX() >= 1 ? kLeftStep : kPageUp;
        break;
    case VK_UP:
        command = kFocusPrevious;
        break;
    case VK_RIGHT:
        command =
            m_page->IsWiderThanView() && GetScrollX() < m_page->GetMaxScrollX() ? kRightStep : kPageDown;
        break;
    case VK_DOWN:
        command = kFocusNext;
        break;
    default:
        return -1;
    }
    // The command's answer is dropped, so the key counts as handled even when the scroll was
    // clamped.
    OnPageCommand(command, 0);
    Invalidate();
    return 1;
}

LRESULT MViewEngine2::OnPageCommand(UINT command, UINT_PTR argument)
{
    if (!m_page || m_page->IsEmpty())
        return 0;
    // The step is a quarter of the view height less one font line. With a view of 320 and a font
    // of 16 it is 76, and four such steps make 304, the way PageUp goes in one jump.
    const MScrollMetrics metrics = MeasureForScroll(*this, (GetViewHeight() - PageFontHeight()) / 4);
    int x = GetScrollX();
    int y = GetScrollY();
    switch (command)
    {
    case kFocusNext:
    case kFocusPrevious:
        MoveFocus(command == kFocusNext);
        // MoveFocus may have scrolled already. Without reading the position again, ScrollTo below
        // would put the old one back.
        x = GetScrollX();
        y = GetScrollY();
        break;
    case kPageUp:
        // Paging returns here with its own answer and skips StopAnimating and ScrollTo below.
        return MUIApp::GetInstance().GetSmoothScrolling() ? SmoothPageUp(metrics.lineStep) : PageUp();
    case kPageDown:
        return MUIApp::GetInstance().GetSmoothScrolling() ? SmoothPageDown(metrics.lineStep) : PageDown();
    case kTopOrEnd:
        return ScrollToTopOrEnd(*this);
    default:
        MoveByScrollCommand(command, argument, metrics, x, y);
        break;
    }
    m_page->StopAnimating();
    return ScrollTo(x, y) ? 1 : 0;
}

bool MViewEngine2::ScrollTo(int x, int y)
{
    const bool xSet = SetScrollX(x);
    const bool ySet = SetScrollY(y);
    return xSet && ySet;
}

LRESULT MViewEngine2::PageUp()
{
    // One font line of the old view stays visible for the reader. At y = 100 with a view of 320
    // and a font of 16 the target is -204; SetScrollY clamps it and answers false, and the focus
    // goes to the first region.
    if (!SetScrollY(GetScrollY() - GetViewHeight() + PageFontHeight()))
        m_page->SetFocusIndex(0);
    return 1;
}

LRESULT MViewEngine2::PageDown()
{
    if (!SetScrollY(GetScrollY() - PageFontHeight() + GetViewHeight()))
    {
        // The page's end was reached. The focus jumps to the last control unless the focused
        // region ends at or above the new scroll position; that case is left to FixFocus below.
        const MRegion* focused = m_page->GetFocusRegion();
        if (!focused || focused->GetBottom() > GetScrollY())
            m_page->FocusLast();
    }
    FixFocus(m_page, 1);
    return 0;
}

LRESULT MViewEngine2::SmoothPageUp(int step)
{
    int y = GetScrollY();
    for (int i = 0; i < kSmoothSteps; ++i)
    {
        y -= step;
        SetScrollY(y);
        RepaintNow();
        // The local y runs on below 0 although the page clamps its own. From y = 100 with a step
        // of 76 it goes 24, then -52, which ends the loop with the focus on the first region.
        if (y < 0)
        {
            m_page->SetFocusIndex(0);
            return 0;
        }
    }
    FixFocus(m_page, 1);
    return 0;
}

LRESULT MViewEngine2::SmoothPageDown(int step)
{
    int y = GetScrollY();
    const int height = GetPageHeight();
    for (int i = 0; i < kSmoothSteps; ++i)
    {
        y += step;
        // A step past the page's height is dropped before it scrolls, so the last repainted
        // position stays.
        if (y > height)
            break;
        SetScrollY(y);
        RepaintNow();
    }
    return 0;
}

void MViewEngine2::ActivateFocus()
{
    MControl* control = m_page ? m_page->GetFocusControl() : nullptr;
    if (!control)
        return;
    control->Activate(m_notify);
    m_notify->Redraw(0, -1, 1);
}

void MViewEngine2::ScrollDownLines()
{
    SetScrollY(GetScrollY() + 2 * PageFontHeight());
}

void MViewEngine2::ScrollUpLines()
{
    SetScrollY(GetScrollY() - 2 * PageFontHeight());
}

void MViewEngine2::MoveFocus(bool forward)
{
    if (!m_page || m_page->IsEmpty())
        return;
    const int n = m_page->NextFocusIndex(forward ? 1 : 0);
    // Wrapping is tried only when no further control exists. Away from the page's edge WrapFocus
    // answers false and the key scrolls two lines instead.
    if (n < 0 && m_page->AllowsFocusWrap() && WrapFocus(forward))
        return;
    const int taken = n < 0 ? -1 : TakeIfShown(n, forward);
    if (taken >= 0)
        m_page->SetFocusIndex(taken);
    else if (forward)
        ScrollDownLines();
    else
        ScrollUpLines();
}

int MViewEngine2::TakeIfShown(int n, bool forward)
{
    const MRegion* region = m_page->GetRegion(n);
    const int y = GetScrollY();
    const int bottom = y + GetViewHeight();
    const int enough = 2 * MUIApp::GetInstance().GetNormalFontHeight();
    // With a font height of 16, enough is 32. In a view from 0 to 320 a region starting at 280 and
    // ending at 400 shows 40 and is taken; one starting at 300 shows 20 and gives -1, so MoveFocus
    // scrolls. A region wholly below the view gives a negative difference and is refused too.
    if (forward && region->GetBottom() > bottom)
        return bottom - region->GetY() > enough ? n : -1;
    if (!forward && region->GetY() < y)
        return region->GetBottom() - y > enough ? n : -1;
    return n;
}

bool MViewEngine2::WrapFocus(bool forward)
{
    const int y = GetScrollY();
    if (forward && y >= m_page->GetMaxScrollY())
    {
        // The search starts one before the first region, and going backward one past the last, so
        // that the end regions are candidates themselves. The scroll jumps even when no control is
        // found.
        const int first = m_page->NextFocusIndexFrom(1, -1);
        if (first >= 0)
            m_page->SetFocusIndex(first);
        SetScrollY(0);
        return true;
    }
    if (!forward && y < 1)
    {
        const int last = m_page->NextFocusIndexFrom(0, m_page->GetRegionCount());
        if (last >= 0)
            m_page->SetFocusIndex(last);
        SetScrollY(m_page->GetMaxScrollY());
        return true;
    }
    return false;
}

void MViewEngine2::FixFocus(MQZPage* page, int keyMode)
{
    // The popup closes outside the page lock: closing an edit box sends its command to the window.
    if (MControl* left = KeepFocusInView(*page, keyMode))
        left->ClosePopup();
}

MControl* MViewEngine2::KeepFocusInView(MQZPage& page, int keyMode)
{
    MLockGuard guard(page.GetLock());
    const int count = page.GetRegionCount();
    // NOTE: an index past the regions is brought back to the last one, however far past it is.
    if (page.GetFocusIndex() < 0)
        page.SetFocusIndex(0);
    if (page.GetFocusIndex() > count - 1)
        page.SetFocusIndex(count > 0 ? count - 1 : 0);
    if (page.IsEmpty())
        return nullptr;
    MControl* before = page.GetFocusControl();
    const MRegion* focused = page.GetFocusRegion();
    // The focused region is dereferenced only when it has a control; without one the search always
    // runs.
    if (before && (keyMode ? page.IsFocusableInView(*focused, 1) : page.IsRegionVisible(*focused, true)))
        return nullptr;
    SearchFocusInView(page);
    // Controls are compared, not indexes: a move to another region of the same control does not
    // count as losing the focus.
    return before && page.GetFocusControl() != before ? before : nullptr;
}

void MViewEngine2::SearchFocusInView(MQZPage& page)
{
    const int start = page.GetFocusIndex();
    const MRegion* focused = page.GetRegion(start);
    const int y = page.GetScrollY();
    const int viewHeight = page.GetViewHeight();
    // The search runs one way only. With the scroll at 500, a focused region at 900 searches back
    // towards the start and one at 200 searches onward; index 0 can only go onward.
    const int step = start != 0 && focused && focused->GetY() >= y ? -1 : 1;
    bool foundVisible = false;
    for (int i = start; i >= 0 && i < page.GetRegionCount(); i += step)
    {
        const MRegion& region = *page.GetRegion(i);
        if (!region.GetActiveControl())
            continue;
        if (page.IsFocusableInView(region, 1))
        {
            page.SetFocusIndex(i);
            return;
        }
        if (page.IsRegionVisible(region, true))
        {
            // The first control merely in view takes the focus; when it is taller than a quarter of the view
            // the search ends there.
            if (foundVisible)
                continue;
            foundVisible = true;
            page.SetFocusIndex(i);
            if (region.GetHeight() > viewHeight / 4)
                return;
            continue;
        }
        // Once a control lies wholly beyond the far edge of the view, the search stops and keeps
        // the focus found so far, or the old one.
        const bool passed = step < 0 ? region.GetBottom() < y : region.GetY() > y + viewHeight;
        if (passed)
            return;
    }
}
