/*
 * Shows the page shrunk to the engine's width, with an outline round the part the normal view
 * would show, and lets the pen and the keys move that part. Two positions matter, both in page
 * pixels: the page's scroll position, which is the normal view, and the zoom's frameX and frameY,
 * the corner of the band the overview paints. Painting first clamps the band, then pulls the
 * normal view into it, then draws the outline. Input mostly works the other way: it moves the
 * normal view and lets the band follow. ToPage and ToView convert between the two scales.
 */
#include "render/view/MZoomViewEngine.h"

#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "base/thread/MLock.h"
#include "platform/gdi/Rects.h"
#include "platform/kernel/Kernel.h"
#include "platform/win/WinMessages.h"
#include "render/gfx/MDrawContext.h"
#include "render/view/ScrollCommand.h"
#include "render/view/ViewScale.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "render/skin/MSkin.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace
{

constexpr int kKeyFive = '5';
// A sideways stroke this long within kSwipeTime asks for the neighbouring page.
constexpr int kSwipeDistance = 40;
constexpr DWORD kSwipeTime = 1000;
// A lift this soon after the pen went down is a tap.
constexpr DWORD kTapTime = 300;
// How long a tapped point stays shown in the overview before the normal view comes back.
constexpr DWORD kZoomInDelay = 200;
// In page pixels, as it is added to the page's own scroll position.
constexpr int kMoveStep = 60;
// How far right or left the arrows look for a table cell.
constexpr int kCellReach = 50;
constexpr int kLineStep = 14;

} // namespace

MZoomViewEngine::MZoomViewEngine() : m_tapStart(GetTickCount()) {}

int MZoomViewEngine::GetEngineWidth()
{
    const RECT& client = GetClientRect();
    return client.right - client.left;
}

int MZoomViewEngine::GetEngineHeight()
{
    const RECT& client = GetClientRect();
    return client.bottom - client.top;
}

// View pixels to page pixels. With a view width of 240 and a content width of 960, 60 becomes 240.
// Without a page the answer is 0, and with a view width of 0 it is the content width, which avoids
// a division by zero.
int MZoomViewEngine::ToPage(int v)
{
    const int width = m_page ? m_page->GetViewWidth() : 0;
    const int content = m_page ? m_page->GetContentWidth() : 0;
    return width == 0 ? content : ScaleToward0(v, content, width);
}

// The way back from ToPage: 240 page pixels become 60 at the same widths. Without a content width
// the value comes back unchanged.
int MZoomViewEngine::ToView(int v)
{
    const int content = m_page ? m_page->GetContentWidth() : 0;
    return content <= 0 ? v : ScaleToward0(v, m_page->GetViewWidth(), content);
}

void MZoomViewEngine::RectToView(RECT& out, const RECT& in)
{
    out = RECT{ToView(in.left), ToView(in.top), ToView(in.right), ToView(in.bottom)};
}

// The band of the page that the overview covers, in page pixels. It needs a page. The far edges
// are summed in 64 bits and then brought into the range of int, so a frame far down a long page
// cannot overflow.
void MZoomViewEngine::GetFrameRect(RECT& out)
{
    const MPageZoom& zoom = m_page->GetZoom();
    out = RECT{zoom.frameX, zoom.frameY, ClampToInt(std::int64_t{zoom.frameX} + ToPage(GetEngineWidth())),
               ClampToInt(std::int64_t{zoom.frameY} + ToPage(GetEngineHeight()))};
}

int MZoomViewEngine::GetPageHeight()
{
    return m_page ? ToView(m_page->GetContentHeight()) : 0;
}

int MZoomViewEngine::GetPageWidth()
{
    // The overview is fitted to the engine's width, so there is no width to scroll through.
    return 0;
}

int MZoomViewEngine::GetScrollX()
{
    return m_page ? ToView(m_page->GetZoom().frameX) : 0;
}

int MZoomViewEngine::GetScrollY()
{
    return m_page ? ToView(m_page->GetZoom().frameY) : 0;
}

bool MZoomViewEngine::SetScrollX(int x)
{
    if (m_page)
        m_page->GetZoom().frameX = ToPage(std::max(x, 0));
    return true;
}

bool MZoomViewEngine::SetScrollY(int y)
{
    if (!m_page)
        return true;
    y = std::max(y, 0);
    // Both heights are in view pixels: a shrunk page of 1000 in an engine 300 high stops at 700.
    // For a page that fits, y is not limited here; ClampFrame does that at the next paint.
    const int most = GetPageHeight() - GetEngineHeight();
    if (most > 0 && y > most)
        y = most;
    m_page->GetZoom().frameY = ToPage(y);
    return true;
}

void MZoomViewEngine::ClampFrame(MQZPage& page)
{
    MPageZoom& zoom = page.GetZoom();
    // The band always starts at the page's left edge, so a frameX set by SetScrollX lasts only
    // until the next paint.
    zoom.frameX = 0;
    // NOTE: a page shorter than the frame keeps it at its top, so that a step down never leaves the overview
    // empty.
    const int most = std::max(0, page.GetContentHeight() - ToPage(GetEngineHeight()));
    // Handlers may leave frameY negative or past the end, as a drag does, and rely on this line.
    // The maximum is never below 0, as std::clamp requires.
    zoom.frameY = std::clamp(zoom.frameY, 0, most);
}

void MZoomViewEngine::SetOverviewZoom(MDrawContext* surface, MQZPage& page)
{
    const int width = GetEngineWidth();
    const int content = page.GetContentWidth();
    if (width <= 0 || content <= 0)
        return;
    // NOTE: both sides carry a factor (256 where the page allows it) so that a ratio of 100 over anything
    // is never taken for no zoom, and the page's width times the factor stays within int however wide it
    // is.
    for (int factor = 256; factor >= 1; factor /= 2)
    {
        // INT_MAX / 256 is 8388607, so a content width of 10000000 skips 256 and takes 128. An
        // engine width of 100 gives 25600 with 256, which keeps clear of the special value.
        if (content > INT_MAX / factor || width * factor == 100)
            continue;
        surface->SetZoom(width * factor, content * factor);
        return;
    }
}

// Like ToView, but scaled by the engine's own width instead of the page's view width.
int MZoomViewEngine::ToOverview(int v)
{
    const int width = GetEngineWidth();
    const int content = m_page ? m_page->GetContentWidth() : 0;
    return width <= 0 || content <= 0 ? v : ScaleToward0(v, width, content);
}

void MZoomViewEngine::PaintPage(MDrawContext* surface, MQZPage* page)
{
    if (!page)
        return;
    MLockGuard guard(page->GetLock());
    const RECT view = page->GetViewRect();
    FillPageBackground(surface, *page, view);
    // The clamp must come before the origin and the frame rectangle below, as both are read from
    // the zoom's frame.
    ClampFrame(*page);
    SetOverviewZoom(surface, *page);
    // Fonts are dropped after each change of zoom, so that none chosen for the previous scale is
    // used.
    surface->ClearFont();
    const MPageZoom& zoom = page->GetZoom();
    // Shifts the origin so that the band's corner lands on the view's corner: at 240 to 960 a
    // frameY of 400 scales to 100, and page row 400 is painted at view.top.
    surface->SetViewportOrigin(view.left - surface->ScaleValue(zoom.frameX),
                               view.top - surface->ScaleValue(zoom.frameY));
    RECT frame;
    GetFrameRect(frame);
    MRegionPaintInfo info = MakePaintInfo(*page, frame);
    PaintInDocumentOrder(surface, *page, info, nullptr, false);
    // Back to plain pixels, because PaintView goes on to draw the scroll bars and the outline with
    // the same context.
    surface->SetZoom(100, 100);
    surface->ClearFont();
    surface->SetViewportOrigin(0, 0);
}

void MZoomViewEngine::PaintView(MDrawContext* surface)
{
    if (m_page)
        PaintPage(surface, m_page);
    MZoneList::Paint(surface, m_notify);
    if (!m_page)
        return;
    // Relies on PaintPage having clamped the frame; the outline after it relies on the normal view
    // lying inside.
    KeepNormalViewInFrame();
    DrawNormalViewFrame(surface);
    m_page->Layout(GetClientRect(), false);
}

void MZoomViewEngine::KeepNormalViewInFrame()
{
    RECT frame;
    GetFrameRect(frame);
    if (m_page->GetScrollY() < frame.top)
        m_page->SetScrollY(frame.top);
    // With a frame from 400 to 1360 and an engine height of 240, a normal view at 1300 would end
    // at 1540 and is moved up to 1120.
    if (std::int64_t{m_page->GetScrollY()} + GetEngineHeight() > frame.bottom)
        m_page->SetScrollY(frame.bottom - GetEngineHeight());
}

void MZoomViewEngine::DrawNormalViewFrame(MDrawContext* surface)
{
    const MPageZoom& zoom = m_page->GetZoom();
    // The offset from the band's corner is taken in page pixels and scaled afterwards: scroll 800
    // with frameY 400 gives 400, drawn 100 below the client's top at a quarter scale.
    const int x = m_page->GetScrollX() - zoom.frameX;
    const int y = m_page->GetScrollY() - zoom.frameY;
    RECT shown;
    RectToView(shown, RECT{x, y, x + GetEngineWidth(), y + GetEngineHeight()});
    const RECT& client = GetClientRect();
    OffsetRect(&shown, client.left, client.top);
    MSkin* skin = MSkin::GetCurrent();
    surface->SelectPen(skin->GetOverviewPen());
    surface->DrawFrame(shown, 0);
    // The second outline lies one pixel outside the first and has its own pen.
    InflateRect(&shown, 1, 1);
    surface->SelectPen(skin->GetOverviewOuterPen());
    surface->DrawFrame(shown, 0);
}

POINT MZoomViewEngine::ToPagePoint(POINT point)
{
    // NOTE: the point is taken from the engine's corner, as the overview is painted from there.
    const RECT& client = GetClientRect();
    // Only y adds the frame's offset, since painting keeps frameX at 0. At a quarter scale, a
    // point 50 below the corner with frameY 400 is page row 600.
    return POINT{ToPage(point.x - client.left), m_page->GetZoom().frameY + ToPage(point.y - client.top)};
}

RECT MZoomViewEngine::GetNormalViewRect()
{
    const int x = m_page->GetScrollX();
    const int y = m_page->GetScrollY();
    return RECT{x, y, x + GetEngineWidth(), y + GetEngineHeight()};
}

// Takes page pixels and halves the unscaled engine size, because the normal view is as large as
// the engine in page pixels.
void MZoomViewEngine::CentreOn(POINT pagePoint)
{
    m_page->SetScrollX(pagePoint.x - GetEngineWidth() / 2);
    m_page->SetScrollY(pagePoint.y - GetEngineHeight() / 2);
}

void MZoomViewEngine::FrameAroundNormalView()
{
    MPageZoom& zoom = m_page->GetZoom();
    const int y = m_page->GetScrollY();
    const std::int64_t bottom = std::int64_t{y} + GetEngineHeight();
    const int frameHeight = ToPage(GetEngineHeight());
    // Moves the band no further than needed. With a band 960 high at 400, a normal view from 1200
    // to 1440 passes its end at 1360, and frameY becomes 480.
    if (y < zoom.frameY)
        zoom.frameY = y;
    if (bottom > std::int64_t{zoom.frameY} + frameHeight)
        zoom.frameY = ClampToInt(bottom - frameHeight);
}

int MZoomViewEngine::OnPagePenDown(POINT point, int flag)
{
    if (MZoneList::OnPenDown(point, m_notify))
        return 1;
    if (!m_page || flag || !ContainsPoint(point))
        return 0;
    m_penDown = 1;
    m_tapStart = GetTickCount();
    m_frameYAtDown = m_page->GetZoom().frameY;
    const POINT pagePoint = ToPagePoint(point);
    const RECT normal = GetNormalViewRect();
    // Only a pen down inside the outlined part grabs it; elsewhere the stroke drags the overview
    // itself.
    if (PtInRect(&normal, pagePoint))
    {
        m_frameGrabbed = 1;
        CentreOn(pagePoint);
        RepaintNow();
        // The clock starts again after the repaint, so that the painting time does not use up the
        // tap time.
        m_tapStart = GetTickCount();
    }
    m_lastPoint = point;
    return 1;
}

int MZoomViewEngine::OnPagePenMove(POINT point)
{
    if (MZoneList::OnPenMove(point, m_notify))
        return 1;
    if (!m_page || !ContainsPoint(point))
        return 0;
    // NOTE: a stroke the window took as a swipe is over: its later moves neither ask again nor drag.
    if (!m_penDown)
        return 1;
    // m_lastPoint is set at pen down and not by moves, so dx and dy are the whole way back to the
    // stroke's start.
    const int dx = m_lastPoint.x - point.x;
    const int dy = m_lastPoint.y - point.y;
    // The command is sent only after the three tests before it pass. An answer of -1 means that
    // the page was not changed, and the stroke goes on as a drag. This comes before the grabbed
    // case, so a quick sideways pull on the outline asks for a page too.
    if (std::abs(dx) >= kSwipeDistance && GetTickCount() - m_tapStart < kSwipeTime &&
        std::abs(dx) >= std::abs(dy) &&
        m_notify->SendCommand(dx < 1 ? WindowCommand::kPreviousPage : WindowCommand::kNextPage, 0) != -1)
    {
        m_penDown = 0;
        return 1;
    }
    if (m_frameGrabbed)
    {
        CentreOn(ToPagePoint(point));
        // The band follows the normal view here; otherwise the next paint would push the normal
        // view back into the old band.
        FrameAroundNormalView();
        RepaintNow();
        return 1;
    }
    // NOTE: the overview follows the pen one for one: the frame moves from where it was at pen down by the
    // pen's way since then, in page pixels (not by the whole way again at every move, in view pixels).
    m_page->GetZoom().frameY = m_frameYAtDown + ToPage(dy);
    Invalidate();
    return 1;
}

int MZoomViewEngine::OnPagePenUp(POINT point)
{
    if (MZoneList::OnPenUp(point, m_notify))
        return 1;
    if (!m_penDown)
        return 1;
    if (!m_page || !ContainsPoint(point))
        return 0;
    m_penDown = 0;
    if (GetTickCount() - m_tapStart < kTapTime)
    {
        CentreOn(ToPagePoint(point));
        // Painted at once, as Sleep blocks this thread and a mere Invalidate would not show the
        // tapped place in time.
        RepaintNow();
        Sleep(kZoomInDelay);
        LeaveOverview();
    }
    else if (m_frameGrabbed)
    {
        // Letting go of the outline after a longer drag opens the normal view there; a longer drag
        // of the overview stays in it.
        LeaveOverview();
    }
    m_frameGrabbed = 0;
    return 1;
}

int MZoomViewEngine::OnPageKey(int virtualKey)
{
    if (!m_page || m_page->HasSideBar())
        return -1;
    switch (virtualKey)
    {
    case VK_RETURN:
        LeaveOverview();
        return 1;
    case kKeyFive:
        m_notify->SendCommand(WindowCommand::kSwitchDisplayMode, 0);
        return 1;
    case VK_RIGHT:
        MoveView(1, 0);
        return 1;
    case VK_LEFT:
        MoveView(-1, 0);
        return 1;
    case VK_UP:
        MoveView(0, -1);
        return 1;
    case VK_DOWN:
        MoveView(0, 1);
        return 1;
    default:
        return -1;
    }
}

void MZoomViewEngine::MoveView(int dx, int dy)
{
    const int x = m_page->GetScrollX();
    const int y = m_page->GetScrollY();
    const int h = GetEngineHeight();
    if (dx != 0)
    {
        // To the right the search band starts half a view height lower than the scroll position;
        // to the left it starts at it. Both are one view height tall.
        const int cell = dx > 0 ? m_page->FindNearestCell(x, y + h / 2, x + kCellReach, y + h / 2 + h)
                                : m_page->FindNearestCell(x, y, x - kCellReach, y + h);
        const MRegion* region = m_page->GetRegion(cell);
        // A cell found puts its left edge at the view's edge; without one the view moves by
        // kMoveStep.
        m_page->SetScrollX(region ? region->GetX() : dx > 0 ? x + kMoveStep : x - kMoveStep);
    }
    MPageZoom& zoom = m_page->GetZoom();
    const int viewHeight = m_page->GetViewHeight();
    if (dy > 0)
    {
        m_page->SetScrollY(y + kMoveStep);
        // The scroll position is read back, as the page may have clamped it. With a view height of
        // 240 at a quarter scale, a step from 700 to 760 ends at 1000, past the band's 960, so
        // frameY goes from 0 to 40.
        const std::int64_t bottom = std::int64_t{m_page->GetScrollY()} + viewHeight;
        if (bottom > std::int64_t{zoom.frameY} + ToPage(viewHeight))
            zoom.frameY = ClampToInt(bottom - ToPage(viewHeight));
    }
    else if (dy < 0)
    {
        m_page->SetScrollY(y - kMoveStep);
        if (zoom.frameY > m_page->GetScrollY())
            zoom.frameY = m_page->GetScrollY();
    }
    Invalidate();
}

LRESULT MZoomViewEngine::OnPageCommand(UINT command, UINT_PTR argument)
{
    if (!m_page || m_page->IsEmpty())
        return 0;
    // The commands run against this engine, whose scroll setters move the overview's band and not
    // the page's scroll position.
    return RunScrollCommand(*this, command, argument, kLineStep);
}

// Needs a page; the callers have checked for one.
void MZoomViewEngine::LeaveOverview()
{
    m_page->LeaveOverview();
    Invalidate();
}
