#pragma once

#include "render/zone/ILayoutAble.h"

#include "contracts/CommandArgument.h"
#include "base/thread/MRefData.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <memory>

class IUINotify;
class MDrawContext;

// The base of every bar drawn around the page (tab, command and soft-key bars, search and input bars, side
// bar, window list, scrolling lists). A bar has a screen rectangle in view coordinates and docks to one edge
// of its window; it lays its content (buttons) out in a content rectangle with its top-left corner at
// (0, 0), which a scrolling list makes larger than the screen rectangle and shows from the content offset.
// The content is drawn into the bar's own back buffer, redrawn only when the bar is dirty, when its size
// changed or when the skin changed (the process-wide skin generation): painting a clean bar is one copy.
// Reference counted (released, never deleted). UI thread only.
class MWindowView : public ILayoutAble, public zentlib::MRefData
{
public:
    static constexpr int kDockTop = 0;
    static constexpr int kDockLeft = 1;
    static constexpr int kDockRight = 2;
    static constexpr int kDockBottom = 3;
    static constexpr int kDockNone = 4;

    // Not docked (kDockNone), visible, not active, dirty, no back buffer.
    MWindowView();
    ~MWindowView() override;

    // By the dock side, the strip of the screen rectangle the bar takes from the other zones: top (-1,
    // bottom - 1, -1, -1), left (right - 1, -1, -1, -1), right (-1, -1, left + 1, -1), bottom (-1, -1, -1,
    // top + 1); not docked, all -1.
    void GetLayoutRect(RECT* request) override;
    // Nothing: bars get their rectangles through SetRect.
    void Layout(const RECT& available, bool force) override;
    // A new screen rectangle is stored and Relayout runs; the same one again does nothing.
    void SetRect(const RECT& rect) override;
    // Bars arrange their content here, in the content rectangle; here nothing.
    virtual void LayoutContent(const RECT& content);
    // SetClientRect(screen rectangle), LayoutContent(content rectangle), Invalidate(false).
    virtual void Relayout();
    // The content rectangle becomes (0, 0, width, height) of rect.
    virtual void SetClientRect(const RECT& rect);
    virtual int GetDockSide();
    virtual const CString& GetName();
    // Null sets the empty name.
    virtual void SetName(LPCWSTR name);
    // True when the name is not null and equals the bar's exactly.
    virtual bool HasName(LPCWSTR name);
    // The active flag, and only while IsVisible.
    virtual bool IsActive();
    // Stores the flag and invalidates the bar.
    virtual void SetActive(bool active);
    virtual bool IsVisible();
    // Only the flag: nothing is invalidated.
    virtual void SetVisible(bool visible);
    // Called first by every Paint; here nothing.
    virtual void BeforePaint(MDrawContext* surface, IUINotify* notify);
    // Draws the content into the back buffer, with the screen rectangle moved to (0, 0) meanwhile; here
    // nothing.
    virtual void DrawContent(MDrawContext* surface);
    // BeforePaint; Relayout when a layout was requested; the back buffer made or redrawn when needed; then
    // copied onto the surface at the screen rectangle, from the content offset.
    virtual void Paint(MDrawContext* surface, IUINotify* notify);
    // The same onto the UI application object's screen surface, then that rectangle shown on the screen:
    // one bar updated without repainting the window.
    virtual void PaintNow();
    // True when the point lies in the screen rectangle: a plain bar swallows the pen on itself.
    virtual int OnPenDown(POINT point, IUINotify* notify);
    virtual int OnPenMove(POINT point, IUINotify* notify);
    virtual int OnPenUp(POINT point, IUINotify* notify);
    // Here -1.
    virtual LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify);
    // OnCommand with the argument the command carries.
    template <UINT Command> LRESULT OnCommandOf(CommandArgumentType<Command> value, IUINotify* notify)
    {
        return OnCommand(Command, ArgumentFor<Command>(value), notify);
    }
    virtual LRESULT OnUrl(LPCWSTR text, IUINotify* notify);
    // Here 0.
    virtual int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter);
    // Content and screen coordinates: content (x, y) shows at (x + screen left - offset x, y + screen top -
    // offset y).
    virtual void ContentToScreen(POINT* out, POINT point);
    virtual void ContentRectToScreen(RECT* out, const RECT& rect);
    virtual void ScreenToContent(POINT* out, POINT point);
    virtual void ScreenRectToContent(RECT* out, const RECT& rect);
    // The bar dump: "<class> [screen rectangle]", the name quoted, the dock side, then flags and content.
    virtual void Dump(CString& out, int level);
    virtual LPCWSTR GetClassName() const { return u"MWindowView"; }

    // Now: dirty and PaintNow. Otherwise only a clean bar becomes dirty and has the main view invalidated,
    // so that a run of invalidations costs one repaint; that also from other threads (loading threads
    // refresh the shared bars).
    void Invalidate(bool now);
    // The next Paint runs Relayout.
    void RequestLayout() { m_needsLayout = 1; }
    // The content rectangle.
    const RECT& GetClientRect() const { return m_contentRect; }
    // The content rectangle as it is given (a scrolling list's full size).
    void SetContentRect(const RECT& rect) { m_contentRect = rect; }
    // With content taller than the screen rectangle, the offset becomes y clamped to [0, content height -
    // screen height], answering true when neither end is reached; otherwise false and nothing changes.
    bool ScrollToY(int y);
    const RECT& GetScreenRect() const { return m_screenRect; }
    POINT GetContentOffset() const { return m_contentOffset; }
    void SetDockSide(int side) { m_dockSide = side; }
    bool IsDirty() const { return m_dirty != 0; }

    // Every bar redraws its back buffer at its next paint (the skin changed).
    static void BumpSkinGeneration();
    static UINT GetSkinGeneration();

private:
    // The back buffer made at the content size when it has none of that size, and redrawn when dirty or
    // when the skin changed; false when the content is empty (nothing to show).
    bool PrepareBackBuffer();
    void CopyBackBuffer(MDrawContext* surface);
    // Where content (0, 0) shows on the screen.
    POINT ContentShift() const;

    UINT m_skinGenerationSeen = 0;
    RECT m_contentRect = {};
    POINT m_contentOffset = {0, 0};
    RECT m_screenRect = {};
    BYTE m_needsLayout = 0;
    int m_dockSide = kDockNone;
    CString m_name;
    BYTE m_visible = 1;
    BYTE m_active = 0;
    std::atomic<BYTE> m_dirty{1};
    std::unique_ptr<MDrawContext> m_backBuffer;
};
