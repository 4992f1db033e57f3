/*
 * Paints a page at full size from cached tiles, so page coordinates serve directly as tile pixels.
 * PaintTiled chooses between the tiles and PaintDirect; on the tile path it copies the tiles,
 * repaints the focused lines over them and then asks the regions in view whether they animate. The
 * static helpers hold the steps that do not depend on the zoom.
 */
#include "render/view/MPartViewEngine.h"

#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/page/MSelectionRange.h"

#include "base/thread/MLock.h"
#include "platform/gdi/Rects.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/view/MPageTileCache.h"

#include <algorithm>

namespace
{

// Visits the regions that may lie in the rectangle in the normal painter's order: on a page with tables from
// the first to the last (the full painter), otherwise the band from the last to the first.
template <class Visit> void VisitInPainterOrder(MQZPage& page, const RECT& rect, Visit visit)
{
    // These values make both loops empty unless the search finds something. The search takes only
    // a vertical band, so a visitor can be handed regions that lie left or right of the rectangle
    // and must test for that itself where it matters.
    int first = 0;
    int last = -1;
    page.FindRegionsInBand(rect.top, rect.bottom - rect.top, first, last);
    if (page.HasTables())
        for (int i = first; i <= last; ++i)
            visit(*page.GetRegion(i));
    else
        for (int i = last; i >= first; --i)
            visit(*page.GetRegion(i));
}

} // namespace

void MPartViewEngine::PaintPage(MDrawContext* surface, MQZPage* page)
{
    if (!page)
        return;
    PaintTiled(surface, page);
    // Runs after PaintTiled has returned and its lock guard has been released, and draws over
    // whatever that call painted.
    page->Paint(surface, m_notify);
}

void MPartViewEngine::ResetTileCache()
{
    MPageTileCache::GetInstance().InvalidateAll();
}

void MPartViewEngine::PaintTiled(MDrawContext* surface, MQZPage* page)
{
    MLockGuard guard(page->GetLock());
    if (!TilesServe(*page))
    {
        PaintDirect(surface, page);
        return;
    }
    MPageTileCache& cache = MPageTileCache::GetInstance();
    MTilePass pass = StartTilePass(surface, page);
    RECT visible;
    GetVisibleRect(visible, page);
    pass.area = visible;
    // With visible.top 500 and clip.top 40 the vertical origin is -460, so page row 500 lands on
    // surface row 40; visible.left lands on column 0.
    pass.origin = POINT{-visible.left, pass.clip.top - visible.top};
    pass.byColumn = LooksUpByColumn(*page, visible);
    // The flag is cleared before the paint and set again at the end only if a region in view
    // animates, so it describes this paint and not an earlier one.
    page->StopAnimating();
    // NOTE: when the tiles cannot serve (no tile, or one without a surface) the page is painted directly,
    // rather than the frame left half painted.
    if (!cache.Paint(pass))
    {
        PaintDirect(surface, page);
        return;
    }
    PaintForeground(surface, page);
    const bool byColumn = page->IsWiderThanView();
    if (!AskAnimation(*page, visible, [&](const RECT& rect) { cache.InvalidateRect(rect, byColumn); }))
        return;
    page->SetAnimating(true);
    ArmAnimationTimer();
}

void MPartViewEngine::PaintTile(MDrawContext* tile, MQZPage* page, const RECT& tileRect)
{
    ForgetSelections(*tile);
    tile->SetViewportOrigin(0, 0);
    FillPageBackground(tile, *page, tile->GetBounds());
    tile->SetViewportOrigin(-tileRect.left, -tileRect.top);
    MRegionPaintInfo info = MakePaintInfo(*page, tileRect);
    // The focus can move without making a tile stale, so it is kept out of the picture and added
    // by PaintForeground.
    info.focusedControl = nullptr;
    PaintBackgrounds(tile, *page, info);
    PaintRegionsInRect(tile, *page, info);
    tile->SetViewportOrigin(0, 0);
}

void MPartViewEngine::PaintForeground(MDrawContext* surface, MQZPage* page)
{
    RECT visible;
    int first = 0;
    int last = -1;
    // The range found here is not used further; GetFocusArea searches the band itself.
    if (!FindVisibleRegions(page, visible, first, last))
        return;
    RECT area;
    if (!GetFocusArea(*page, visible, kFocusReach, area))
        return;
    const RECT view = page->GetViewRect();
    RECT shown = area;
    OffsetRect(&shown, -visible.left, view.top - visible.top);
    // Set while the origin is still 0, because the rectangle has already been moved to surface
    // coordinates. It also confines the background fill, which would otherwise erase the tiles
    // across the whole view.
    surface->SetClip(&shown);
    FillPageBackground(surface, *page, view);
    surface->SetViewportOrigin(-visible.left, view.top - visible.top);
    // The focused control stays in the paint info here, unlike in PaintTile, so this pass draws
    // the focus.
    MRegionPaintInfo info = MakePaintInfo(*page, area);
    PaintBackgrounds(surface, *page, info);
    PaintRegionsInRect(surface, *page, info);
    surface->SetViewportOrigin(0, 0);
    surface->SetClip(nullptr);
}

bool MPartViewEngine::GetFocusArea(MQZPage& page, const RECT& visible, int reach, RECT& out)
{
    const MControl* focused = page.GetFocusControl();
    if (!focused)
        return false;
    int first = 0;
    int last = -1;
    page.FindRegionsInBand(visible.top, visible.bottom - visible.top, first, last);
    // Across the whole view: a wrapped link's later lines start left of its bounds.
    out = RECT{visible.left, visible.bottom, visible.right, visible.top};
    // The area starts upside down, so the first match replaces both edges. In a view from 100 to
    // 400, a region from 150 to 170 with a reach of 4 gives 146 to 174. Without a match the top
    // stays below the bottom and the intersection at the end reports false.
    for (int i = first; i <= last; ++i)
    {
        const MRegion& region = *page.GetRegion(i);
        if (region.GetActiveControl() != focused || region.IsHidden() || !region.IntersectsRect(visible))
            continue;
        out.top = std::min(out.top, static_cast<LONG>(region.GetY() - reach));
        out.bottom = std::max(out.bottom, static_cast<LONG>(region.GetBottom() + reach));
    }
    return IntersectRect(&out, &out, &visible) != FALSE;
}

void MPartViewEngine::PaintRegionsInRect(MDrawContext* surface, MQZPage& page, MRegionPaintInfo& info)
{
    const RECT clip = {info.clipLeft, info.clipTop, info.clipRight, info.clipBottom};
    SetSelectionOffsets(info, nullptr, 0);
    VisitInPainterOrder(page, clip, [&](MRegion& region) { region.PaintIfVisible(surface, info); });
}

bool MPartViewEngine::AskAnimation(MQZPage& page, const RECT& rect,
                                   const std::function<void(const RECT&)>& animates)
{
    bool animating = false;
    VisitInPainterOrder(page, rect,
                        [&](MRegion& region)
                        {
                            // AnimateStep comes last because it can advance the picture: hidden
                            // regions and those outside the rectangle must not be stepped. The
                            // visit goes on after the first animated region, since the tiles under
                            // each one have to be reported.
                            if (region.IsHidden() || !region.IntersectsRect(rect) ||
                                !region.AnimateStep(0, 0))
                                return;
                            animating = true;
                            animates(region.GetBounds());
                        });
    return animating;
}

bool MPartViewEngine::TilesServe(MQZPage& page)
{
    return MUIApp::GetInstance().GetFindText().IsEmpty() && !page.GetSelection().IsValid() &&
           page.GetRegionCount() > 0;
}

void MPartViewEngine::ForgetSelections(MDrawContext& surface)
{
    surface.SelectPen(nullptr);
    surface.SelectBrush(nullptr);
    surface.ClearFont();
}

void MPartViewEngine::OnRegionAnimated(const RECT& pageRect)
{
    MPageTileCache::GetInstance().InvalidateRect(pageRect, m_page && m_page->IsWiderThanView());
}

void MPartViewEngine::PaintDirect(MDrawContext* surface, MQZPage* page)
{
    // The calls name their base class to bypass virtual dispatch; a plain PaintPage would come
    // back to this engine's override and from there to this method again.
    if (page->HasTables())
        IViewEngine::PaintPage(surface, page);
    else
        MViewEngine2::PaintRegions(surface, page);
}

bool MPartViewEngine::LooksUpByColumn(MQZPage& page, const RECT& visible) const
{
    // The width is 0 until tiles have been built, which would make the division invalid. The right
    // edge is exclusive, hence the - 1: with tiles 240 wide, a view from 240 to 480 lies in column
    // 1 alone (240 / 240 and 479 / 240), while one from 100 to 340 touches columns 0 and 1 and
    // gives false.
    const int width = MPageTileCache::GetInstance().GetTileWidth();
    return page.IsWiderThanView() && width > 0 && visible.left / width == (visible.right - 1) / width;
}
