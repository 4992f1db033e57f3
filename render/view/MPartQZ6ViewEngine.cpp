/*
 * Shows a reduced page by copying cached tiles to the surface, then redraws the focused lines and
 * the cursor, which the tiles leave out. PaintPage holds the page lock for the whole sequence and
 * falls back to the base painter when the tiles cannot be used. Page rectangles go through
 * ToTileRect before they meet the cache, whose pixels are those of the reduced picture.
 */
#include "render/view/MPartQZ6ViewEngine.h"

#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "base/thread/MLock.h"
#include "platform/gdi/Rects.h"
#include "render/gfx/MDrawContext.h"
#include "render/view/MPageTileCache.h"
#include "render/view/MPartViewEngine.h"

void MPartQZ6ViewEngine::PaintPage(MDrawContext* surface, MQZPage* page)
{
    if (!page)
        return;
    MLockGuard guard(page->GetLock());
    if (!MPartViewEngine::TilesServe(*page))
    {
        MQZ6ViewEngineEx::PaintPage(surface, page);
        return;
    }
    MPageTileCache& cache = MPageTileCache::GetInstance();
    MTilePass pass = StartTilePass(surface, page);
    RECT visible;
    GetVisibleRect(visible, page);
    const RECT view = page->GetViewRect();
    const RECT area = ToTileRect(visible);
    // Only the converted left and top are used. The size comes from the view, so rounding in the
    // conversion cannot leave a strip at the right or bottom without tiles.
    pass.area =
        RECT{area.left, area.top, area.left + view.right - view.left, area.top + view.bottom - view.top};
    // With view.top 40 and area.top 300 the origin is -260, so tile pixel 300 lands on surface row
    // 40.
    pass.origin = POINT{view.left - area.left, view.top - area.top};
    pass.byColumn = true;
    pass.zoom = GetTileZoom(*page);
    FillPageBackground(surface, *page, GetClientRect());
    page->StopAnimating();
    if (!cache.Paint(pass))
    {
        MQZ6ViewEngineEx::PaintPage(surface, page);
        return;
    }
    PaintForeground(surface, page, visible);
    if (!MPartViewEngine::AskAnimation(*page, visible, [this](const RECT& rect) { InvalidateTiles(rect); }))
        return;
    page->SetAnimating(true);
    ArmAnimationTimer();
}

void MPartQZ6ViewEngine::ResetTileCache()
{
    MPageTileCache::GetInstance().InvalidateAll();
}

void MPartQZ6ViewEngine::PaintTile(MDrawContext* tile, MQZPage* page, const RECT& tileRect)
{
    MPartViewEngine::ForgetSelections(*tile);
    tile->SetViewportOrigin(0, 0);
    FillPageBackground(tile, *page, tile->GetBounds());
    // Set after the fill, whose rectangle is in unreduced surface pixels, and before UnscaleRect
    // turns the tile's rectangle into page coordinates.
    SetReducedZoom(tile, *page);
    tile->SetViewportOrigin(-tileRect.left, -tileRect.top);
    RECT shown;
    tile->UnscaleRect(shown, tileRect);
    MRegionPaintInfo info = MakePaintInfo(*page, shown);
    // Staleness does not take the focus into account, so a focus mark in a tile would stay there
    // after the focus moved.
    info.focusedControl = nullptr;
    PaintInDocumentOrder(tile, *page, info, nullptr, false);
    tile->SetZoom(100, 100);
    tile->ClearFont();
    tile->SetViewportOrigin(0, 0);
}

void MPartQZ6ViewEngine::PaintForeground(MDrawContext* surface, MQZPage* page, const RECT& visible)
{
    // Focus frames are drawn with pens, whose widths are not reduced.
    RECT area;
    if (MPartViewEngine::GetFocusArea(*page, visible, ToPage(MPartViewEngine::kFocusReach) + 1, area))
    {
        const RECT view = page->GetViewRect();
        const RECT tiles = ToTileRect(visible);
        RECT shown = ToTileRect(area);
        OffsetRect(&shown, view.left - tiles.left, view.top - tiles.top);
        InflateRect(&shown, 1, 1);
        // The fill below covers the whole client area; without this clip it would wipe out the
        // tiles just copied.
        surface->SetClip(&shown);
        FillPageBackground(surface, *page, GetClientRect());
        SetReducedZoom(surface, *page);
        surface->SetViewportOrigin(view.left - tiles.left, view.top - tiles.top);
        MRegionPaintInfo info = MakePaintInfo(*page, area);
        PaintInDocumentOrder(surface, *page, info, nullptr, false);
        surface->SetViewportOrigin(0, 0);
        surface->SetZoom(100, 100);
        surface->ClearFont();
        surface->SetClip(nullptr);
    }
    PaintCursor(surface, *page, visible);
}

void MPartQZ6ViewEngine::OnRegionAnimated(const RECT& pageRect)
{
    InvalidateTiles(pageRect);
}

int MPartQZ6ViewEngine::GetTileZoom(MQZPage& page)
{
    // With n = 1 and d = 3 the zoom is 2 x 100 / 3 = 66, rounded down.
    int n = 0;
    int d = 0;
    return GetReduction(page, n, d) ? (d - n) * 100 / d : 100;
}

RECT MPartQZ6ViewEngine::ToTileRect(const RECT& pageRect)
{
    return RECT{ToView(pageRect.left), ToView(pageRect.top), ToView(pageRect.right), ToView(pageRect.bottom)};
}

void MPartQZ6ViewEngine::InvalidateTiles(const RECT& pageRect)
{
    // The lookup by column must match the one PaintPage asks for, or other tiles would be marked.
    MPageTileCache::GetInstance().InvalidateRect(ToTileRect(pageRect), true);
}
