/*
 * Keeps a bar's geometry and its cached picture in step. SetRect stores a screen rectangle;
 * Relayout derives the content rectangle from it, lets the subclass place its content and
 * invalidates. Paint and PaintNow both go through PrepareBackBuffer, which has DrawContent refresh
 * a stale picture, and then CopyBackBuffer, which blits the part in view. The dirty flag and the
 * skin generation are atomic because other threads touch them too; the rest of the state has no
 * locking.
 */
#include "render/zone/MWindowView.h"

#include "render/zone/ZoneDump.h"

#include "base/thread/MUIBridge.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"

#include "platform/gdi/Rects.h"

#include <algorithm>
#include <atomic>

namespace
{

// Bars are made on loading threads too (a page's side bar).
std::atomic<UINT> g_skinGeneration{0};

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

const WCHAR* const kDockNames[] = {u"top", u"left", u"right", u"bottom"};

} // namespace

MWindowView::MWindowView() = default;

MWindowView::~MWindowView() = default;

void MWindowView::GetLayoutRect(RECT* request)
{
    *request = {-1, -1, -1, -1};
    switch (GetDockSide())
    {
    case kDockTop:
        request->top = m_screenRect.bottom - 1;
        break;
    case kDockLeft:
        request->left = m_screenRect.right - 1;
        break;
    case kDockRight:
        request->right = m_screenRect.left + 1;
        break;
    case kDockBottom:
        request->bottom = m_screenRect.top + 1;
        break;
    default:
        break;
    }
}

void MWindowView::Layout(const RECT&, bool) {}

void MWindowView::SetRect(const RECT& rect)
{
    // Relayout would reset the content rectangle through SetClientRect, so a repeated rectangle
    // must stop here to keep a size given by SetContentRect.
    if (EqualRect(&rect, &m_screenRect))
        return;
    m_screenRect = rect;
    Relayout();
}

void MWindowView::LayoutContent(const RECT&) {}

void MWindowView::Relayout()
{
    // This must come first: LayoutContent receives m_contentRect, which is stale until the new
    // size is stored.
    SetClientRect(m_screenRect);
    LayoutContent(m_contentRect);
    Invalidate(false);
}

void MWindowView::SetClientRect(const RECT& rect)
{
    m_contentRect = {0, 0, Width(rect), Height(rect)};
}

int MWindowView::GetDockSide()
{
    return m_dockSide;
}

const CString& MWindowView::GetName()
{
    return m_name;
}

void MWindowView::SetName(LPCWSTR name)
{
    m_name = name;
}

bool MWindowView::HasName(LPCWSTR name)
{
    return name && m_name == name;
}

bool MWindowView::IsActive()
{
    return m_active && IsVisible();
}

void MWindowView::SetActive(bool active)
{
    m_active = active;
    Invalidate(false);
}

bool MWindowView::IsVisible()
{
    return m_visible != 0;
}

void MWindowView::SetVisible(bool visible)
{
    m_visible = visible;
}

void MWindowView::BeforePaint(MDrawContext*, IUINotify*) {}

void MWindowView::DrawContent(MDrawContext*) {}

void MWindowView::Paint(MDrawContext* surface, IUINotify* notify)
{
    // Runs before the flag is tested, so a RequestLayout made in BeforePaint takes effect in this
    // same paint.
    BeforePaint(surface, notify);
    if (m_needsLayout)
    {
        // Cleared before the call, so that a layout requested while Relayout runs is kept for the
        // next Paint.
        m_needsLayout = 0;
        Relayout();
    }
    if (PrepareBackBuffer())
        CopyBackBuffer(surface);
}

void MWindowView::PaintNow()
{
    // A pending RequestLayout is not looked at here; it waits for the next Paint.
    if (!PrepareBackBuffer())
        return;
    MUIApp& app = MUIApp::GetInstance();
    CopyBackBuffer(app.GetScreenSurface());
    app.FlushScreen(&m_screenRect);
}

bool MWindowView::PrepareBackBuffer()
{
    const int width = Width(m_contentRect);
    const int height = Height(m_contentRect);
    if (width < 1 || height < 1)
        return false;
    if (!m_backBuffer || Width(m_backBuffer->GetBounds()) != width ||
        Height(m_backBuffer->GetBounds()) != height)
    {
        // A new buffer holds no picture yet, so it has to be drawn even when the bar was clean.
        m_dirty = 1;
        // The old buffer is freed before the new one is allocated, so the two never take memory
        // together.
        m_backBuffer.reset();
        m_backBuffer = std::make_unique<MDrawContext>(RECT{0, 0, width, height});
    }
    // Read once: were it read again for the store below, a bump between the two reads would be
    // recorded as seen without a redraw.
    const UINT generation = g_skinGeneration;
    if (m_skinGenerationSeen != generation)
    {
        m_skinGenerationSeen = generation;
        m_dirty = 1;
    }
    // The flag is cleared before drawing, so an invalidation that arrives during DrawContent
    // survives and causes another redraw.
    if (m_dirty.exchange(0))
    {
        const RECT screen = m_screenRect;
        // With the rectangle at the origin, the coordinate conversions yield buffer positions less
        // the content offset. DrawContent must not call SetRect, since the restore below would
        // discard the new rectangle.
        m_screenRect = {0, 0, Width(screen), Height(screen)};
        DrawContent(m_backBuffer.get());
        m_screenRect = screen;
    }
    return true;
}

void MWindowView::CopyBackBuffer(MDrawContext* surface)
{
    surface->Blit(*m_backBuffer, m_screenRect.left, m_screenRect.top, Width(m_screenRect),
                  Height(m_screenRect), m_contentOffset.x, m_contentOffset.y);
}

int MWindowView::OnPenDown(POINT point, IUINotify*)
{
    return PtInRect(&m_screenRect, point);
}

int MWindowView::OnPenMove(POINT point, IUINotify*)
{
    return PtInRect(&m_screenRect, point);
}

int MWindowView::OnPenUp(POINT point, IUINotify*)
{
    return PtInRect(&m_screenRect, point);
}

LRESULT MWindowView::OnCommand(UINT, UINT_PTR, IUINotify*)
{
    return -1;
}

LRESULT MWindowView::OnUrl(LPCWSTR, IUINotify*)
{
    return -1;
}

int MWindowView::OnTimer(INT_PTR, UINT, INT_PTR)
{
    return 0;
}

POINT MWindowView::ContentShift() const
{
    // With the screen rectangle at (10, 40) and an offset of (0, 100) the shift is (10, -60), so
    // content (5, 120) shows at (15, 60).
    return {m_screenRect.left - m_contentOffset.x, m_screenRect.top - m_contentOffset.y};
}

void MWindowView::ContentToScreen(POINT* out, POINT point)
{
    const POINT shift = ContentShift();
    *out = {point.x + shift.x, point.y + shift.y};
}

void MWindowView::ContentRectToScreen(RECT* out, const RECT& rect)
{
    const POINT shift = ContentShift();
    *out = rect;
    OffsetRect(out, shift.x, shift.y);
}

void MWindowView::ScreenToContent(POINT* out, POINT point)
{
    const POINT shift = ContentShift();
    *out = {point.x - shift.x, point.y - shift.y};
}

void MWindowView::ScreenRectToContent(RECT* out, const RECT& rect)
{
    const POINT shift = ContentShift();
    *out = rect;
    OffsetRect(out, -shift.x, -shift.y);
}

void MWindowView::Dump(CString& out, int level)
{
    BeginDumpLine(out, level, GetClassName(), m_screenRect);
    AppendDumpText(out, m_name);
    const int side = GetDockSide();
    // Keeps the index within the four names; kDockNone and values outside the range print nothing.
    if (side >= kDockTop && side < kDockNone)
    {
        out += u" dock ";
        out += kDockNames[side];
    }
    AppendDumpFlag(out, !IsVisible(), u"hidden");
    AppendDumpFlag(out, IsActive(), u"active");
    if (Width(m_contentRect) != Width(m_screenRect) || Height(m_contentRect) != Height(m_screenRect))
    {
        out += u" content";
        AppendDumpRect(out, m_contentRect);
    }
    if (m_contentOffset.x != 0 || m_contentOffset.y != 0)
    {
        CString offset;
        offset.Format(u" offset %d,%d", m_contentOffset.x, m_contentOffset.y);
        out += offset;
    }
    out += u'\n';
}

void MWindowView::Invalidate(bool now)
{
    if (now)
    {
        m_dirty = 1;
        PaintNow();
        return;
    }
    // The exchange answers the old value, so of several threads invalidating a clean bar at once
    // just one asks for the redraw.
    if (m_dirty.exchange(1))
        return;
    MUIBridge::GetInstance().Redraw(false);
}

bool MWindowView::ScrollToY(int y)
{
    const int contentHeight = Height(m_contentRect);
    const int screenHeight = Height(m_screenRect);
    if (contentHeight <= screenHeight)
        return false;
    // Content 500 high in a 200 high bar gives 300: y = 350 is cut to 300 and answers false, y =
    // 120 answers true. The caller has to invalidate, as nothing here does.
    const int last = contentHeight - screenHeight;
    m_contentOffset.y = std::clamp(y, 0, last);
    return m_contentOffset.y != 0 && m_contentOffset.y != last;
}

void MWindowView::BumpSkinGeneration()
{
    ++g_skinGeneration;
}

UINT MWindowView::GetSkinGeneration()
{
    return g_skinGeneration;
}
