#pragma once

#include "render/view/IViewEngine.h"

struct MRegionPaintInfo;

// The overview of a page much wider than the screen: the whole width of the page reduced to the view's, from
// the overview frame's top down, with a rectangle marking what the normal view shows. The user drags that
// rectangle or taps a point to zoom into it (leaving overview mode), drags the overview itself, and moves the
// rectangle with the keys from table cell to table cell. The frame lives in the page's zoom record (frame x
// and y, in page pixels; the frame is the engine's size in page pixels). Scroll values, page height and the
// commands are in overview pixels.
class MZoomViewEngine : public IViewEngine
{
public:
    MZoomViewEngine();
    ~MZoomViewEngine() override = default;

    // The scroll bars first. A pen on the normal view's rectangle grabs it: the normal view is centred on the
    // pen. Answers 1.
    int OnPagePenDown(POINT point, int flag) override;
    // A tap under 300 ms centres the normal view on the point and leaves overview mode 200 ms later; lifting
    // a grabbed rectangle leaves it too.
    int OnPagePenUp(POINT point) override;
    // A sideways stroke of 40 pixels or more within 1000 ms asks the window for the neighbouring page; a
    // grabbed rectangle follows the pen, else the overview does.
    int OnPagePenMove(POINT point) override;
    // Enter leaves overview mode, "5" switches the page's display mode, the arrows move the normal view.
    int OnPageKey(int virtualKey) override;
    // The background, then every background region and every region, first to last, reduced, from the
    // frame's top; the frame kept inside the page first.
    void PaintPage(MDrawContext* surface, MQZPage* page) override;
    // The page's content height in overview pixels.
    int GetPageHeight() override;
    // 0: the overview shows the page's whole width.
    int GetPageWidth() override;
    int GetScrollX() override;
    int GetScrollY() override;
    // The frame moves to the overview position (never below 0; y at most the last engine height of a page
    // taller than the engine); both answer true.
    bool SetScrollX(int x) override;
    bool SetScrollY(int y) override;
    // PaintPage, the scroll bars, then the normal view's rectangle outlined in the skin's two overview pens
    // (the normal view kept inside the frame first); the page's view becomes the engine's client rectangle.
    void PaintView(MDrawContext* surface) override;
    // The scroll commands, in overview pixels (line steps of 14); 0 on an empty page.
    LRESULT OnPageCommand(UINT command, UINT_PTR argument) override;
    LPCWSTR GetClassName() const override { return u"MZoomViewEngine"; }

    // Overview pixels to page pixels: v x content width / view width (the content width for a view of no
    // width).
    int ToPage(int v);
    // Page pixels to overview pixels: v x view width / content width (v itself for a page of no width).
    int ToView(int v);
    void RectToView(RECT& out, const RECT& in);
    // The frame in page pixels: at frame x and y, the engine's size in page pixels.
    void GetFrameRect(RECT& out);
    // Right and left: to the nearest table cell that way, else 60 pixels; down and up: 60 pixels, the frame
    // following the normal view.
    void MoveView(int dx, int dy);

protected:
    // Frame x 0, frame y within the page.
    void ClampFrame(MQZPage& page);
    // The surface zoomed by the engine's width over the page's content width.
    void SetOverviewZoom(MDrawContext* surface, MQZPage& page);
    // Page pixels as that zoom scales them.
    int ToOverview(int v);
    int GetEngineWidth();
    int GetEngineHeight();

private:
    // The page point under a view point: across the page by the scale, down from the frame's top.
    POINT ToPagePoint(POINT point);
    // The normal view's rectangle in page pixels: at the page's scroll, the engine's size.
    RECT GetNormalViewRect();
    // The page scrolled so that the normal view is centred on the page point.
    void CentreOn(POINT pagePoint);
    // The frame moved so that the normal view lies in it.
    void FrameAroundNormalView();
    // The page's scroll y kept inside the frame.
    void KeepNormalViewInFrame();
    void DrawNormalViewFrame(MDrawContext* surface);
    void LeaveOverview();

    POINT m_lastPoint = {0, 0};
    DWORD m_tapStart = 0;
    BYTE m_penDown = 0;
    BYTE m_frameGrabbed = 0;
    // The frame's y when the pen went down: a drag moves the overview from there.
    int m_frameYAtDown = 0;
};
