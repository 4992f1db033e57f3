/*
 * Holds the painting and state helpers that the concrete view engines share. Bind takes the
 * window's sink and its current page, which the stroke and animation helpers then use. PaintPass
 * frames a full paint: lock, page background, viewport, background regions, then a callback that
 * paints the regions and says whether one of them animates, which arms the page timer. Tiled
 * engines instead fill an MTilePass whose render callback comes back to PaintTile. One
 * MRegionPaintInfo travels through a whole pass, and its selection offsets are rewritten before
 * each region.
 */
#include "render/view/IViewEngine.h"

#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MSelectionRange.h"

#include "base/thread/MAppTimerTable.h"
#include "base/thread/MLock.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/view/MFlingScroller.h"
#include "render/view/MPenTracker.h"
#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr UINT kAnimationInterval = 100;
constexpr int kMaximumDragMultiplier = 5;

} // namespace

void IViewEngine::Bind(IUINotify* notify)
{
    m_notify = notify;
    // The page is noted once here, so the engine has to be bound again when the sink moves to
    // another page.
    m_page = notify ? notify->GetPage() : nullptr;
}

void IViewEngine::GetVisibleRect(RECT& out, MQZPage* page)
{
    const int x = page->GetScrollX();
    const int y = page->GetScrollY();
    out = RECT{x, y, x + page->GetViewWidth(), y + page->GetViewHeight()};
}

void IViewEngine::ResetTileCache() {}

int IViewEngine::OnPageTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    return 0;
}

int IViewEngine::GetViewHeight()
{
    // The page is asked of the sink anew rather than taken from m_page, so the size follows the
    // sink's current page even if that changed after Bind.
    MQZPage* page = m_notify ? m_notify->GetPage() : nullptr;
    return page ? page->GetViewHeight() : 0;
}

int IViewEngine::GetViewWidth()
{
    MQZPage* page = m_notify ? m_notify->GetPage() : nullptr;
    return page ? page->GetViewWidth() : 0;
}

void IViewEngine::PaintPage(MDrawContext* surface, MQZPage* page)
{
    if (!page)
        return;
    PaintPass(surface, *page,
              [&](MRegionPaintInfo& info)
              {
                  const MSelectionRange& selection = page->GetSelection();
                  // A negative start index means that nothing is selected, which
                  // SetSelectionOffsets expects as null.
                  const MSelectionRange* selected = selection.startIndex >= 0 ? &selection : nullptr;
                  bool animating = false;
                  const int count = page->GetRegionCount();
                  for (int i = 0; i < count; ++i)
                  {
                      SetSelectionOffsets(info, selected, i);
                      // The |= does not short-circuit: the regions after the first animating one
                      // are still painted and stepped.
                      animating |= PaintRegion(surface, *page->GetRegion(i), info);
                  }
                  return animating;
              });
}

void IViewEngine::PaintPass(MDrawContext* surface, MQZPage& page,
                            const std::function<bool(MRegionPaintInfo& info)>& paintRegions)
{
    // The guard lives to the end of the function, so the paintRegions callback also runs under the
    // page's lock.
    MLockGuard guard(page.GetLock());
    const RECT view = page.GetViewRect();
    FillPageBackground(surface, page, view);
    if (page.GetRegionCount() == 0)
        return;
    RECT visible;
    GetVisibleRect(visible, &page);
    MRegionPaintInfo info = MakePaintInfo(page, visible);
    // Moves page coordinates onto the view. With the view's top at 40 and the page scrolled to
    // 300, the vertical origin is -260, and a region at page y 300 lands at 40.
    surface->SetViewportOrigin(-visible.left, view.top - visible.top);
    // The animation state is dropped before the regions paint, so that it comes back below only if
    // a region of this very pass asks for it.
    page.StopAnimating();
    PaintBackgrounds(surface, page, info);
    const bool animating = paintRegions(info);
    // The origin goes back to 0 before returning, as later painting on the same surface would
    // otherwise be shifted by the scroll.
    surface->SetViewportOrigin(0, 0);
    if (!animating)
        return;
    page.SetAnimating(true);
    ArmAnimationTimer();
}

MTilePass IViewEngine::StartTilePass(MDrawContext* surface, MQZPage* page)
{
    // The tiles have to fit the engine's rectangle before the pass runs, since the pass takes its
    // tile size from the cache.
    MPageTileCache::GetInstance().EnsureForRect(GetOuterRect());
    MTilePass pass;
    pass.surface = surface;
    pass.clip = page->GetViewRect();
    pass.page = page;
    pass.engine = this;
    // The callback holds plain pointers to the engine and the page, so the pass must not outlive
    // either of them.
    pass.render = [this, page](MDrawContext& tile, const RECT& tileRect)
    { PaintTile(&tile, page, tileRect); };
    return pass;
}

void IViewEngine::ArmAnimationTimer()
{
    MAppTimerTable::GetInstance().PostTimer(AppTimer::kPageAnimation, kAnimationInterval,
                                            GetTimerParameter());
}

void IViewEngine::FillPageBackground(MDrawContext* surface, MQZPage& page, const RECT& rect)
{
    MSkin* skin = MSkin::GetCurrent();
    MBrush* brush = page.GetBrush();
    // The || binds tighter than the ?:, so the skin's brush is taken when either condition holds,
    // and the page's brush is used only when it is not null.
    surface->FillRect(rect, !brush || skin->UsesOwnPageBackground() ? skin->GetPageBrush() : brush);
}

MRegionPaintInfo IViewEngine::MakePaintInfo(MQZPage& page, const RECT& visible)
{
    MRegionPaintInfo info;
    info.clipLeft = visible.left;
    info.clipTop = visible.top;
    info.clipRight = visible.right;
    info.clipBottom = visible.bottom;
    info.focusedControl = page.GetFocusControl();
    const CString& find = MUIApp::GetInstance().GetFindText();
    info.searchText = find.IsEmpty() ? nullptr : &find;
    return info;
}

void IViewEngine::SetSelectionOffsets(MRegionPaintInfo& info, const MSelectionRange* selection, int index)
{
    // A start of -1 marks nothing; an end of -1 beside a valid start means up to the region's end.
    // A selection from region 2, offset 5, to region 4, offset 3, gives (5, -1) for region 2, (0,
    // -1) for region 3 and (0, 3) for region 4.
    info.selectionStart = info.selectionEnd = -1;
    if (!selection || index < selection->startIndex || index > selection->endIndex)
        return;
    info.selectionStart = index == selection->startIndex ? selection->startOffset : 0;
    info.selectionEnd = index == selection->endIndex ? selection->endOffset : -1;
}

void IViewEngine::PaintBackgrounds(MDrawContext* surface, MQZPage& page, MRegionPaintInfo& info)
{
    SetSelectionOffsets(info, nullptr, 0);
    // Going from last to first leaves background 0 on top where backgrounds overlap;
    // PaintInDocumentOrder goes the other way, so the two orders are not interchangeable.
    for (int i = page.GetBackgroundCount() - 1; i >= 0; --i)
        page.GetBackground(i)->PaintIfVisible(surface, info);
}

bool IViewEngine::PaintRegion(MDrawContext* surface, MRegion& region, MRegionPaintInfo& info)
{
    // The && asks for an animation step only after the region was painted, so one outside the
    // visible rectangle is neither stepped nor keeps the page animating.
    return region.PaintIfVisible(surface, info) && region.AnimateStep(0, 0) != 0;
}

bool IViewEngine::PaintInDocumentOrder(MDrawContext* surface, MQZPage& page, MRegionPaintInfo& info,
                                       const MSelectionRange* selected, bool askAnimation)
{
    SetSelectionOffsets(info, nullptr, 0);
    for (int i = 0; i < page.GetBackgroundCount(); ++i)
        page.GetBackground(i)->PaintIfVisible(surface, info);
    bool animating = false;
    for (int i = 0; i < page.GetRegionCount(); ++i)
    {
        SetSelectionOffsets(info, selected, i);
        MRegion& region = *page.GetRegion(i);
        if (askAnimation)
            animating |= PaintRegion(surface, region, info);
        else
            region.PaintIfVisible(surface, info);
    }
    return animating;
}

void IViewEngine::Invalidate()
{
    if (m_notify)
        m_notify->Redraw(0, -1, 0);
}

bool IViewEngine::MayAnimate(const MFlingScroller& fling) const
{
    // Both pointers are tested first, because the later conditions read through them.
    return m_page && m_notify && m_page->IsAnimating() && fling.IsStopped() && !m_page->HasSideBar() &&
           !MUIApp::GetInstance().IsSliding() && !m_notify->HasPending();
}

MControl* IViewEngine::BeginStroke(MPenTracker& tracker, POINT point)
{
    // The page is used without a test, so a stroke may begin only while the engine is bound to a
    // page.
    MSelectionRange& selection = m_page->GetSelection();
    // NOTE: the old selection goes before the stroke's start is noted in it, as resetting it clears its drag
    // points too.
    if (selection.IsValid())
    {
        selection.Reset();
        RepaintNow();
    }
    tracker.PenDown(point.x, point.y);
    selection.dragStart = point;
    selection.dragScrollX = m_page->GetScrollX();
    selection.dragScrollY = m_page->GetScrollY();
    MControl* focused = m_page->GetFocusControl();
    if (focused && focused->GetKind() == MControl::kTextInput)
    {
        focused->ClosePopup();
        RepaintNow();
    }
    return focused;
}

void IViewEngine::RepaintNow()
{
    if (m_notify)
        m_notify->Redraw(1, -1, 0);
}

int IViewEngine::TakeDragMultiplier()
{
    MUIApp& app = MUIApp::GetInstance();
    const int multiplier = app.GetDragMultiplier();
    // A stored 3 is returned and left as it is, while 0 or 7 is overwritten with 1, so that the
    // next read finds a value in range.
    if (multiplier >= 1 && multiplier <= kMaximumDragMultiplier)
        return multiplier;
    app.SetDragMultiplier(1);
    return 1;
}
