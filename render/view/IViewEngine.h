#pragma once

#include "render/zone/MZoneView.h"

#include "render/page/MRegion.h"

#include "render/view/MPageTileCache.h"

#include <functional>

class IUINotify;
class MControl;
class MDrawContext;
class MFlingScroller;
class MPenTracker;
class MQZPage;
struct MSelectionRange;

// What shows the current page of a browser window: it paints the page onto the window's surface, keeps the
// keyboard focus on a visible control, scrolls by keys, commands, pen drags and flings, and turns taps and
// keys into activations. A window keeps one engine of each kind, shared by all its pages, and binds the one
// that suits the page before each layout, paint and event, so an engine never owns the page it shows. As a
// zone view its children are its scroll bars, and its client rectangle is where the page is shown.
//
// How the window drives an engine:
//   - Bind(sink) before anything else, so that the engine takes the sink's current page;
//   - Layout(rect, force) with the engine's rectangle in the view;
//   - PaintView(surface) onto the UI application object's screen surface, before the window's other zones;
//   - OnPagePenDown / OnPagePenMove / OnPagePenUp with view coordinates, OnPageKey with the virtual key (the
//     key-down command 0xA05), OnPageCommand with the window's scroll and focus commands 0x101 to 0x209;
//   - OnPageTimer from the application's timer callback: timer 0x69 (page animation, 100 ms) comes with the
//     engine that armed it as its parameter; timer 0x6C (the fling, no parameter) goes to the engine of the
//     current window. An answer of 0 ends the timer.
// UI thread only.
class IViewEngine : public MZoneView
{
public:
    IViewEngine() = default;
    ~IViewEngine() override = default;

    // The sink is the window's; the page becomes the sink's current page (null without a sink).
    void Bind(IUINotify* notify);
    IUINotify* GetNotify() const { return m_notify; }
    MQZPage* GetPage() const { return m_page; }

    // {scroll x, scroll y, scroll x + view width, scroll y + view height} of the page.
    virtual void GetVisibleRect(RECT& out, MQZPage* page);
    // Marks every tile of the page tile cache stale (when the skin changed); here nothing, an engine without
    // tiles has none.
    virtual void ResetTileCache();
    // A tick of the engine's timers, with the interval and parameter the timer was armed with; here 0.
    virtual int OnPageTimer(INT_PTR id, UINT interval, INT_PTR parameter);
    // Pen handlers with view coordinates: non-zero when taken. flag: non-zero for a pen down the engine
    // should not act on.
    virtual int OnPagePenDown(POINT point, int flag) = 0;
    virtual int OnPagePenUp(POINT point) = 0;
    virtual int OnPagePenMove(POINT point) = 0;
    // -1 when the key is not handled.
    virtual int OnPageKey(int virtualKey) = 0;
    // The full painter: the background, every background region from the last to the first and every region
    // from the first to the last, in page coordinates, with the selection, the focus and the find text
    // marked; a page that animates arms timer 0x69.
    virtual void PaintPage(MDrawContext* surface, MQZPage* page);
    virtual int GetPageHeight() = 0;
    virtual int GetPageWidth() = 0;
    virtual int GetScrollX() = 0;
    virtual int GetScrollY() = 0;
    // Clamped to the page; false when clamped.
    virtual bool SetScrollX(int x) = 0;
    virtual bool SetScrollY(int y) = 0;
    // The size of the view rectangle of the sink's current page; 0 without one.
    virtual int GetViewHeight();
    virtual int GetViewWidth();
    virtual void PaintView(MDrawContext* surface) = 0;
    // -1 when the command is not handled.
    virtual LRESULT OnPageCommand(UINT command, UINT_PTR argument) = 0;

    LPCWSTR GetClassName() const override { return u"IViewEngine"; }

protected:
    // The timer parameter that names this engine.
    INT_PTR GetTimerParameter() const { return reinterpret_cast<INT_PTR>(this); }
    // Arms timer 0x69 (100 ms) with this engine; a timer running already keeps running.
    void ArmAnimationTimer();
    // The rectangle (view coordinates) filled with the page's brush, or with the skin's page brush when the
    // page has none or the skin asks for its own.
    static void FillPageBackground(MDrawContext* surface, MQZPage& page, const RECT& rect);
    // A paint pass over the visible page rectangle: the focused control and the UI's find text when it is not
    // empty; nothing selected.
    static MRegionPaintInfo MakePaintInfo(MQZPage& page, const RECT& visible);
    // The selected part of region `index`: with no selection (null) none; else 0 to the end, none before the
    // start region and after the end region, the start offset in the start region and the end offset in the
    // end region.
    static void SetSelectionOffsets(MRegionPaintInfo& info, const MSelectionRange* selection, int index);
    // Every background region from the last to the first, nothing selected.
    static void PaintBackgrounds(MDrawContext* surface, MQZPage& page, MRegionPaintInfo& info);
    // Paints the region when it is visible in the pass and answers whether it then asks to animate.
    static bool PaintRegion(MDrawContext* surface, MRegion& region, MRegionPaintInfo& info);
    // The server-page and overview painters' pass: every background region and then every region from the
    // first to the last, visible in the pass, the regions with the selection's offsets (null: none); with
    // askAnimation each painted region is asked whether it animates (the answer), else none is.
    static bool PaintInDocumentOrder(MDrawContext* surface, MQZPage& page, MRegionPaintInfo& info,
                                     const MSelectionRange* selected, bool askAnimation);
    // What both painters share, under the page lock: the background over the view rectangle; then, on a page
    // with regions, the viewport set so that regions paint in page coordinates, the background regions, and
    // `paintRegions`, which answers whether a region it painted animates; the page then animates (timer 0x69
    // armed) or not.
    void PaintPass(MDrawContext* surface, MQZPage& page,
                   const std::function<bool(MRegionPaintInfo& info)>& paintRegions);
    // The tiled painters' pass over the page onto the surface, the tile cache first made ready for the
    // engine's rectangle: clipped to the page's view rectangle, stale tiles rendered by PaintTile. The area,
    // origin, order and zoom are the caller's.
    MTilePass StartTilePass(MDrawContext* surface, MQZPage* page);
    // Renders a tile of the page (the rectangle in tile pixels); here nothing, an engine without tiles has
    // none.
    virtual void PaintTile(MDrawContext* tile, MQZPage* page, const RECT& tileRect) {}

    // A stroke begins at the point on the page: the old selection goes (repainted at once), then the tracker
    // starts and the selection notes the stroke's start and the page's scroll; a focused text input's popup
    // closes (repainted at once). Answers the focused control, if any.
    MControl* BeginStroke(MPenTracker& tracker, POINT point);
    // Whether timer 0x69 paints the next animation frames: only while the page animates and nothing else
    // goes on (no fling, no side bar, no slide, no pending action of the window).
    bool MayAnimate(const MFlingScroller& fling) const;
    // The UI's drag multiplier; a value outside 1 to 5 is replaced by 1, which is stored.
    static int TakeDragMultiplier();
    // The window repainted later (invalidated) or at once.
    void Invalidate();
    void RepaintNow();

    IUINotify* m_notify = nullptr;
    MQZPage* m_page = nullptr;
};
