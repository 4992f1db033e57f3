/*
 * Shows a page without any reduction: lays it out, paints it, advances its animated regions and
 * flings it vertically. Layout fetches the page that the scroll methods pass their calls to.
 * PaintView goes through PaintPage, which picks the base class's painting or PaintRegions, while
 * the timer leads either to FlingStep or to PaintAnimated. Both of the region loops here take
 * their range from FindShownRegions. FlingStep has to stop the fling whenever it answers 0,
 * because OnPageTimer passes that answer on without any clean-up.
 */
#include "render/view/MViewEngine2.h"

#include "render/page/MQZPage.h"
#include "render/page/MSelectionRange.h"

#include "base/thread/MLock.h"
#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "platform/gdi/Rects.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"

#include <cmath>

namespace
{

// A fling that runs into an end of the page this slowly stops there; a faster one bounces.
constexpr float kStopAtEndSpeed = 10;

} // namespace

void MViewEngine2::Layout(const RECT& available, bool force)
{
    m_page = m_notify ? m_notify->GetPage() : nullptr;
    MZoneView::Layout(available, force);
    if (!m_page)
        return;
    // The view rectangle is compared across the page's layout, and any difference in position or
    // size leads to a Relayout.
    const RECT before = m_page->GetViewRect();
    m_page->Layout(GetClientRect(), force);
    const RECT after = m_page->GetViewRect();
    if (!EqualRect(&before, &after))
        m_page->Relayout();
}

int MViewEngine2::OnPageTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    if (id == AppTimer::kFling)
        return FlingStep();
    if (id != AppTimer::kPageAnimation || !MayAnimate(m_fling))
        return 0;
    RECT window;
    m_notify->GetClientRect(&window);
    const RECT view = m_page->GetViewRect();
    RECT clip;
    IntersectRect(&clip, &window, GetRect());
    // Frames go straight to the screen surface, so the clip is the part common to the window, this
    // engine's rectangle and the page's view.
    IntersectRect(&clip, &clip, &view);
    MDrawContext* screen = MUIApp::GetInstance().GetScreenSurface();
    screen->SetClip(&clip);
    PaintAnimated(screen, m_page);
    // The screen surface is shared, so the clip is lifted again before anything else draws on it.
    screen->SetClip(nullptr);
    return 1;
}

void MViewEngine2::PaintPage(MDrawContext* surface, MQZPage* page)
{
    if (!page)
        return;
    if (page->HasTables())
        IViewEngine::PaintPage(surface, page);
    else
        PaintRegions(surface, page);
    // Runs after either kind of region painting, so what the page draws itself lies over the
    // regions.
    page->Paint(surface, m_notify);
}

int MViewEngine2::GetPageHeight()
{
    return m_page ? m_page->GetContentHeight() : 0;
}

int MViewEngine2::GetPageWidth()
{
    return m_page ? m_page->GetContentWidth() : 0;
}

int MViewEngine2::GetScrollX()
{
    return m_page ? m_page->GetScrollX() : 0;
}

int MViewEngine2::GetScrollY()
{
    return m_page ? m_page->GetScrollY() : 0;
}

bool MViewEngine2::SetScrollX(int x)
{
    // Without a page the answer is false, the same as for a refused scroll.
    return m_page && m_page->SetScrollX(x);
}

bool MViewEngine2::SetScrollY(int y)
{
    return m_page && m_page->SetScrollY(y);
}

void MViewEngine2::PaintView(MDrawContext* surface)
{
    if (m_page)
    {
        FixFocus(m_page, 0);
        PaintPage(surface, m_page);
    }
    MZoneList::Paint(surface, m_notify);
}

void MViewEngine2::PaintRegions(MDrawContext* surface, MQZPage* page)
{
    PaintPass(surface, *page,
              [&](MRegionPaintInfo& info)
              {
                  int first = 0;
                  // The range starts out empty (last below first), so the loop is skipped unless
                  // regions are found.
                  int last = -1;
                  FindShownRegions(*page, info.clipTop, info.clipBottom, first, last);
                  const MSelectionRange& selection = page->GetSelection();
                  const MSelectionRange* selected = selection.IsValid() ? &selection : nullptr;
                  bool animating = false;
                  // Painting from last to first puts a region with a lower index over one with a
                  // higher index where they overlap.
                  for (int i = last; i >= first; --i)
                  {
                      SetSelectionOffsets(info, selected, i);
                      // The |= evaluates PaintRegion on each pass; a short-circuiting || would
                      // stop painting after the first animating region.
                      animating |= PaintRegion(surface, *page->GetRegion(i), info);
                  }
                  return animating;
              });
}

void MViewEngine2::PaintAnimated(MDrawContext* surface, MQZPage* page)
{
    MLockGuard guard(page->GetLock());
    page->StopAnimating();
    RECT visible;
    int first = 0;
    int last = -1;
    // With no region in view the page is left marked as not animating.
    if (!FindVisibleRegions(page, visible, first, last))
        return;
    MRegionPaintInfo info = MakePaintInfo(*page, visible);
    const RECT view = page->GetViewRect();
    for (int i = first; i <= last; ++i)
    {
        MRegion& region = *page->GetRegion(i);
        if (!region.AnimateStep(0, 0))
            continue;
        page->SetAnimating(true);
        // With view.top 40 and visible.top 300, page row 500 is drawn at screen row 240. The
        // origin is reset after each region, so it is set anew for the next.
        surface->SetViewportOrigin(-visible.left, view.top - visible.top);
        const int drew = region.PaintAnimationIfVisible(surface, info);
        surface->SetViewportOrigin(0, 0);
        // Nothing was drawn, so there is nothing to copy, but the page remains marked as
        // animating.
        if (!drew)
            continue;
        const RECT pageRect = region.GetRect();
        RECT shown;
        page->PageRectToScreen(shown, pageRect);
        IntersectRect(&shown, &shown, &view);
        MUIApp::GetInstance().FlushScreen(&shown);
        // The hook gets page coordinates, and it runs after the frame has reached the screen.
        OnRegionAnimated(pageRect);
    }
}

bool MViewEngine2::FindShownRegions(MQZPage& page, int top, int bottom, int& first, int& last)
{
    // The band is passed as its top and height. First above last means that no region was found,
    // and the focus popup is then closed.
    page.FindRegionsInBand(top, bottom - top, first, last);
    if (first <= last)
        return true;
    page.CloseFocusPopup();
    return false;
}

bool MViewEngine2::FindVisibleRegions(MQZPage* page, RECT& visible, int& first, int& last)
{
    GetVisibleRect(visible, page);
    return FindShownRegions(*page, visible.top, visible.bottom, first, last);
}

int MViewEngine2::FlingStep()
{
    // NOTE: whenever the step ends the timer it stops the fling too, so that a fling that stalls (too slow to
    // move a whole pixel) or meets a slide is not left running, which would hold the animations back.
    const bool moving = !m_fling.IsStopped() && MUIApp::GetInstance().GetSlideOffset() == 0 && m_page &&
                        m_notify && m_fling.Step();
    if (!moving)
    {
        m_fling.Stop();
        return 0;
    }
    const int x = GetScrollX();
    const int y = GetScrollY();
    const float velocity = m_fling.GetVelocityY();
    if (!SetScrollY(y + static_cast<int>(velocity)))
    {
        // A speed of exactly 10 still stops; 10.5 bounces.
        if (std::fabs(velocity) <= kStopAtEndSpeed)
            m_fling.Stop();
        else
            m_fling.BounceY();
    }
    // A velocity of 0.8 is cut to 0 and moves nothing, so the fling ends here. The same happens to
    // a bounce begun in this step if the page already stood at its end.
    if (GetScrollX() == x && GetScrollY() == y)
    {
        m_fling.Stop();
        return 0;
    }
    m_notify->Redraw(1, -1, 0);
    return 1;
}
