#pragma once

// The class library's window object: a C++ object bound to one window of the phone's window system. A window
// made through CreateEx carries the library's window procedure, which hands every message to the object bound
// to it (WindowProc); an object unbound with Detach leaves its window to the default handling. The object of
// a window is found again by its handle (FromHandlePermanent). Windows, and so their objects, belong to the
// thread that made them.

#include "platform/mfc/CString.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

class CFont;

class CWnd
{
public:
    CWnd() = default;
    // Destroys the window when one is still bound.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The object bound to the window; null for a window made otherwise, unbound, or destroyed.
    static CWnd* FromHandlePermanent(HWND window);

    // Makes a window of the library's class bound to this object (which must have none yet); the object sees
    // every message from WM_NCCREATE on. A child needs a parent. FALSE when the window cannot be made (the
    // object stays unbound).
    BOOL CreateEx(DWORD exStyle, LPCWSTR windowName, DWORD style, const RECT& rect, HWND parent, UINT id);
    // The same with a class of the library's procedure (GetLibraryClass, or a class registered as its copy).
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  HWND parent, UINT id);
    // The library's window class, registered on first use; NULL when it cannot be.
    static LPCWSTR GetLibraryClass();
    // Binds an existing window (a dialog's control) to this object, which must have none: from now on its
    // messages reach WindowProc, and DefWindowProc hands them to the procedure the window had, unless that
    // was the library's. PreSubclassWindow runs once it is bound. FALSE for an unknown window or one bound
    // already.
    BOOL SubclassWindow(HWND window);
    // The dialog's child of that id, subclassed (SubclassWindow); FALSE when there is none.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Unbinds the window and answers it; from now on it gets the default handling (the procedure it had
    // before SubclassWindow). Null when none was bound.
    HWND Detach();
    // Destroys the bound window (which unbinds it); FALSE when none is bound.
    virtual BOOL DestroyWindow();

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    int GetDlgCtrlID() const;
    HWND GetParent() const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Gives the window the keyboard focus; answers the window that had it.
    HWND SetFocus();
    BOOL ShowWindow(int command);
    BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags);
    // Adds and removes style bits (GWL_STYLE); TRUE when the style changed.
    BOOL ModifyStyle(DWORD remove, DWORD add);
    DWORD GetStyle() const;
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void SetWindowText(LPCWSTR text);
    void GetWindowText(CString& text) const;
    BOOL UpdateWindow();
    void Invalidate(BOOL erase = TRUE);
    // WM_SETFONT with the font's handle; the window does not own the font.
    void SetFont(CFont* font, BOOL redraw = TRUE);

    // The message loop offers each message to this before it is translated and dispatched; TRUE takes the
    // message (it is neither translated nor dispatched). The base takes nothing.
    virtual BOOL PreTranslateMessage(MSG* message);
    // The loop's half of the above: offers the message to the objects of its window and then of each parent
    // in turn, up to (not including) `stop`, until one takes it; TRUE when one did.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* message);

    HWND m_hWnd = nullptr;

protected:
    // Every message of the bound window. The base hands owner-drawn menu items to their menu objects
    // (CMenu::HandleOwnerDraw) and answers DefWindowProc's for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification (WM_COMMAND with the control's id and code) the window is about to send its parent,
    // offered to the window's own object first, as the class library reflects it: TRUE when the object took
    // it (the parent then never sees it). The base takes nothing.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Sends the parent WM_COMMAND with the code, unless the object takes it itself (OnChildNotify).
    void NotifyParent(UINT code);
    // Sends the parent a message about this window (WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, ...), offered to
    // the object first as NotifyParent does; answers the parent's (or the object's) result.
    LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam);
    // After SubclassWindow has bound the window. The base does nothing.
    virtual void PreSubclassWindow() {}
    // After the window's last message (WM_NCDESTROY), once the object is unbound. The base does nothing.
    virtual void PostNcDestroy() {}

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND window);
    void Unbind();

    // The procedure SubclassWindow replaced, or null.
    WNDPROC m_superProcedure = nullptr;
};
