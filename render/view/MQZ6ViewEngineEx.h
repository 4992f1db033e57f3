#pragma once

#include "render/view/IViewEngine.h"
#include "render/view/MFlingScroller.h"
#include "render/view/MPenTracker.h"

#include <memory>

class IImageObject;
class MControl;
class MRsBuf;

// The view of scalable pages (server pages and image views), whose layout their source fixes: painted reduced
// by the page's zoom record (reduction n over denominator d: (d - n) / d of its size), scrolled in page
// pixels, flung on both axes, navigated with a cursor (an image at a page point that the arrow keys move from
// control to control), with the edit box over text inputs and sideways swipes for back and forward. The
// cursor point is the page's (its zoom record); the engine is shared by all windows.
//
// Its operations live in two files: painting, timers, the fling and scrolling (MQZ6ViewEngineEx.cpp), the
// pen, keys, the cursor and commands (MQZ6ViewEngineExInput.cpp).
class MQZ6ViewEngineEx : public IViewEngine
{
public:
    // A fling runs on steps this many milliseconds apart, while a paint takes less than kSlowPaint.
    static constexpr UINT kFlingInterval = 3;
    static constexpr int kSlowPaint = 161;

    // The cursor is the image of the record (the skin's pointer), at 100 %.
    explicit MQZ6ViewEngineEx(const MRsBuf& cursorImage);
    ~MQZ6ViewEngineEx() override;

    // Docks the scroll bars and lays the page out in the client rectangle (not forced).
    void Layout(const RECT& available, bool force) override;
    // Timer 0x6C: a fling step while paints are quick, else the fling stops; timer 0x69: the next animation
    // frames while nothing else goes on (as the normal engine).
    int OnPageTimer(INT_PTR id, UINT interval, INT_PTR parameter) override;
    // Focuses the control under the pen (not while the focused control is blocked) and starts a stroke;
    // answers 0 so that the window goes on with the pen.
    int OnPagePenDown(POINT point, int flag) override;
    // A tap (within 30 pixels and 1000 ms) on the focused control activates it: a text input opens its edit
    // box. Every stroke then flings, at 0.8 of its speed.
    int OnPagePenUp(POINT point) override;
    // A sideways stroke of 40 page pixels within 1000 ms on a page no wider than the view goes back or
    // forward; otherwise the page follows the pen in the stroke's direction (vertically by the drag
    // multiplier).
    int OnPagePenMove(POINT point) override;
    // Enter activates the control under the cursor, the arrows move the cursor, "5" switches the display
    // mode, F2 (the right soft key) shows a wide page's overview. With a side bar only F2.
    int OnPageKey(int virtualKey) override;
    // Reduced: the background over the client rectangle, every background region and every region first to
    // last, then the cursor (brought into view) while no fling runs.
    void PaintPage(MDrawContext* surface, MQZPage* page) override;
    int GetPageHeight() override;
    int GetPageWidth() override;
    int GetScrollX() override;
    int GetScrollY() override;
    // Reduced, no further than the content less the visible size; then the page's clamps. False when
    // either clamped.
    bool SetScrollX(int x) override;
    bool SetScrollY(int y) override;
    // The visible rectangle's size in page pixels.
    int GetViewHeight() override;
    int GetViewWidth() override;
    // {scroll x, scroll y} and the view's size in page pixels.
    void GetVisibleRect(RECT& out, MQZPage* page) override;
    // The scroll kept within the page at the reduction of the moment, PaintPage, the scroll bars; the time
    // it took is kept.
    void PaintView(MDrawContext* surface) override;
    // The scroll commands in page pixels (line steps of 60, no smooth paging, no focus moves); 0 on an empty
    // page.
    LRESULT OnPageCommand(UINT command, UINT_PTR argument) override;
    LPCWSTR GetClassName() const override { return u"MQZ6ViewEngineEx"; }

    // The next frame of every animating region in view, each copied to the window at once, then the cursor.
    virtual void PaintAnimated(MDrawContext* surface, MQZPage* page);

    // Page pixels to view pixels: v x (d - n) / d; view pixels to page pixels: v x d / (d - n). The identity
    // without a reduction (n 0, or not below d).
    int ToView(int v);
    int ToPage(int v);
    // Timer 0x6C: one step on both axes, stopping or bouncing at the page's ends; 0 when nothing moved.
    int FlingStep();
    // The fling stopped, the stroke forgotten, the window invalidated.
    void StopFling();
    // The cursor moved by (dx, dy) on to the nearest control that way, or on by a step past none; the page
    // scrolled to keep it 20 pixels inside the view.
    void MoveCursor(int dx, int dy);
    // The control under the cursor activated as a tap would.
    void ActivateAtCursor();
    // The focused control, else the control under the cursor; null when none.
    MControl* GetCursorControl();
    MPenTracker& GetPenTracker() { return m_tracker; }
    MFlingScroller& GetFlingScroller() { return m_fling; }
    int GetPaintTime() const { return m_paintTime; }

protected:
    // The page's reduction, when it has one: n and d with 0 < n < d.
    static bool GetReduction(MQZPage& page, int& n, int& d);
    // The surface zoomed by the page's reduction, its font cleared.
    static void SetReducedZoom(MDrawContext* surface, MQZPage& page);
    // The cursor brought into the visible rectangle (to its centre) and, while no fling runs, drawn at its
    // point on the screen.
    void PaintCursor(MDrawContext* surface, MQZPage& page, const RECT& visible);
    // The screen rectangle the cursor covers.
    RECT GetCursorRect(MQZPage& page);
    // An animated region painted its next frame over the page rectangle; here nothing.
    virtual void OnRegionAnimated(const RECT& pageRect) {}

private:
    // The page's view rectangle, zoomed and placed so that the visible rectangle fills it.
    void SetPageViewport(MDrawContext* surface, MQZPage& page, const RECT& visible);
    // Activates the control of the region on the page point: a text input opens its edit box, any other
    // control takes the tap.
    void Activate(MControl& control, POINT pagePoint);
    // The scroll bars and the page's zones first: 1 when one took it.
    int OfferStroke(POINT point, int (IDisplayZone::*handler)(POINT point, IUINotify* notify));
    bool IsWiderThanView();
    // On a reduced page, the scroll value kept to the content less the visible size; false when it had to
    // be (the scroll refused, so that a fling stops or bounces there).
    bool LimitToContent(int& value, int content, int visible);
    // One axis of a fling step: the scroll moved by the velocity, or at an end the axis stopped (slow) or
    // bounced.
    void FlingAxis(bool vertical);
    int m_paintTime = 0;
    MPenTracker m_tracker;
    MFlingScroller m_fling;
    std::unique_ptr<IImageObject> m_cursor;
};
