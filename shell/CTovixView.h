#pragma once

#include "contracts/ICmdListener.h"
#include "platform/mfc/CWnd.h"
#include "contracts/IViewHandler.h"
#include "shell/MKeyRepeat.h"

#include <memory>
#include <vector>

class IDisplayEngine;

// The frame's one child: it paints the current browser window, runs the browser's start-up on its first
// paint, and hands the commands, command texts and page requests of the UI bridge to the browser's dispatch
// (from other threads as the bridge's messages, from its own thread straight).
class CTovixView : public CWnd, public IViewHandler
{
public:
    CTovixView() = default;
    // The stop broadcast through the chain, the window manager and the first paint's listeners leave it (and
    // those go), and the UI application object forgets the view.
    ~CTovixView() override;

    // Destroys the native popup menu open over the view, if any.
    void DestroyPopupMenu();
    // True once the first paint has run the start-up.
    bool HasStarted() const { return m_started; }
    // A copy of the class library's window class that also takes double taps; null when it cannot be
    // registered.
    static LPCWSTR GetViewClass();

    // The keys become key commands before the class library sees them: a key-down goes to the current window
    // and the chain (consumed unless answered 0), except an arrow's auto-repeat, which the repeat thread
    // serves; a soft key's release on a Pocket PC, where its press is swallowed (one press, one action); hot
    // keys are swallowed, and so is a pen down while a page slides. A pen held down becomes the context menu
    // at its point, a double tap goes to the tab bar when it is shown.
    BOOL PreTranslateMessage(MSG* message) override;

    // IViewHandler: to the browser's dispatch; -1 without one.
    LRESULT OnViewCommand(UINT command, UINT_PTR argument, LPARAM lParam) override;
    LRESULT OnViewUrl(LPCWSTR text, LPARAM lParam) override;
    LRESULT OnViewPosted(MPageRequest* request, LPARAM lParam) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void OnFirstPaintStartup();
    void OnSize(int width, int height);
    // The pen's down, move and up go to the dispatch's pen handlers.
    void OnPen(UINT message, int x, int y);
    // The message's point in the view's client coordinates.
    POINT ViewPoint(const MSG& message) const;
    BOOL PreTranslatePenDown(const MSG& message);
    // The window is the overlay edit box, open over the view and holding the focus.
    bool IsFocusedEditBox(HWND window) const;
    BOOL PreTranslateDoubleTap(const MSG& message);
    LRESULT OnCommandRecord(WPARAM wParam, LPARAM lParam);
    static bool HasCommandLine();
    void RunCommandLine();
    void WriteHomeShortcut();

    HMENU m_popupMenu = nullptr;
    IDisplayEngine* m_lastPainted = nullptr;
    bool m_started = false;
    std::vector<std::unique_ptr<ICmdListener>> m_listeners;
    MKeyRepeat m_keyRepeat;
};

// Removes every pending message of the kind from the window's queue (none for a null window).
void RemovePending(HWND window, UINT message);
// Removes from the view's queue every pending message of the kind, then every WM_KEYDOWN and WM_HOTKEY.
void FlushInputMessages(UINT kind);
// The frame window, recorded at start-up for the exit command; null before.
HWND GetMainFrameWindow();
