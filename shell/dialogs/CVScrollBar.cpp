/*
 * Draws a list's vertical scroll bar and turns pen input into scrolling of that list. WindowProc
 * offers each message to the hold filter first and then hands it to the pen, timer or paint
 * handler. Pen down records which part was hit in three flags, pen move and the timers act on
 * those flags, and pen up takes the final step and clears them. The list owns the scroll position:
 * the thumb's place is recomputed from it after a step, and only during a drag does the thumb
 * drive the list.
 */
#include "shell/dialogs/CVScrollBar.h"

#include "shell/dialogs/CListCtrlEx.h"

#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

#include "platform/window/Paint.h"

#include <algorithm>

namespace
{

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT_PTR kFirstDelayTimer = 2;
constexpr UINT kFirstDelayMs = 250;
constexpr UINT kRepeatMs = 50;
// Where the pen holds a dragged thumb, below its top.
constexpr int kDragGrip = 13;

int Scaled(int pixels)
{
    return MUIApp::GetInstance().IsHiRes() ? 2 * pixels : pixels;
}

// The outer pen draws the edge and the inner pen a frame one pixel inside it. The inner pen stays
// selected afterwards, so callers select their own before drawing on.
void FramePair(MDrawContext& context, const RECT& rect, MPen* outer, MPen* inner)
{
    context.SelectPen(outer);
    context.DrawFrame(rect, 0);
    context.SelectPen(inner);
    context.DrawFrame(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, 0);
}

// MDrawContext::DrawArrow's directions.
constexpr int kArrowUp = 4;
constexpr int kArrowDown = 8;

void PaintArrow(MDrawContext& context, MSkinScroll& skin, const RECT& arrow, int direction)
{
    context.FillRect(arrow, &skin.verticalArrow);
    FramePair(context, arrow, skin.arrowFramePen.get(), skin.arrowInnerPen.get());
    context.SelectPen(skin.arrowGlyphPen.get());
    context.DrawArrow(RECT{arrow.left + 3, arrow.top + 3, arrow.right - 3, arrow.bottom - 3}, direction);
}

} // namespace

// The resolution is read once, here; on a high-resolution screen the sizes become 32, 52 and 32.
// The first thumb position only stands until UpdateThumb or a drag replaces it.
CVScrollBar::CVScrollBar()
    : m_width(Scaled(16)), m_thumbHeight(Scaled(26)), m_arrowHeight(Scaled(16)), m_thumbTop(Scaled(26))
{
}

int CVScrollBar::Height() const
{
    RECT client = {};
    GetClientRect(&client);
    return client.bottom;
}

RECT CVScrollBar::UpArrow() const
{
    return RECT{0, 0, m_width, m_arrowHeight};
}

RECT CVScrollBar::DownArrow() const
{
    return RECT{0, Height() - m_arrowHeight, m_width, Height()};
}

RECT CVScrollBar::Thumb() const
{
    return RECT{0, m_thumbTop, m_width, m_thumbTop + m_thumbHeight};
}

// The thumb counts as an obstacle only while the list can scroll; otherwise its rectangle belongs
// to the track.
bool CVScrollBar::OnTrack(POINT point) const
{
    const RECT thumb = Thumb();
    const RECT down = DownArrow();
    const RECT up = UpArrow();
    return !(ScrollLimit() != 0 && PtInRect(&thumb, point)) && !PtInRect(&down, point) &&
           !PtInRect(&up, point);
}

// 0 stands both for a list that cannot scroll and for a missing list or list window, so code that
// has seen a limit other than 0 may use m_list without a null check.
int CVScrollBar::ScrollLimit() const
{
    return m_list && m_list->GetSafeHwnd() ? m_list->GetScrollLimit(SB_VERT) : 0;
}

void CVScrollBar::ClampThumb()
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A bar 50 high with arrows of 16 and a thumb of 26 would give 50 - 16 - 26 + 1 =
    // 9, below 16.
    m_thumbTop = std::clamp(m_thumbTop, m_arrowHeight,
                            std::max(m_arrowHeight, Height() - m_arrowHeight - m_thumbHeight + 1));
}

void CVScrollBar::UpdateThumb()
{
    const int limit = ScrollLimit();
    if (limit == 0)
        m_thumbTop = m_arrowHeight; // nothing to scroll: no thumb, and no division by the limit
    else
    {
        // The thumb's free travel is spread over the scroll limit. With a height of 157, arrows of
        // 16 and a thumb of 26, the travel is 100 pixels; a limit of 20 gives 5 pixels per unit,
        // and position 4 puts the thumb at 16 + 20 = 36.
        m_pixelsPerUnit = static_cast<double>(Height() - 2 * m_arrowHeight - m_thumbHeight + 1) / limit;
        m_thumbTop = m_arrowHeight + static_cast<int>(m_list->GetScrollPos(SB_VERT) * m_pixelsPerUnit);
    }
    ClampThumb();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CVScrollBar::Step(WORD request)
{
    if (m_list && m_list->GetSafeHwnd())
        m_list->SendMessage(WM_VSCROLL, MAKEWPARAM(request, 0), 0);
    // SendMessage returns only after the list has handled the scroll, so the thumb is placed from
    // the new position.
    UpdateThumb();
}

void CVScrollBar::OnPenDown(POINT point)
{
    // With the capture held, the pen-up arrives even when the pen has left the bar, so the flags
    // and timers get cleared. A press on the track sets no flag; its paging is decided on release.
    SetCapture(m_hWnd);
    const RECT thumb = Thumb();
    const RECT down = DownArrow();
    const RECT up = UpArrow();
    if (ScrollLimit() != 0 && PtInRect(&thumb, point))
        m_thumbDragged = true;
    else if (PtInRect(&down, point))
        m_downPressed = true;
    else if (PtInRect(&up, point))
        m_upPressed = true;
    if (m_downPressed || m_upPressed)
        SetTimer(m_hWnd, kFirstDelayTimer, kFirstDelayMs, nullptr);
}

void CVScrollBar::OnPenMove(POINT point)
{
    if (!m_thumbDragged)
        return;
    // The thumb follows the pen unclamped at first, and the list is scrolled by the difference to
    // its current position. With a height of 157 and a limit of 20 the scale is 99 / 20 = 4.95; a
    // pen at y 49 puts the top at 36, and 20 / 4.95 truncates to unit 4.
    m_thumbTop = point.y - kDragGrip;
    const int limit = ScrollLimit();
    if (limit != 0)
    {
        m_pixelsPerUnit = static_cast<double>(Height() - m_arrowHeight - m_thumbHeight - m_width) / limit;
        const int units =
            m_pixelsPerUnit > 0 ? static_cast<int>((m_thumbTop - m_arrowHeight) / m_pixelsPerUnit) : 0;
        const int difference = units - m_list->GetScrollPos(SB_VERT);
        if (difference != 0)
        {
            m_list->SetRedraw(FALSE);
            // Scroll takes pixels while the position counts rows, hence the row height.
            m_list->Scroll(SIZE{0, difference * m_list->GetRowHeight()});
            m_list->SetRedraw(TRUE);
        }
    }
    ClampThumb();
    Invalidate(FALSE);
}

void CVScrollBar::OnPenUp(POINT point)
{
    // The rectangles and the thumb's top are taken before UpdateThumb moves the thumb, so the
    // release is judged against what the user saw.
    const RECT thumb = Thumb();
    const RECT down = DownArrow();
    const RECT up = UpArrow();
    const bool onThumb = PtInRect(&thumb, point) != FALSE;
    const int thumbTop = m_thumbTop;
    UpdateThumb();
    KillTimer(m_hWnd, kRepeatTimer);
    KillTimer(m_hWnd, kFirstDelayTimer);
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    // An arrow steps only when the pen went down on it and is still over it; sliding off gives no
    // step. Paging needs all three flags clear, so the end of a drag never pages.
    if (PtInRect(&up, point) && m_upPressed)
        Step(SB_LINEUP);
    else if (PtInRect(&down, point) && m_downPressed)
        Step(SB_LINEDOWN);
    else if (!onThumb && !m_thumbDragged && !m_upPressed && !m_downPressed)
        Step(point.y <= thumbTop ? SB_PAGEUP : SB_PAGEDOWN);
    // Cleared last, because the branches above read the flags.
    m_upPressed = m_downPressed = m_thumbDragged = false;
}

void CVScrollBar::OnTimer(UINT_PTR id)
{
    // The delay timer serves once and then starts the repeat timer, so the first repeated line
    // comes about 250 + 50 = 300 ms after the press. Repeating goes on while the flag is set, even
    // with the pen off the arrow.
    if (id == kFirstDelayTimer)
    {
        KillTimer(m_hWnd, kFirstDelayTimer);
        if (m_upPressed || m_downPressed)
            SetTimer(m_hWnd, kRepeatTimer, kRepeatMs, nullptr);
    }
    else if (id == kRepeatTimer && (m_upPressed || m_downPressed))
        Step(m_upPressed ? SB_LINEUP : SB_LINEDOWN);
}

void CVScrollBar::Paint()
{
    PAINTSTRUCT paint;
    // BeginPaint also validates the window; without it WM_PAINT would keep coming. EndPaint must
    // follow on every path.
    const HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client = {};
    GetClientRect(&client);
    MDrawContext context;
    context.Attach(dc, client);
    MSkinScroll& skin = MSkin::GetCurrent()->scroll;
    const RECT up = UpArrow();
    const RECT down = DownArrow();
    context.FillRect(RECT{0, up.bottom, m_width, down.top}, &skin.verticalTrack);
    PaintArrow(context, skin, up, kArrowUp);
    PaintArrow(context, skin, down, kArrowDown);
    if (ScrollLimit() != 0)
    {
        const RECT thumb = Thumb();
        context.FillRect(thumb, &skin.verticalThumb);
        FramePair(context, thumb, skin.thumbFramePen.get(), skin.thumbInnerPen.get());
        context.SelectPen(skin.gripPen.get());
        // Three grip lines two pixels apart: a thumb from 36 to 62 has them at 47, 49 and 51.
        const int middle = (thumb.top + thumb.bottom) / 2;
        for (int y : {middle - 2, middle, middle + 2})
            context.DrawLine(4, y, m_width - 3, y);
    }
    EndPaint(m_hWnd, &paint);
}

LRESULT CVScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Meaningful for the pen messages only; for others lParam holds no coordinates and the point
    // goes unused.
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // only a held pen on the track is a gesture: the arrows repeat and the thumb drags while held
    const MSG pen{m_hWnd, message, wParam, lParam, 0, {}};
    if (m_holds.Swallows(pen, message == WM_LBUTTONDOWN && OnTrack(point)))
        return 0;
    switch (message)
    {
    case WM_LBUTTONDOWN:
        OnPenDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnPenMove(point);
        return 0;
    case WM_LBUTTONUP:
        OnPenUp(point);
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return DefWindowProc(message, wParam, lParam);
    default:
        return CStatic::WindowProc(message, wParam, lParam);
    }
}
