#pragma once

#include "render/view/IViewEngine.h"
#include "render/view/MFlingScroller.h"
#include "render/view/MPenTracker.h"

#include "contracts/CommandArgument.h"

class MControl;

// The normal view engine, and the base of the tiled one: it paints the visible band of the page, scrolls by
// keys, commands, pen drags (by the drag multiplier) and flings, selects text with the pen when drags do not
// scroll, focuses a control on the first tap and activates it on the second, moves the focus with the arrow
// keys, drives region animations on timer 0x69 and turns a sideways swipe into the slide to the neighbouring
// page of the window's history.
//
// Its operations live in three files: painting, animation and the fling (MViewEngine2.cpp), the pen
// (MViewEngine2Pen.cpp), keys, commands and focus moves (MViewEngine2Commands.cpp).
class MViewEngine2 : public IViewEngine
{
public:
    // Commands (OnPageCommand).
    static constexpr UINT kFocusNext = 0x101;
    static constexpr UINT kFocusPrevious = 0x102;
    static constexpr UINT kScrollRight = 0x103;
    static constexpr UINT kScrollLeft = 0x104;
    static constexpr UINT kPageUp = 0x105;
    static constexpr UINT kPageDown = 0x106;
    static constexpr UINT kLeftStep = 0x109;
    static constexpr UINT kRightStep = 0x10A;
    static constexpr UINT kScrollToY = 0x10B;
    static constexpr UINT kScrollToX = 0x10C;
    static constexpr UINT kQuarterDown = 0x10D;
    static constexpr UINT kQuarterUp = 0x10E;
    static constexpr UINT kToEnd = 0x10F;
    static constexpr UINT kToRightEnd = 0x110;
    static constexpr UINT kPartDown = 0x112;
    static constexpr UINT kPartUp = 0x113;
    static constexpr UINT kTopOrEnd = 0x209;

    MViewEngine2() = default;
    ~MViewEngine2() override = default;

    // Takes the sink's page, docks the scroll bars, lays the page out in the client rectangle and, when its
    // view rectangle changed, lays its regions out again.
    void Layout(const RECT& available, bool force) override;
    // Timer 0x69: the next animation frames (answers 0 and so ends unless the page animates, no fling runs,
    // the page has no side bar, nothing slides and the window has no pending action); timer 0x6C: FlingStep.
    int OnPageTimer(INT_PTR id, UINT interval, INT_PTR parameter) override;
    // The scroll bars and then the page's own zones get the pen first (1 when one takes it). Otherwise
    // focuses the control under the pen (the window invalidated) and starts a stroke; answers 0 so that the
    // window goes on with the pen.
    int OnPagePenDown(POINT point, int flag) override;
    // A tap (within a tenth of the view width either way and under 1000 ms) on the control that was focused
    // before the stroke activates it, on another control focuses that one; a drag that scrolls flings.
    int OnPagePenUp(POINT point) override;
    // Drag mode 1: scrolls by the drag multiplier and starts the slide of a sideways swipe; drag mode 0:
    // extends the selection, scrolling at the view's top and bottom edges.
    int OnPagePenMove(POINT point) override;
    // Enter and "5" activate the focus; the arrows move the focus and scroll.
    int OnPageKey(int virtualKey) override;
    // The band painter (the full one for pages with tables), then the page's own zones.
    void PaintPage(MDrawContext* surface, MQZPage* page) override;
    int GetPageHeight() override;
    int GetPageWidth() override;
    int GetScrollX() override;
    int GetScrollY() override;
    bool SetScrollX(int x) override;
    bool SetScrollY(int y) override;
    // FixFocus, PaintPage, then the scroll bars.
    void PaintView(MDrawContext* surface) override;
    // The scroll and focus commands above; 0 on an empty page.
    LRESULT OnPageCommand(UINT command, UINT_PTR argument) override;

    // The next frame of every animating region of the visible band, each copied to the window at once.
    virtual void PaintAnimated(MDrawContext* surface, MQZPage* page);
    // The background, the background regions, then the regions of the visible band from the last to the
    // first, the selection marked only while it is valid.
    virtual void PaintRegions(MDrawContext* surface, MQZPage* page);

    LPCWSTR GetClassName() const override { return u"MViewEngine2"; }

    // Timer 0x6C: one fling step; 0 ends the fling's timer.
    int FlingStep();
    // The focused control's activation, then the window invalidated with the page's revision increased.
    void ActivateFocus();
    // To the next focusable control in that direction that shows enough of itself, else two lines on.
    void MoveFocus(bool forward);
    // Keeps the focus on a control in view: keyMode 1 asks that it shows enough of itself to be used.
    void FixFocus(MQZPage* page, int keyMode);
    void ScrollDownLines();
    void ScrollUpLines();
    MPenTracker& GetPenTracker() { return m_tracker; }
    MFlingScroller& GetFlingScroller() { return m_fling; }

protected:
    // The regions of the page in the band from top to bottom (first to last); with none the answer is false
    // and the focus's popup closes, as its control is out of view.
    static bool FindShownRegions(MQZPage& page, int top, int bottom, int& first, int& last);
    // The visible page rectangle and, as FindShownRegions, the regions shown in it.
    bool FindVisibleRegions(MQZPage* page, RECT& visible, int& first, int& last);
    // An animated region painted its next frame over the page rectangle: the tiles under it are stale. Here
    // nothing, the normal engine paints without tiles.
    virtual void OnRegionAnimated(const RECT& pageRect) {}

private:
    using PenHandler = int (IDisplayZone::*)(POINT point, IUINotify* notify);

    // A move or lift of the pen offered first to the scroll bars, then, inside the client rectangle, to the
    // page's zones: 1 when one took it or no stroke runs, 0 outside, -1 when the stroke goes on here.
    int OfferStroke(POINT point, PenHandler handler);
    // Scroll x and y := the values, through the page's clamps; true when neither was clamped.
    // NOTE: y is set even when x was clamped, so that a page narrowed since the last scroll still scrolls.
    bool ScrollTo(int x, int y);
    // The swipe of a drag (dx the pen's way back since pen down): the neighbouring page's preview and the
    // slide towards it.
    void Swipe(int dx);
    void DragScroll(POINT point);
    void DragSelect(POINT point);
    // The tap rule's tolerance: a tenth of the view's width.
    static int GetTapTolerance();
    bool IsTap(POINT dragStart) const;
    void OnTap(POINT point);
    LRESULT PageUp();
    LRESULT PageDown();
    LRESULT SmoothPageUp(int step);
    LRESULT SmoothPageDown(int step);
    // The region n (next focusable in that direction) when enough of it lies in the view, else -1.
    int TakeIfShown(int n, bool forward);
    // Wraps the focus round at the page's end (forward) or top; true when it did.
    bool WrapFocus(bool forward);
    // FixFocus under the page lock; answers the control that lost the focus, if any.
    static MControl* KeepFocusInView(MQZPage& page, int keyMode);
    // FixFocus step 3: a control in view from the focus index on.
    static void SearchFocusInView(MQZPage& page);

    MPenTracker m_tracker;
    MFlingScroller m_fling;
    // The control focused when the stroke began, and its page: a tap activates only that one. Compared,
    // never used.
    const MControl* m_strokeFocus = nullptr;
    const MQZPage* m_strokePage = nullptr;
};

Carries<int> CommandArgument(CommandNumber<MViewEngine2::kScrollToY>);
Carries<int> CommandArgument(CommandNumber<MViewEngine2::kScrollToX>);
// The page's view height is divided by it.
Carries<int> CommandArgument(CommandNumber<MViewEngine2::kPartDown>);
Carries<int> CommandArgument(CommandNumber<MViewEngine2::kPartUp>);
