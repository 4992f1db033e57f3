#pragma once

#include "base/thread/RefPtr.h"
#include "contracts/IDisplayEngine.h"
#include "render/zone/MZoneView.h"
#include "ui/window/IBrowserWindow.h"
#include "ui/window/MPageManager.h"
#include "ui/window/MUINotify.h"

#include <atomic>
#include <cstdint>
#include <memory>

class IViewEngine;
struct AnchoredStep;
struct MBtnSet;
class MQZPage;

// One browser window (a tab): a zone view holding the window's share of the shared bars and its own status
// strip, showing its page through one of the shared view engines. It owns the page history and the sink
// through which everything working for the window reports back (the sink keeps the pending action).
// Commands, texts, posted requests, pens, keys and timer ticks reach the current window before the listener
// chain. Reference counted: the window manager holds one reference, a running action another.
//
// UI thread, except AddRef, Release, GetPage and IsActive, which loading threads call through the sink.
class DisplayEngine : public MZoneView, public IBrowserWindow, public IDisplayEngine
{
public:
    // An empty window, inactive: the history's empty page shown through the kind-0 shared engine, and the
    // zones of the shared bars the chrome set has, then the status strip.
    DisplayEngine();
    ~DisplayEngine() override;

    // Kinds of the shared view engines.
    static constexpr int kNormalEngine = 0;
    static constexpr int kServerPageEngine = 1;
    static constexpr int kOverviewEngine = 2;
    static constexpr int kUntiledEngine = 3;
    // The built-in image the server-page engine shows as its cursor.
    static constexpr int kCursorImageSlot = 19;

    // IBrowserWindow.
    LONG AddRef() override { return MZoneView::AddRef(); }
    LONG Release() override { return MZoneView::Release(); }
    MQZPage* GetPage() override;
    // The engine still bound to this window is bound again, so that it never keeps a page the history let go.
    void SetPage(MQZPage* page) override;
    IViewEngine* GetViewEngine() override { return m_viewEngine; }
    void GetClientRect(RECT* out) override;
    bool IsActive() override { return m_active.load() != 0; }

    // IDisplayZone: the zone view's layout with force, then the view engine's over the client rectangle.
    void Layout(const RECT& available, bool force) override;
    LPCWSTR GetClassName() const override { return u"DisplayEngine"; }

    // The window's own operations, in their order.
    virtual LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    virtual void GoStartPage();
    // False; the download window answers true.
    virtual bool IsSpecial() { return false; }
    // The zone name: empty for browser windows.
    virtual CString GetName();
    // Tells the chrome set that this page is shown; the window becomes the visible one.
    virtual void Activate();
    // Closes the page's open popup control; the window is no longer the visible one.
    virtual void Deactivate();
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    // A page request posted to the window: a reusable history page is shown again (answer 1), else -1.
    virtual LRESULT OnPosted(MPageRequest* request);
    // Null: the shared command-bar button sets apply; the download window answers its own.
    virtual MBtnSet* GetOwnButtonSet() { return nullptr; }

    // A tick of the application timer table that no one else took.
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify) override;
    // Offered to the window's zones first, then to the view engine; non-zero when taken.
    int OnPenDown(POINT point, bool preview);
    int OnPenUp(POINT point);
    int OnPenMove(POINT point);
    // A key pressed (command 0xA05; the right soft key also comes as 0xA1B): 1 when it was taken, else 0.
    int OnKeyDown(UINT virtualKey, IUINotify* notify);

    // IDisplayEngine: the shell's view paints, binds and titles the window.
    bool HasPage() override { return GetPage() != nullptr; }
    void BindViewEngine() override;
    void Paint(int mode) override;
    CString GetTitle() override;

    // Both present and equal.
    bool IsNamed(LPCWSTR text);
    // The code from which the chrome set labels the right soft key.
    int GetSoftKeyState();
    // The auto-refresh tick the window manager sends every window.
    int TickAutoRefresh(int amount);

    MUINotify* GetNotify() { return m_notify.get(); }
    MPageManager& GetHistory() { return m_history; }
    // -1 while page transitions play, 0 once they were switched off (command 0x901 with 3), for good.
    int GetTransitionState() const { return m_transitionState; }

    // The four view engines all windows share, made together on the first request and kept until exit:
    // 0 normal with scroll bars, 1 server page, 2 overview, 3 normal without scroll bars (a kind outside 0
    // to 3 is 1).
    static IViewEngine* GetSharedViewEngine(int kind);

private:
    using MZoneView::OnPenDown;
    using MZoneView::OnPenMove;
    using MZoneView::OnPenUp;

    // The zones of the shared bars the chrome set has, then the status strip.
    void AddWindowZones();
    // The current page with a reference of the caller's: a call into the page may close it (a command that
    // goes back, a tick that ends the page's work), and the page lives until that call has returned.
    zentlib::RefPtr<MQZPage> HoldPage();
    // The window's engine, bound again first when it shows another window or page now.
    IViewEngine* Engine();
    // The sink's Redraw(0, -1, 0).
    void Redraw();
    // The window's own part of OnCommand, after everyone before it answered -1.
    LRESULT OnOwnCommand(UINT command, UINT_PTR argument, IUINotify* notify);
    // The page's focused control, its script action, then its zones.
    LRESULT OfferToPage(UINT command, UINT_PTR argument, IUINotify* notify);
    // 1 when the key was taken; 0 when the page's soft-key item ran nothing (its post refused).
    LRESULT OnRightSoftKey(IUINotify* notify);
    // The commands of the page's size level and overview (0x1301 to 0x1306).
    LRESULT OnZoomCommand(UINT command, UINT_PTR argument);
    void StepSizeLevel(bool up);
    void AnchoredStepAt(const AnchoredStep& step);
    // The history preview (0x1200) and the slide's ends (0x1201, 0x1202).
    LRESULT PreparePreview(bool forward);
    void SlideEnded(bool left, IUINotify* notify);
    LRESULT OnExtCmd(LPCWSTR text, IUINotify* notify);
    LRESULT OnExtSet(LPCWSTR text);
    LRESULT OnExtDiv(LPCWSTR text);
    // The effect and the rectangle of the page transition of a paint, or false when none plays.
    bool PlaysTransition(int mode);
    int TransitionEffect(int mode);
    RECT TransitionRect(int effect);
    // The shared engines bound to this window's sink are unbound (the sink goes with the window).
    void UnbindSharedEngines();

    int m_lastOverlayCount = 0;
    RECT m_lastPageRect = {};
    std::atomic<MQZPage*> m_page{nullptr};
    MPageManager m_history;
    IViewEngine* m_viewEngine = nullptr;
    std::unique_ptr<MUINotify> m_notify;
    // The last painted page by its serial (0: none yet), so that a new page made where it lay is another.
    std::uint64_t m_lastPainted = 0;
    int m_lastHistoryIndex = 0;
    // -1: transitions on; 0: switched off for good.
    int m_transitionState = -1;
    std::atomic<BYTE> m_active{0};
};
