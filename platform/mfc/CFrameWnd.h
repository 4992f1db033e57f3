#pragma once

// The class library's main frame: a top-level window made from a creation structure that the frame may
// change first (PreCreateWindow), with handlers for the messages a frame gets. Once made, the frame is
// published to the other processes of the device and user under its class name (FindWindowW there reaches
// it). When the application's main window is destroyed, the message loop ends (WM_QUIT).

#include "platform/mfc/CWnd.h"

// WM_COMMAND of the application's exit: the frame closes.
constexpr UINT ID_APP_EXIT = 0xE141;
// The id of the frame's view: the child that fills the frame's client area whenever the frame is sized.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// The frame's style that adds the document title to its text; kept, without effect here.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd
{
public:
    CFrameWnd() = default;
    // Destroys the window when it still exists, then ends its publication.
    ~CFrameWnd() override;

    // Fills a creation structure (top-level, full screen, the library's class, the style), offers it to
    // PreCreateWindow and makes the window from it. FALSE when PreCreateWindow refuses or the creation fails
    // (OnCreate answering -1 fails it). The resource id names no resource here.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPED, CWnd* parent = nullptr);
    // The base keeps what LoadFrame filled in and answers TRUE.
    virtual BOOL PreCreateWindow(CREATESTRUCTW& create);

protected:
    // WM_CREATE: 0 goes on, -1 fails the creation. The base answers 0.
    virtual int OnCreate(CREATESTRUCTW* create);
    // WM_ACTIVATE: WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE, and the other window of the change (or null;
    // NOTE: its handle, as it need not be a window of the library). The base does nothing.
    virtual void OnActivate(UINT state, HWND other, BOOL minimized);
    // WM_SETFOCUS. The base does nothing.
    virtual void OnSetFocus(CWnd* oldWindow);
    // WM_SETTINGCHANGE with its flag. The base does nothing.
    virtual void OnSettingChange(UINT flag, LPCWSTR section);
    // WM_COMMAND: TRUE when handled. The base closes the frame on ID_APP_EXIT.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND m_published = nullptr;
};
