/*
 * Shows the reduced page from cached tiles, scrolled to the vertical position of the page's zoom
 * frame. PaintPage places the tiles and falls back to the base painter if the cache fails;
 * PaintTile renders one tile.
 */
#include "render/view/MPartZoomViewEngine.h"

#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "base/thread/MLock.h"
#include "render/gfx/MDrawContext.h"
#include "render/view/MPageTileCache.h"
#include "render/view/MPartViewEngine.h"

void MPartZoomViewEngine::PaintPage(MDrawContext* surface, MQZPage* page)
{
    if (!page)
        return;
    MLockGuard guard(page->GetLock());
    MPageTileCache& cache = MPageTileCache::GetInstance();
    MTilePass pass = StartTilePass(surface, page);
    // Must come before frameY is read, or the tiles could be placed for a frame outside the page.
    ClampFrame(*page);
    const RECT view = page->GetViewRect();
    const int top = ToOverview(page->GetZoom().frameY);
    pass.area = RECT{0, top, view.right - view.left, top + view.bottom - view.top};
    // With top 120 and view.top 40 the origin is -80, putting overview row 120 on surface row 40.
    pass.origin = POINT{view.left, view.top - top};
    FillPageBackground(surface, *page, view);
    if (!cache.Paint(pass))
        MZoomViewEngine::PaintPage(surface, page);
}

void MPartZoomViewEngine::ResetTileCache()
{
    MPageTileCache::GetInstance().InvalidateAll();
}

void MPartZoomViewEngine::PaintTile(MDrawContext* tile, MQZPage* page, const RECT& tileRect)
{
    MPartViewEngine::ForgetSelections(*tile);
    tile->SetViewportOrigin(0, 0);
    FillPageBackground(tile, *page, tile->GetBounds());
    SetOverviewZoom(tile, *page);
    tile->SetViewportOrigin(-tileRect.left, -tileRect.top);
    RECT shown;
    tile->UnscaleRect(shown, tileRect);
    MRegionPaintInfo info = MakePaintInfo(*page, shown);
    PaintInDocumentOrder(tile, *page, info, nullptr, false);
    // The surface stays with the tile, so zoom, font and origin are put back.
    tile->SetZoom(100, 100);
    tile->ClearFont();
    tile->SetViewportOrigin(0, 0);
}
