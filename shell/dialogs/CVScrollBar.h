#pragma once

#include "platform/mfc/CStatic.h"
#include "shell/dialogs/TapAndHold.h"

class CListCtrlEx;

// The dialogs' own vertical scroll bar beside a list (drawn by the program in the skin's colours instead of
// the system's): an arrow button at each end, the track between them and, while the list can scroll, a thumb
// at the list's scroll position. Holding an arrow scrolls a line after 250 ms and then one every 50 ms, a tap
// on the track pages toward the tap (a held one does nothing), and the thumb drags the list. Its list scrolls
// through WM_VSCROLL and LVM_SCROLL.
class CVScrollBar : public CStatic
{
public:
    // The bar's id beside its list.
    static constexpr UINT kControlId = 65535;

    CVScrollBar();

    void SetList(CListCtrlEx* list) { m_list = list; }
    int GetBarWidth() const { return m_width; }
    int GetThumbTop() const { return m_thumbTop; }
    // Puts the thumb at the list's scroll position and repaints.
    void UpdateThumb();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT UpArrow() const;
    RECT DownArrow() const;
    RECT Thumb() const;
    bool OnTrack(POINT point) const;
    int Height() const;
    int ScrollLimit() const;
    void ClampThumb();
    void Step(WORD request);
    void OnPenDown(POINT point);
    void OnPenMove(POINT point);
    void OnPenUp(POINT point);
    void OnTimer(UINT_PTR id);
    void Paint();

    int m_width;
    int m_thumbHeight;
    int m_arrowHeight;
    CListCtrlEx* m_list = nullptr;
    bool m_upPressed = false;
    bool m_downPressed = false;
    bool m_thumbDragged = false;
    int m_thumbTop;
    double m_pixelsPerUnit = 0;
    TapAndHoldFilter m_holds;
};
