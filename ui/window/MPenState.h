#pragma once

#include "contracts/IUiDispatch.h"

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>

class DisplayEngine;
class ICmdListener;

// What the UI start-up and the settings ask of the shared bars (the chrome set), which are built beside the
// browser windows: either may be empty, and is then left out.
struct ChromeSetHooks
{
    // Builds the one set of shared bars (the start-up's, once, before the first window).
    std::function<void()> build;
    // Applies the skin of the index to every bar.
    std::function<void(int skinIndex)> applySkin;
};

// The view's input state and the browser's side of the view: the UI start-up, the three cross-thread
// hand-offs (commands, command texts, page requests) delivered to the sending window and then along the
// listener chain, the pens and resizes of the view routed to the current window, and the settings applied to
// the UI. One instance, published in ServiceSlot<MPenState> while it exists (the application timers read the
// pen flag).
//
// UI thread only: other threads reach it through the UI bridge (MUIBridge).
class MPenState : public IUiDispatch
{
public:
    // chain: the command listeners, asked after the window (MCmdEngine).
    MPenState(ICmdListener& chain, ChromeSetHooks chrome);
    ~MPenState() override;
    MPenState(const MPenState&) = delete;
    MPenState& operator=(const MPenState&) = delete;

    // IUiDispatch. window: an IBrowserWindow address (a window's sink sent it), or 0 for the current window.

    // In order: the temporary folder and the work pool, the default timer callback, the start broadcast,
    // fonts, the settings-applied broadcast, ApplySettings, fonts again, the shared bars, one window, the
    // first page ("ext:page:init" while no sn is held, else the window's start page), the application timers
    // and the frame-activation command.
    void StartUi(bool addressGiven) override;
    // The window's answer when it is not -1; else -1 for 0xA13 (the pen flag cleared, the listeners not
    // asked), else the chain's.
    LRESULT DispatchCommand(UINT command, UINT_PTR argument, LPARAM window) override;
    // Null: -1. A text not beginning "ext:" is opened as an address ("ext:go:go:" put before it); an "ext:>>"
    // text is a sequence of the texts between its runs of ">", each run in order for the same window (answer
    // 1); any other text goes to the window, then the chain.
    LRESULT RunUrlCommand(LPCWSTR text, LPARAM window) override;
    // Null: 1. The window's OnPosted, then the listeners' until one answers other than -1.
    LRESULT DispatchPosted(MPageRequest* request, LPARAM window) override;
    // Nothing for an empty rectangle; else the view's size, 0xA0B to the listeners with the rectangle, and an
    // edited text field of the current page kept in view.
    void OnViewResize(const RECT& client) override;

    // The view's pens: the point is kept and the current window gets the event, except inside the page
    // area while a text field is being edited (its native edit box takes the pen, and a pen down there
    // closes the field's popup). A pen up goes on only while the pen is tracked (since a pen down or move).
    int PreviewPenDown(int x, int y) override;
    int OnViewPenDown(int x, int y) override;
    int OnViewPenMove(int x, int y) override;
    int OnViewPenUp(int x, int y) override;
    void SetPenTracking(bool tracking) { m_penDown = tracking; }
    void ClearPenFlag() { m_penDown = false; }
    bool IsPenDown() const { return m_penDown; }
    // The point of the last pen down, and when the view's own handler saw it.
    POINT GetPenPoint() const { return POINT{m_penX, m_penY}; }
    DWORD GetPenDownTick() const { return m_penDownTick; }

    // The settings record applied to the fonts, the network choice, the User-Agent, the UI application
    // object's copies, the font description and the skin; then 0xA0F is posted.
    void ApplySettings();

private:
    // The window named by lParam, or the current one.
    static DisplayEngine* WindowOf(LPARAM window);
    LRESULT RunUrl(LPCWSTR text, DisplayEngine* window);
    LRESULT RunSequence(const CString& text, DisplayEngine* window);
    void ArmStartTimers();
    int PenDown(int x, int y, bool preview);
    // The page's focused control is a field being edited and the point lies in the page area.
    static bool IsInEditedField(DisplayEngine* window, int x, int y);
    static void KeepEditedFieldInView(DisplayEngine* window, const RECT& client);

    ICmdListener& m_chain;
    ChromeSetHooks m_chrome;
    bool m_penDown = false;
    DWORD m_penDownTick = 0;
    int m_penX = 0;
    int m_penY = 0;
};
