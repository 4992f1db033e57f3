#pragma once

#include "ui/bar/MButtonBarWin.h"

#include "render/view/MFlingScroller.h"
#include "render/view/MPenTracker.h"

// A button bar of full-width rows that lies over the window (it takes no edge) and scrolls when its rows are
// taller than it: dragged with the pen, flung on the list-fling timer, walked with Up and Down. While it is
// shown it takes every key. A tap outside it closes it. UI thread only.
class MScrollAbleListWin : public MButtonBarWin
{
public:
    static constexpr UINT kFlingInterval = 50;

    // Not docked.
    MScrollAbleListWin();

    // The rows stacked from the top at full width.
    void LayoutContent(const RECT& content) override;
    // The content is the rows' total height at the list's width; taller than the list, it shows its end.
    void SetClientRect(const RECT& rect) override;
    // Inside: the stroke starts and the bar's pen down runs. Outside: the list hides and the view forgets the
    // stroke, so that the closing tap does nothing else; answers 1.
    int OnPenDown(POINT point, IUINotify* notify) override;
    // Outside 0. Inside 1: once the stroke has a direction the rows are released and the list follows the
    // pen.
    int OnPenMove(POINT point, IUINotify* notify) override;
    // Outside: the list hides; 1. Inside: a dragged stroke becomes a fling, then the bar's pen up.
    int OnPenUp(POINT point, IUINotify* notify) override;
    // While shown, every key: Enter activates the selected row, Up and Down move the selection (wrapping);
    // all answer 0. Otherwise -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The list-fling timer while the fling runs: one step, stopping at either end; 1. Otherwise 0, which ends
    // the timer.
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter) override;

    // The sum of the rows' preferred heights.
    int GetRowsHeight();
    const MFlingScroller& GetFling() const { return m_fling; }

protected:
    void ResetTracker() { m_tracker.Reset(); }

private:
    void MoveSelection(bool up);
    bool RowsTallerThanList();

    MPenTracker m_tracker;
    MFlingScroller m_fling;
};
