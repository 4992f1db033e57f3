#pragma once

#include "render/zone/IDisplayZone.h"

class MFont;

// The status strip at a browser window's foot: while the window loads, a one-line zone with the status text,
// its animated dots and the progress. It claims its room only while the window has a pending action, and not
// at all on a Smartphone while the soft-key bar (which shows the same status) is visible. UI thread only.
class MNotifyBarX : public IDisplayZone
{
public:
    static constexpr UINT kDotsInterval = 501;

    // The window's sink, or null for the current window's. The soft-key flag is taken from the shared bars'
    // bottom bar now.
    explicit MNotifyBarX(IUINotify* notify);

    // False while the soft-key bar stands in for the strip.
    bool IsShown();
    // Nothing when not shown or not loading; else the bottom edge up to the strip's top + 1.
    void GetLayoutRect(RECT* request) override;
    // Only the first rectangle, or any with force: the strip is its bottom strip-height pixels.
    void Layout(const RECT& available, bool force) override;
    const RECT* GetRect() override;
    // Nothing when not shown or without a status. Else arms the dots timer (0x67) with this strip, and paints
    // the background, the progress (clamped to 0-100) and the text with its dots from left + 5.
    void Paint(MDrawContext* surface, IUINotify* notify) override;
    // Only the dots timer of this strip while the window loads (else 0, which ends it): each half second adds
    // a dot; past 6 the count starts again and the window is redrawn, else the strip paints itself onto the
    // screen unless the window list is open.
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify) override;
    // Pen down, move and up alike: taken inside the strip while the window loads.
    int OnPenDown(POINT point, IUINotify* notify) override;
    int OnPenUp(POINT point, IUINotify* notify) override;
    int OnPenMove(POINT point, IUINotify* notify) override;
    // " dots N".
    void DumpState(CString& out) override;
    LPCWSTR GetClassName() const override { return u"MNotifyBarX"; }

    int GetDots() const { return m_dots; }

private:
    int OnPen(POINT point);
    bool IsLoading();
    void PaintToScreen();

    int m_height;
    MFont* m_font;
    IUINotify* m_notify;
    bool m_softKey = false;
    RECT m_rect = {};
    RECT m_outerRect = {};
    int m_dots = 0;
    int m_elapsed = 0;
};
