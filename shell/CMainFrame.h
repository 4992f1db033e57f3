#pragma once

#include "contracts/ICmdListener.h"
#include "platform/mfc/CFrameWnd.h"
#include "shell/CInputCommandBar.h"
#include "shell/CTovixView.h"

// The one main frame: the full-screen top-level window of class "afxTovix" that holds the view, lays itself
// out around the shell's bars, and takes command lines forwarded by a second start. It is also the first
// listener of the command chain.
class MMenuItemList;

class CMainFrame : public CFrameWnd, public ICmdListener
{
public:
    // A forwarded command line: one message per character (kCmdLineChar) and one at its end (kCmdLineEnd).
    static constexpr UINT kCmdLineMessage = WM_USER + 114;
    static constexpr LPARAM kCmdLineChar = 0x2711;
    static constexpr LPARAM kCmdLineEnd = 0x2712;

    // Shows the Smartphone warning on a device that is not a Pocket PC (start-up goes on) and joins the
    // chain.
    CMainFrame();
    // Leaves the chain, then the view goes.
    ~CMainFrame() override;

    // The class "afxTovix", a copy of the library's; FALSE when it cannot be registered.
    BOOL PreCreateWindow(CREATESTRUCTW& create) override;
    // WM_HELP opens the help page; the Back key's hot key is a focused native text box's (handed back to it)
    // or combo box's (swallowed); everything else is the base's.
    BOOL PreTranslateMessage(MSG* message) override;

    // Shows or hides the shell's bars as the device and the settings say and places the frame between them;
    // on a Pocket PC the frame ends above a menu bar (the edit box's input bar's) and the input panel, on a
    // Smartphone the menu bar takes no room, and while the input panel is open without the top panel the
    // shared tab bar gives its room to the task bar.
    void SetScreenMode(bool showMenuBar, bool showTaskBar, bool showInputButton);
    // SetScreenMode from the settings' screen-layout flags (bytes 0x84 and 0x85 on a Pocket PC).
    void ApplyScreenMode();

    CTovixView& GetView() { return m_wndView; }
    CInputCommandBar& GetInputBar() { return m_inputBar; }
    // 1 while the frame is the active window.
    BYTE IsFrameActive() const { return m_bActive; }

    // The frame's commands: the screen mode, the pen flag, the popup menus (shown, ended), the key-repeat
    // tick and the frame's active flag. -1 for any other, and for the popup menu's end, which others see too.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

protected:
    // Makes the view (a failure fails the frame), the input bar on a device that is not a Pocket PC, then the
    // screen mode.
    int OnCreate(CREATESTRUCTW* create) override;
    void OnActivate(UINT state, HWND other, BOOL minimized) override;
    // The input panel closed while the native edit box is open: the box's field takes its text.
    void OnSettingChange(UINT flag, LPCWSTR section) override;
    // The focus goes to the view.
    void OnSetFocus(CWnd* oldWindow) override;
    // The right soft key (401) sends its command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The soft-key menu bar of the frame's own input bar, else of the edit box's input bar on it; null when
    // neither stands.
    HWND FindMenuBar() const;
    // True when the focus is on a native text or combo box other than the view, which keeps the Back key.
    bool TakesBackKey(const MSG& message);
    // One message of a forwarded command line; answers 1.
    LRESULT OnCmdLineChar(WPARAM character, LPARAM kind);
    // Shows the list as a native popup menu over the view at its popup point and runs the chosen item.
    LRESULT ShowPopupMenu(const MMenuItemList* list, IUINotify* notify);

    CTovixView m_wndView;
    // Made on a device that is not a Pocket PC.
    CInputCommandBar m_inputBar;
    BYTE m_bActive = 1;
};
