/*
 * Paints, scrolls and flings a page shown at a reduced size. Scroll positions, the cursor and the
 * visible rectangle are in page pixels, while the page's view size and the fling's velocities are
 * in view pixels, so values pass through the reduction wherever the two meet. Layout fetches the
 * page pointer that the scrolling, painting and timer code then uses. PaintView keeps the scroll
 * in range, paints and records the time taken, and OnPageTimer reads that time to decide whether
 * FlingStep may move the page again. The fling state also decides whether the cursor is drawn.
 */
#include "render/view/MQZ6ViewEngineEx.h"

#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/page/MSelectionRange.h"

#include "base/thread/MLock.h"
#include "base/stream/MRsBuf.h"
#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "platform/gdi/Rects.h"
#include "platform/kernel/Kernel.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/view/ViewScale.h"

#include <algorithm>
#include <cmath>

namespace
{

// A fling that runs into an end of the page this slowly stops there on that axis; a faster one bounces.
constexpr float kStopAtEndSpeed = 10;

} // namespace

MQZ6ViewEngineEx::MQZ6ViewEngineEx(const MRsBuf& cursorImage)
    : m_cursor(CreateImageFromEntry(cursorImage, 100))
{
}

// Defined here because destroying the unique_ptr needs the complete IImageObject, which the header
// only forward declares.
MQZ6ViewEngineEx::~MQZ6ViewEngineEx() = default;

// Both outputs are written even when the answer is false, so callers must test the result before
// they use n and d.
bool MQZ6ViewEngineEx::GetReduction(MQZPage& page, int& n, int& d)
{
    const MPageZoom& zoom = page.GetZoom();
    n = zoom.reduction;
    d = zoom.denominator;
    // NOTE: a reduction is used only below its denominator: d - n divides, and a reduction of d or more
    // would shrink the page to nothing or turn it over.
    return n > 0 && n < d;
}

int MQZ6ViewEngineEx::ToView(int v)
{
    int n = 0;
    int d = 0;
    // With n = 1 and d = 4, a page length of 100 becomes 75 in the view.
    return m_page && GetReduction(*m_page, n, d) ? ScaleToward0(v, d - n, d) : v;
}

int MQZ6ViewEngineEx::ToPage(int v)
{
    int n = 0;
    int d = 0;
    // The inverse of ToView: with n = 1 and d = 4, 75 view pixels become 100 page pixels. The
    // divisor d - n is above 0 whenever GetReduction answers true.
    return m_page && GetReduction(*m_page, n, d) ? ScaleToward0(v, d, d - n) : v;
}

void MQZ6ViewEngineEx::GetVisibleRect(RECT& out, MQZPage* page)
{
    int width = page->GetViewWidth();
    int height = page->GetViewHeight();
    int n = 0;
    int d = 0;
    if (GetReduction(*page, n, d))
    {
        // A reduced page shows more of itself: at n = 1 and d = 4 a view 300 pixels wide covers
        // 400 page pixels.
        width = ScaleToward0(width, d, d - n);
        height = ScaleToward0(height, d, d - n);
    }
    const int x = page->GetScrollX();
    const int y = page->GetScrollY();
    // The sums are formed in 64 bits, so a large scroll plus the size cannot overflow before it is
    // clamped to int.
    out = RECT{x, y, ClampToInt(std::int64_t{x} + width), ClampToInt(std::int64_t{y} + height)};
}

int MQZ6ViewEngineEx::GetViewHeight()
{
    if (!m_page)
        return 0;
    RECT visible;
    GetVisibleRect(visible, m_page);
    return visible.bottom - visible.top;
}

int MQZ6ViewEngineEx::GetViewWidth()
{
    if (!m_page)
        return 0;
    RECT visible;
    GetVisibleRect(visible, m_page);
    return visible.right - visible.left;
}

int MQZ6ViewEngineEx::GetPageHeight()
{
    return m_page ? m_page->GetContentHeight() : 0;
}

int MQZ6ViewEngineEx::GetPageWidth()
{
    return m_page ? m_page->GetContentWidth() : 0;
}

int MQZ6ViewEngineEx::GetScrollX()
{
    return m_page ? m_page->GetScrollX() : 0;
}

int MQZ6ViewEngineEx::GetScrollY()
{
    return m_page ? m_page->GetScrollY() : 0;
}

bool MQZ6ViewEngineEx::LimitToContent(int& value, int content, int visible)
{
    int n = 0;
    int d = 0;
    // Callers have checked m_page. For content of 1000 and 400 visible the furthest scroll is 600,
    // so 700 becomes 600 and the answer is false. Content smaller than the view gives 0. Negative
    // values pass through here and are left to the page's own clamp.
    const int most = std::max(0, content - visible);
    if (!GetReduction(*m_page, n, d) || value <= most)
        return true;
    value = most;
    return false;
}

bool MQZ6ViewEngineEx::SetScrollX(int x)
{
    if (!m_page)
        return false;
    const bool within = LimitToContent(x, m_page->GetContentWidth(), GetViewWidth());
    // The page's setter stands first in the condition so that the limited value is still applied
    // when within is false; the other order would skip the scroll and leave the page short of its
    // end.
    return m_page->SetScrollX(x) && within;
}

bool MQZ6ViewEngineEx::SetScrollY(int y)
{
    if (!m_page)
        return false;
    const bool within = LimitToContent(y, m_page->GetContentHeight(), GetViewHeight());
    return m_page->SetScrollY(y) && within;
}

bool MQZ6ViewEngineEx::IsWiderThanView()
{
    return GetPageWidth() > GetViewWidth();
}

void MQZ6ViewEngineEx::Layout(const RECT& available, bool force)
{
    m_page = m_notify ? m_notify->GetPage() : nullptr;
    MZoneView::Layout(available, force);
    // The client rectangle is read after the base layout, which has by then docked the scroll
    // bars.
    if (m_page)
        m_page->Layout(GetClientRect(), false);
}

void MQZ6ViewEngineEx::SetReducedZoom(MDrawContext* surface, MQZPage& page)
{
    int n = 0;
    int d = 0;
    // The common factor 256 leaves the ratio at (d - n) / d: n = 1 and d = 4 give 768 to 1024.
    if (GetReduction(page, n, d))
        surface->SetZoom((d - n) * 256, d * 256);
    surface->ClearFont();
}

void MQZ6ViewEngineEx::SetPageViewport(MDrawContext* surface, MQZPage& page, const RECT& visible)
{
    const RECT view = page.GetViewRect();
    // SetReducedZoom has to run first, because the surface scales the offsets here. At three
    // quarters a visible.left of 400 moves the origin 300 pixels left of the view's edge, which
    // puts page column 400 on that edge.
    surface->SetViewportOrigin(view.left - surface->ScaleValue(visible.left),
                               view.top - surface->ScaleValue(visible.top));
}

void MQZ6ViewEngineEx::PaintView(MDrawContext* surface)
{
    const DWORD start = GetTickCount();
    if (m_page)
    {
        // Setting the scroll to its own value runs the limits again, which pulls it back when the
        // content or the reduction has changed since it was set.
        SetScrollX(GetScrollX());
        SetScrollY(GetScrollY());
        PaintPage(surface, m_page);
    }
    MZoneList::Paint(surface, m_notify);
    // The unsigned subtraction stays right when the tick count wraps to 0 between the two
    // readings.
    m_paintTime = static_cast<int>(GetTickCount() - start);
}

void MQZ6ViewEngineEx::PaintPage(MDrawContext* surface, MQZPage* page)
{
    if (!page)
        return;
    MLockGuard guard(page->GetLock());
    FillPageBackground(surface, *page, GetClientRect());
    RECT visible;
    GetVisibleRect(visible, page);
    MRegionPaintInfo info = MakePaintInfo(*page, visible);
    const MSelectionRange& selection = page->GetSelection();
    SetReducedZoom(surface, *page);
    SetPageViewport(surface, *page, visible);
    // The animating state is cleared before the pass and set again below only if a region reports
    // that it is still animating.
    page->StopAnimating();
    const bool animating =
        PaintInDocumentOrder(surface, *page, info, selection.startIndex >= 0 ? &selection : nullptr, true);
    // The cursor is placed in screen pixels and drawn unreduced, so origin and zoom go back to
    // neutral before PaintCursor.
    surface->SetViewportOrigin(0, 0);
    surface->SetZoom(100, 100);
    surface->ClearFont();
    if (animating)
    {
        page->SetAnimating(true);
        ArmAnimationTimer();
    }
    PaintCursor(surface, *page, visible);
}

void MQZ6ViewEngineEx::PaintCursor(MDrawContext* surface, MQZPage& page, const RECT& visible)
{
    MPageZoom& zoom = page.GetZoom();
    const POINT cursor = {zoom.cursorX, zoom.cursorY};
    if (!PtInRect(&visible, cursor))
    {
        // This writes to the page's own record and comes before the fling test, so the cursor
        // follows the view even while it is not drawn. A visible span of 200 to 600 puts it at
        // 400.
        zoom.cursorX = visible.left + (visible.right - visible.left) / 2;
        zoom.cursorY = visible.top + (visible.bottom - visible.top) / 2;
    }
    if (!m_fling.IsStopped() || !m_cursor)
        return;
    POINT shown;
    page.PageToScreen(shown, POINT{zoom.cursorX, zoom.cursorY});
    surface->DrawImage(m_cursor.get(), shown.x, shown.y);
}

RECT MQZ6ViewEngineEx::GetCursorRect(MQZPage& page)
{
    // Without a cursor image the size stays 0 and the rectangle is empty.
    SIZE size = {};
    if (m_cursor)
        m_cursor->GetSize(size);
    POINT shown;
    page.PageToScreen(shown, POINT{page.GetZoom().cursorX, page.GetZoom().cursorY});
    return RECT{shown.x, shown.y, shown.x + size.cx, shown.y + size.cy};
}

void MQZ6ViewEngineEx::PaintAnimated(MDrawContext* surface, MQZPage* page)
{
    MLockGuard guard(page->GetLock());
    page->StopAnimating();
    RECT visible;
    GetVisibleRect(visible, page);
    MRegionPaintInfo info = MakePaintInfo(*page, visible);
    const RECT view = page->GetViewRect();
    MUIApp& app = MUIApp::GetInstance();
    for (int i = 0; i < page->GetRegionCount(); ++i)
    {
        MRegion& region = *page->GetRegion(i);
        // AnimateStep is tested last, so hidden regions and those out of view do not advance their
        // animation.
        if (region.IsHidden() || !region.IntersectsRect(visible) || !region.AnimateStep(0, 0))
            continue;
        page->SetAnimating(true);
        SetReducedZoom(surface, *page);
        SetPageViewport(surface, *page, visible);
        const int drew = region.PaintAnimationIfVisible(surface, info);
        surface->SetViewportOrigin(0, 0);
        surface->SetZoom(100, 100);
        surface->ClearFont();
        // A region that drew nothing needs no copy to the window, but the page stays marked as
        // animating.
        if (!drew)
            continue;
        RECT shown;
        page->PageRectToScreen(shown, region.GetBounds());
        IntersectRect(&shown, &shown, &view);
        app.FlushScreen(&shown);
        OnRegionAnimated(region.GetBounds());
    }
    // Drawn after the regions, since one of them may have painted over the cursor.
    PaintCursor(surface, *page, visible);
    const RECT cursor = GetCursorRect(*page);
    app.FlushScreen(&cursor);
}

int MQZ6ViewEngineEx::OnPageTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    if (id == AppTimer::kFling)
    {
        // NOTE: a step due after a pen down or a key stopped the fling only ends the timer: the stroke that
        // began since keeps its samples.
        if (m_fling.IsStopped())
            return 0;
        // The time is that of the latest PaintView; at 161 ms or more the fling ends instead of
        // lagging behind. A step that moves nothing ends it as well. Answering 0 ends the timer.
        if (m_paintTime < kSlowPaint && FlingStep())
            return 1;
        StopFling();
        return 0;
    }
    if (id != AppTimer::kPageAnimation || !MayAnimate(m_fling))
        return 0;
    MDrawContext* screen = MUIApp::GetInstance().GetScreenSurface();
    screen->SetClip(GetRect());
    PaintAnimated(screen, m_page);
    screen->SetClip(nullptr);
    return 1;
}

int MQZ6ViewEngineEx::FlingStep()
{
    // Step comes last, so the velocities advance only when there is a page to move.
    if (m_fling.IsStopped() || !m_page || !m_notify || !m_fling.Step())
        return 0;
    const int x = GetScrollX();
    const int y = GetScrollY();
    FlingAxis(true);
    FlingAxis(false);
    // Positions are compared rather than results, because an axis stopped by a limit may still
    // have moved part of the way.
    if (GetScrollX() == x && GetScrollY() == y)
        return 0;
    RepaintNow();
    return 1;
}

void MQZ6ViewEngineEx::FlingAxis(bool vertical)
{
    const float velocity = vertical ? m_fling.GetVelocityY() : m_fling.GetVelocityX();
    // The velocity loses its fraction before it is converted: 30.6 becomes 30 view pixels, which
    // is 40 page pixels at n = 1 and d = 4.
    const int step = ToPage(static_cast<int>(velocity));
    const bool moved = vertical ? SetScrollY(GetScrollY() + step) : SetScrollX(GetScrollX() + step);
    if (moved)
        return;
    if (std::fabs(velocity) > kStopAtEndSpeed)
    {
        if (vertical)
            m_fling.BounceY();
        else
            m_fling.BounceX();
    }
    else if (vertical)
    {
        // SetVelocity takes both axes, so the other one's velocity is handed back unchanged and
        // keeps moving.
        m_fling.SetVelocity(m_fling.GetVelocityX(), 0);
    }
    else
    {
        m_fling.SetVelocity(0, m_fling.GetVelocityY());
    }
}

void MQZ6ViewEngineEx::StopFling()
{
    m_fling.Stop();
    m_tracker.Reset();
    // The repaint brings back the cursor, which PaintCursor leaves out while a fling runs, so the
    // fling must be stopped before it.
    Invalidate();
}
