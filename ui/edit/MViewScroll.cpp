/*
 * Draws a page's scroll bars, as full bars with arrows or as thin indicators, and turns pen input
 * into scroll positions. The engine holds the scroll position and the page and view sizes; this
 * code keeps the bar rectangles, which bars show, and the pen's state. Each paint first settles
 * the mode and the bars shown, has the engine lay out again if that changed, and then places the
 * thumbs, so hit tests use the thumb places of the last paint. A press on an arrow or the track
 * scrolls and repeats by timer, while a press on a thumb starts a drag.
 */
#include "ui/edit/MViewScroll.h"

#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"

#include "base/store/UserSettings.h"
#include "base/thread/MAppTimerTable.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/view/IViewEngine.h"

#include <algorithm>
#include <cassert>

namespace
{

// Thickness of the thin indicator in pixels, picked by the low two bits of the screen mode: mode 1
// gives 8.
constexpr int kIndicatorByMode[] = {4, 8, 2, 6};
constexpr int kRoundFrom = 3; // indicators this thick get rounded ends
constexpr int kGripGap = 4;
// How far the pen may stray from the bar, to the left of the vertical one or above the horizontal
// one, before a drag ends.
constexpr int kDragReachLeft = 40;
constexpr int kDragReachUp = 30;

constexpr int kArrowLeft = 1;
constexpr int kArrowRight = 2;
constexpr int kArrowUp = 4;
constexpr int kArrowDown = 8;

// Moves one axis of the item: [low, high) within [parentLow, parentHigh) by the two margins.
void PlaceAxis(LONG& low, LONG& high, LONG parentLow, LONG parentHigh, int lowMargin, int highMargin)
{
    const LONG size = high - low;
    // A negative margin means the item is not tied to that side. Tied to neither, it is centred: a
    // size of 12 within 0 to 20 lands at 4 to 16.
    if (lowMargin < 0 && highMargin < 0)
    {
        low = parentLow + (parentHigh - parentLow - size) / 2;
        high = low + size;
    }
    // Two positive margins stretch the item: 3 and 5 within 0 to 100 give 3 to 95, and the steps
    // below leave that as it is. If either margin is 0 the size is kept instead.
    if (lowMargin > 0 && highMargin > 0)
    {
        low = parentLow + lowMargin;
        high = parentHigh - highMargin;
    }
    if (lowMargin >= 0)
    {
        const LONG kept = high - low;
        low = parentLow + lowMargin;
        high = low + kept;
    }
    // This runs last, so when both margins are 0 or more and the item was not stretched, the high
    // side decides its place.
    if (highMargin >= 0)
    {
        const LONG kept = high - low;
        high = parentHigh - highMargin;
        low = high - kept;
    }
}

RECT Inset(RECT rect, int by)
{
    InflateRect(&rect, -by, -by);
    return rect;
}

// The outline cut at the corners in one pen, and one pixel inside it another.
void DrawTwoFrames(MDrawContext* surface, const RECT& rect, MPen* outer, MPen* inner)
{
    surface->SelectPen(outer);
    surface->DrawFrameCutCorners(rect, 1);
    surface->SelectPen(inner);
    surface->DrawFrameCutCorners(Inset(rect, 1), 1);
}

// The thumb's length and its offset into the track for a page of `page` pixels in a view of `view`.
struct ThumbPlace
{
    int length;
    int offset;
};

ThumbPlace PlaceThumb(int track, int page, int view, int scroll)
{
    // At least 1, so a page that fits the view does not divide by zero below.
    const int range = std::max(1, page - view);
    // The thumb takes the share of the track that the view takes of the page, but not less than
    // kMinThumb. Track 200, page 1000 and view 250 give a range of 750 and a length of 50, if
    // kMinThumb is no larger. Scroll 375 then gives the offset 150 * 375 / 750 = 75, and scroll
    // 750 gives 150, with the thumb's end at the track's end.
    const int length = std::max(MViewScroll::kMinThumb, std::min(track, track * view / (view + range)));
    return {length, (track - length) * scroll / range};
}

} // namespace

MBarItem::MBarItem(int size, int left, int right, int top, int bottom)
    : m_rect{0, 0, size, size}, m_left(left), m_right(right), m_top(top), m_bottom(bottom)
{
}

void MBarItem::Layout(const RECT& parent)
{
    PlaceAxis(m_rect.left, m_rect.right, parent.left, parent.right, m_left, m_right);
    PlaceAxis(m_rect.top, m_rect.bottom, parent.top, parent.bottom, m_top, m_bottom);
}

void MBarItem::SetSize(int width, int height)
{
    // The item goes back to the origin, so Layout must follow before it is painted or hit-tested.
    m_rect = {0, 0, width, height};
}

bool MBarItem::Contains(POINT point) const
{
    return PtInRect(&m_rect, point) != 0;
}

MScrollAddButtomItem::MScrollAddButtomItem(bool vertical, int size, int left, int right, int top, int bottom)
    : MBarItem(size, left, right, top, bottom), m_vertical(vertical)
{
}

void MScrollAddButtomItem::Paint(MDrawContext* surface)
{
    MSkinScroll& look = MSkin::GetCurrent()->scroll;
    const RECT& rect = GetRect();
    surface->FillRect(rect, m_vertical ? &look.verticalArrow : &look.horizontalArrow);
    DrawTwoFrames(surface, rect, look.arrowFramePen.get(), look.arrowInnerPen.get());
    surface->SelectPen(look.arrowGlyphPen.get());
    // The arrow's direction is not stored: it follows from the side the item is tied to, a margin
    // of 0 or more on the left meaning left and on the top meaning up.
    if (!m_vertical)
        surface->DrawArrow(rect, GetLeftMargin() >= 0 ? kArrowLeft : kArrowRight);
    else if (GetTopMargin() >= 0)
        surface->DrawArrow(rect, kArrowUp);
    else
    {
        RECT glyph = rect;
        OffsetRect(&glyph, -1, -1);
        surface->DrawArrow(glyph, kArrowDown);
    }
}

MScrollMoveButItem::MScrollMoveButItem(bool vertical, int size, int left, int right, int top, int bottom)
    : MBarItem(size, left, right, top, bottom), m_vertical(vertical)
{
}

void MScrollMoveButItem::Paint(MDrawContext* surface)
{
    MSkinScroll& look = MSkin::GetCurrent()->scroll;
    const RECT& rect = GetRect();
    surface->FillRect(rect, m_vertical ? &look.verticalThumb : &look.horizontalThumb);
    surface->SelectPen(look.gripPen.get());
    const int middleX = (rect.left + rect.right) / 2;
    const int middleY = (rect.top + rect.bottom) / 2;
    // Three grip lines at -4, 0 and 4 pixels from the middle, drawn across the direction the thumb
    // travels.
    for (int grip = -kGripGap; grip <= kGripGap; grip += kGripGap)
    {
        if (m_vertical)
            surface->DrawLine(rect.left + 2, middleY + grip, rect.right - 2, middleY + grip);
        else
            surface->DrawLine(middleX + grip, rect.top + 3, middleX + grip, rect.bottom - 2);
    }
    DrawTwoFrames(surface, rect, look.thumbFramePen.get(), look.thumbInnerPen.get());
}

// A margin of -1 leaves a side free, so each arrow sits at its own end of the bar, centred across
// it. The items are built from m_barSize, which therefore has to be declared before them in the
// class, as members are initialised in order of declaration.
MViewScroll::MViewScroll(IViewEngine* engine)
    : m_engine(engine), m_indicator(kIndicatorByMode[MUIApp::GetInstance().GetScreenMode() & 3]),
      m_barSize(MUIApp::GetInstance().GetScrollStripWidth()), m_downArrow(true, m_barSize, -1, -1, -1, 0),
      m_upArrow(true, m_barSize, -1, -1, 0, -1), m_verticalThumb(true, m_barSize, -1, 0, -1, -1),
      m_rightArrow(false, m_barSize, -1, 0, -1, -1), m_leftArrow(false, m_barSize, 0, -1, -1, -1),
      m_horizontalThumb(false, m_barSize, -1, -1, -1, 0)
{
}

bool MViewScroll::IsThin()
{
    const UserSettingsRecord* settings = UserSettings::GetInstance();
    // A strip width of 0 leaves no room for arrows and a track, so it forces the thin form
    // whatever the settings say.
    return settings->hideScrollBar || m_barSize == 0 || (!settings->layoutFlag && !settings->topPanel);
}

void MViewScroll::GetLayoutRect(RECT* request)
{
    *request = {-1, -1, -1, -1};
    // Thin indicators ask for no room, so all four values stay -1. Full bars give a right edge,
    // and a bottom edge while the horizontal bar shows, each reaching one pixel into the bar.
    if (m_thin)
        return;
    request->right = m_verticalRect.left + 1;
    if (m_horizontalShown)
        request->bottom = m_horizontalRect.top + 1;
}

void MViewScroll::Layout(const RECT& available, bool)
{
    // Where the bars meet, both stop short by the bar's thickness and leave a square free. In an
    // area 240 by 300 with bars 12 thick, the vertical bar runs from 0 to 288 and the horizontal
    // one from 0 to 228.
    const int corner = HasCorner() ? m_barSize : 0;
    m_verticalRect = {available.right - m_barSize, available.top, available.right, available.bottom - corner};
    m_horizontalRect = {};
    if (m_horizontalShown)
        m_horizontalRect = {available.left, available.bottom - m_barSize, available.right - corner,
                            available.bottom};
    for (MBarItem* item : {static_cast<MBarItem*>(&m_downArrow), static_cast<MBarItem*>(&m_upArrow),
                           static_cast<MBarItem*>(&m_verticalThumb)})
        item->Layout(m_verticalRect);
    for (MBarItem* item : {static_cast<MBarItem*>(&m_rightArrow), static_cast<MBarItem*>(&m_leftArrow),
                           static_cast<MBarItem*>(&m_horizontalThumb)})
        item->Layout(m_horizontalRect);
}

const RECT* MViewScroll::GetRect()
{
    return &m_verticalRect;
}

void MViewScroll::UpdateShown(IUINotify* notify)
{
    const bool thin = IsThin();
    // A full vertical bar shows even when the page fits; a thin one needs a page higher than the
    // view. The horizontal bar needs a page wider than the view in both forms.
    const bool vertical = !thin || GetPageHeight() > GetViewHeight();
    const bool horizontal = GetPageWidth() > GetViewWidth();
    if (thin == m_thin && vertical == m_verticalShown && horizontal == m_horizontalShown)
        return;
    // The new state is stored before the engine lays out, because Layout and GetLayoutRect here
    // read it. The early return above keeps an unchanged state from causing a layout on every
    // paint.
    m_thin = thin;
    m_verticalShown = vertical;
    m_horizontalShown = horizontal;
    m_engine->Layout(m_engine->GetOuterRect(), true);
    if (notify)
        notify->Redraw(0, -1, 0);
}

void MViewScroll::UpdateThumbs()
{
    // Thin bars have no arrows, so their thumb may use the whole length.
    const int ends = m_thin ? 0 : m_barSize;
    if (m_verticalShown)
    {
        const int length = m_verticalRect.bottom - m_verticalRect.top;
        const ThumbPlace place =
            PlaceThumb(length - 2 * ends, GetPageHeight(), GetViewHeight(), GetScrollY());
        m_verticalThumb.SetSize(m_verticalRect.right - m_verticalRect.left, place.length);
        // The offset counts from the end of the arrow: a bar 224 long with arrows of 12 has a
        // track of 200, and an offset of 75 gives a margin of 87. Size and margin are both set
        // before Layout, which works from them.
        m_verticalThumb.SetTopMargin(ends + place.offset);
        m_verticalThumb.Layout(m_verticalRect);
    }
    if (m_horizontalShown)
    {
        const int length = m_horizontalRect.right - m_horizontalRect.left;
        const ThumbPlace place = PlaceThumb(length - 2 * ends, GetPageWidth(), GetViewWidth(), GetScrollX());
        m_horizontalThumb.SetSize(place.length, m_barSize);
        m_horizontalThumb.SetLeftMargin(ends + place.offset);
        m_horizontalThumb.Layout(m_horizontalRect);
    }
}

void MViewScroll::Paint(MDrawContext* surface, IUINotify* notify)
{
    // An engine not given to the constructor is taken from the first paint that has a notify;
    // until then nothing is drawn.
    if (!m_engine && notify)
        m_engine = notify->GetViewEngine();
    if (!m_engine)
        return;
    UpdateShown(notify);
    UpdateThumbs();
    if (m_thin)
        PaintThin(surface);
    else
        PaintFull(surface);
}

void MViewScroll::PaintFull(MDrawContext* surface)
{
    MSkinScroll& look = MSkin::GetCurrent()->scroll;
    surface->FillRect(m_verticalRect, &look.verticalTrack);
    // The thumb is painted before the arrows, so when kMinThumb makes it longer than a short track
    // the arrows stay on top.
    m_verticalThumb.Paint(surface);
    m_downArrow.Paint(surface);
    m_upArrow.Paint(surface);
    if (!m_horizontalShown)
        return;
    surface->FillRect(m_horizontalRect, &look.horizontalTrack);
    m_horizontalThumb.Paint(surface);
    m_rightArrow.Paint(surface);
    m_leftArrow.Paint(surface);
    const RECT corner = {m_verticalRect.left, m_horizontalRect.top, m_verticalRect.right,
                         m_horizontalRect.bottom};
    surface->FillRect(corner, &look.horizontalArrow);
}

void MViewScroll::PaintThin(MDrawContext* surface)
{
    if (m_verticalShown)
    {
        RECT indicator = m_verticalThumb.GetRect();
        // Measured inward from the outer edge, so the indicator keeps its thickness even when the
        // bar's rectangle has no width.
        indicator.left = indicator.right - m_indicator;
        PaintIndicator(surface, indicator, true);
    }
    if (m_horizontalShown)
    {
        RECT indicator = m_horizontalThumb.GetRect();
        indicator.top = indicator.bottom - m_indicator;
        PaintIndicator(surface, indicator, false);
    }
}

void MViewScroll::PaintIndicator(MDrawContext* surface, RECT indicator, bool vertical)
{
    MBrush* brush = &MSkin::GetCurrent()->scroll.indicator;
    // The caps are two pixels narrower than the body, so at a thickness of 2 nothing would be left
    // of them.
    if (m_indicator < kRoundFrom)
    {
        surface->FillRect(indicator, brush);
        return;
    }
    // shortened at both ends, each end capped by a line one pixel narrower on each side
    RECT first = indicator;
    RECT last = indicator;
    if (vertical)
    {
        // An indicator 4 wide from 0 to 50 gets a body from 3 to 47 and caps 2 wide at 2 to 3 and
        // 47 to 48.
        indicator.top += kRoundFrom;
        indicator.bottom -= kRoundFrom;
        first = {indicator.left + 1, indicator.top - 1, indicator.right - 1, indicator.top};
        last = {indicator.left + 1, indicator.bottom, indicator.right - 1, indicator.bottom + 1};
    }
    else
    {
        indicator.left += kRoundFrom;
        indicator.right -= kRoundFrom;
        first = {indicator.left - 1, indicator.top + 1, indicator.left, indicator.bottom - 1};
        last = {indicator.right, indicator.top + 1, indicator.right + 1, indicator.bottom - 1};
    }
    surface->FillRect(indicator, brush);
    surface->FillRect(first, brush);
    surface->FillRect(last, brush);
}

bool MViewScroll::InCorner(POINT point) const
{
    const RECT corner = {m_verticalRect.left, m_horizontalRect.top, m_verticalRect.right,
                         m_horizontalRect.bottom};
    return HasCorner() && PtInRect(&corner, point);
}

// Expects a point in the bar but not on the thumb, which OnPenDown has ruled out. Outside the
// arrows the step is a page towards the pen: a view of 250 with a bar of 12 moves 238, so 12
// pixels stay in sight.
int MViewScroll::StepVertical(POINT point)
{
    const RECT& thumb = m_verticalThumb.GetRect();
    if (m_downArrow.Contains(point))
        return m_barSize;
    if (m_upArrow.Contains(point))
        return -m_barSize;
    // NOTE: a page up overlaps by the bar thickness as a page down does, rather than skipping twice that
    return (point.y >= thumb.bottom ? 1 : -1) * (GetViewHeight() - m_barSize);
}

int MViewScroll::StepHorizontal(POINT point)
{
    const RECT& thumb = m_horizontalThumb.GetRect();
    if (m_rightArrow.Contains(point))
        return m_barSize;
    if (m_leftArrow.Contains(point))
        return -m_barSize;
    return (point.x >= thumb.right ? 1 : -1) * (GetViewWidth() - m_barSize);
}

void MViewScroll::Scrolled(IUINotify* notify)
{
    if (notify)
        notify->Redraw(0, -1, 0);
}

int MViewScroll::OnPenDown(POINT point, IUINotify* notify)
{
    // Remembered as the start of a drag and as the point the repeat timer presses again.
    m_lastPoint = point;
    m_penDown = true;
    if (m_verticalShown && PtInRect(&m_verticalRect, point))
    {
        if (m_verticalThumb.Contains(point))
        {
            m_verticalDrag = true;
            return 1;
        }
        SetScrollY(GetScrollY() + StepVertical(point));
    }
    else if (m_horizontalShown && PtInRect(&m_horizontalRect, point))
    {
        if (m_horizontalThumb.Contains(point))
        {
            m_horizontalDrag = true;
            return 1;
        }
        SetScrollX(GetScrollX() + StepHorizontal(point));
    }
    else if (InCorner(point))
        return 1;
    else
    {
        EndPen();
        return 0;
    }
    Scrolled(notify);
    // The object's own address goes along as the parameter, so that OnTimer can tell its timer
    // from another object's.
    MAppTimerTable::GetInstance().SetTimer(AppTimer::kScrollRepeat, kFirstRepeat,
                                           reinterpret_cast<INT_PTR>(this));
    return 1;
}

int MViewScroll::OnTimer(INT_PTR id, UINT, INT_PTR parameter, IUINotify* notify)
{
    if (id != AppTimer::kScrollRepeat || parameter != reinterpret_cast<INT_PTR>(this) || !m_penDown ||
        m_verticalDrag || m_horizontalDrag)
        return 0;
    // Repeating the press tests the point afresh. Once a repaint has brought the thumb under the
    // pen, this press starts a drag and the paging ends; if the pen has left the bars, it ends the
    // stroke.
    OnPenDown(m_lastPoint, notify);
    // OnPenDown has just asked for the first delay again, so the repeat delay is set after it.
    MAppTimerTable::GetInstance().SetTimer(AppTimer::kScrollRepeat, kNextRepeat,
                                           reinterpret_cast<INT_PTR>(this));
    return 1;
}

int MViewScroll::DragDivisor(int barLength) const
{
    // NOTE: at least 1, for a bar no longer than its two arrows
    return std::max(1, barLength - 2 * m_barSize);
}

int MViewScroll::OnPenMove(POINT point, IUINotify* notify)
{
    // The drag works by the difference between moves, so the old point is saved before it is
    // overwritten.
    const POINT previous = m_lastPoint;
    m_lastPoint = point;
    RECT reach = m_verticalRect;
    reach.left -= kDragReachLeft;
    if (m_verticalDrag && PtInRect(&reach, point))
    {
        const int divisor = DragDivisor(m_verticalRect.bottom - m_verticalRect.top);
        // A move of the whole track stands for the whole page. With a divisor of 200 and a page of
        // 1000, moving the pen 10 pixels down adds 50 to the scroll position.
        SetScrollY(GetScrollY() - (previous.y - point.y) * GetPageHeight() / divisor);
        Scrolled(notify);
        return 1;
    }
    reach = m_horizontalRect;
    reach.top -= kDragReachUp;
    if (m_horizontalDrag && PtInRect(&reach, point))
    {
        const int divisor = DragDivisor(m_horizontalRect.right - m_horizontalRect.left);
        SetScrollX(GetScrollX() - (previous.x - point.x) * GetPageWidth() / divisor);
        Scrolled(notify);
        return 1;
    }
    // The corner is tested before the flags are cleared, so a drag that passes through it goes on.
    if (InCorner(point))
        return 1;
    m_verticalDrag = false;
    m_horizontalDrag = false;
    return 0;
}

int MViewScroll::OnPenUp(POINT point, IUINotify*)
{
    // Clearing the pen flag is what stops the repeat: a timer that still fires is turned away by
    // OnTimer.
    EndPen();
    const bool inBar = (m_verticalShown && PtInRect(&m_verticalRect, point)) ||
                       (m_horizontalShown && PtInRect(&m_horizontalRect, point));
    return inBar || InCorner(point) ? 1 : 0;
}

void MViewScroll::EndPen()
{
    m_verticalDrag = false;
    m_horizontalDrag = false;
    m_penDown = false;
}

void MViewScroll::DumpState(CString& out)
{
    if (m_thin)
        out += u" thin";
    if (m_verticalShown)
        out += u" vertical";
    if (m_horizontalShown)
        out += u" horizontal";
}

// This and the methods below pass straight through to the engine and keep no copy, so a scroll
// made elsewhere shows at the next paint. They need an engine, from the constructor or from an
// earlier Paint.
int MViewScroll::GetScrollY()
{
    assert(m_engine);
    return m_engine->GetScrollY();
}

int MViewScroll::GetScrollX()
{
    assert(m_engine);
    return m_engine->GetScrollX();
}

// Neither setter repaints; the pen handlers call Scrolled afterwards for that.
bool MViewScroll::SetScrollY(int y)
{
    assert(m_engine);
    return m_engine->SetScrollY(y);
}

bool MViewScroll::SetScrollX(int x)
{
    assert(m_engine);
    return m_engine->SetScrollX(x);
}

int MViewScroll::GetPageHeight()
{
    assert(m_engine);
    return m_engine->GetPageHeight();
}

int MViewScroll::GetPageWidth()
{
    assert(m_engine);
    return m_engine->GetPageWidth();
}

// The page height less this is the scroll range that PlaceThumb spreads over the track.
int MViewScroll::GetViewHeight()
{
    assert(m_engine);
    return m_engine->GetViewHeight();
}

int MViewScroll::GetViewWidth()
{
    assert(m_engine);
    return m_engine->GetViewWidth();
}
