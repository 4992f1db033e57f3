#pragma once

#include "render/zone/IDisplayZone.h"

class IViewEngine;

// A cell of a scroll bar placed inside its bar by anchor margins (-1: not anchored on that side).
class MBarItem
{
public:
    // Square until SetSize.
    MBarItem(int size, int left, int right, int top, int bottom);
    virtual ~MBarItem() = default;

    virtual void Paint(MDrawContext* surface) = 0;
    // Centred on each axis without a margin on either side of it, stretched between margins above 0 on both
    // sides; then a left margin of 0 or more puts the left edge at parent left + margin, a right margin the
    // right edge at parent right - margin, likewise top and bottom, each move keeping the size.
    void Layout(const RECT& parent);
    // The rectangle becomes (0, 0, width, height).
    void SetSize(int width, int height);
    void SetLeftMargin(int margin) { m_left = margin; }
    void SetTopMargin(int margin) { m_top = margin; }
    const RECT& GetRect() const { return m_rect; }
    bool Contains(POINT point) const;

protected:
    int GetLeftMargin() const { return m_left; }
    int GetTopMargin() const { return m_top; }

private:
    RECT m_rect;
    int m_left;
    int m_right;
    int m_top;
    int m_bottom;
};

// An arrow button at one end of a bar; its glyph points to the end it is anchored at.
class MScrollAddButtomItem : public MBarItem
{
public:
    MScrollAddButtomItem(bool vertical, int size, int left, int right, int top, int bottom);
    void Paint(MDrawContext* surface) override;

private:
    bool m_vertical;
};

// The draggable thumb of a bar.
class MScrollMoveButItem : public MBarItem
{
public:
    MScrollMoveButItem(bool vertical, int size, int left, int right, int top, int bottom);
    void Paint(MDrawContext* surface) override;

private:
    bool m_vertical;
};

// The scroll bars of a page view, a child zone of its view engine: full bars with arrows and thumbs along the
// right and bottom edges, or thin translucent indicators over the page. Taps on arrows and the track scroll
// (repeated on timer 0x6E while held), the thumbs drag. The engine clamps the scroll positions. UI thread
// only.
class MViewScroll : public IDisplayZone
{
public:
    static constexpr UINT kFirstRepeat = 200;
    static constexpr UINT kNextRepeat = 20;
    static constexpr int kMinThumb = 30;

    // The engine, or null for the sink's engine at the first paint. The bar thickness is the application's
    // scroll-strip width now.
    explicit MViewScroll(IViewEngine* engine);

    // The settings hide the bars, there is no scroll strip, or the screen layout has neither the tools menu
    // nor the top panel.
    bool IsThin();
    // Thin: no edges. Full: the right edge up to the vertical bar, and the bottom one up to the horizontal
    // bar while it is shown.
    void GetLayoutRect(RECT* request) override;
    void Layout(const RECT& available, bool force) override;
    // The vertical bar.
    const RECT* GetRect() override;
    // Decides which bars show (a change lays the engine out again and asks for a redraw), places the thumbs
    // and paints either look.
    void Paint(MDrawContext* surface, IUINotify* notify) override;
    // The repeat of a held arrow or track: again at the last point, then every 20 ms; 0 (ended) once the pen
    // is up or a thumb is dragged.
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify) override;
    // On a thumb: a drag starts. On an arrow: a step of the bar thickness; on the track: a page less the bar
    // thickness. The repeat timer is armed for 200 ms. The corner square between two full bars is taken.
    int OnPenDown(POINT point, IUINotify* notify) override;
    int OnPenUp(POINT point, IUINotify* notify) override;
    // A drag scrolls by the pen's step scaled from the track to the page, while the pen stays within 40
    // pixels left of the vertical bar or 30 above the horizontal one; elsewhere the drags end.
    int OnPenMove(POINT point, IUINotify* notify) override;
    // The looks and bars shown: " thin", " vertical", " horizontal".
    void DumpState(CString& out) override;
    LPCWSTR GetClassName() const override { return u"MViewScroll"; }

    int GetScrollY();
    int GetScrollX();
    bool SetScrollY(int y);
    bool SetScrollX(int x);
    int GetPageHeight();
    int GetPageWidth();
    int GetViewHeight();
    int GetViewWidth();

    const RECT& GetHorizontalRect() const { return m_horizontalRect; }
    const RECT& GetVerticalThumb() const { return m_verticalThumb.GetRect(); }
    const RECT& GetHorizontalThumb() const { return m_horizontalThumb.GetRect(); }

private:
    bool HasCorner() const { return !m_thin && m_verticalShown && m_horizontalShown; }
    bool InCorner(POINT point) const;
    void UpdateShown(IUINotify* notify);
    void UpdateThumbs();
    void PaintFull(MDrawContext* surface);
    void PaintThin(MDrawContext* surface);
    void PaintIndicator(MDrawContext* surface, RECT indicator, bool vertical);
    int StepVertical(POINT point);
    int StepHorizontal(POINT point);
    void Scrolled(IUINotify* notify);
    int DragDivisor(int barLength) const;
    void EndPen();

    IViewEngine* m_engine;
    bool m_verticalShown = false;
    bool m_horizontalShown = false;
    bool m_thin = true;
    int m_indicator;
    bool m_horizontalDrag = false;
    bool m_verticalDrag = false;
    bool m_penDown = false;
    int m_barSize;
    POINT m_lastPoint = {};
    RECT m_verticalRect = {};
    RECT m_horizontalRect = {};
    MScrollAddButtomItem m_downArrow;
    MScrollAddButtomItem m_upArrow;
    MScrollMoveButItem m_verticalThumb;
    MScrollAddButtomItem m_rightArrow;
    MScrollAddButtomItem m_leftArrow;
    MScrollMoveButItem m_horizontalThumb;
};
