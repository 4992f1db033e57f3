#pragma once

// The phone's windows: classes and window procedures, creation and destruction, position, visibility, text
// and the values a window carries. A window belongs to the thread that made it; its procedure runs only
// there.
//
// How windows show: every window draws into a surface of its own (through GetDC or BeginPaint, Paint.h), and
// the screen shows them composed: children over their parent and clipped to its client area, later siblings
// over earlier ones, top-level windows over the desktop in their order. So a window never draws over another,
// as if every window clipped its children and siblings (the phone's windows always do). A window has no frame
// or caption here: its window rectangle is its client rectangle placed on the screen.

#include "platform/kernel/LastError.h"
#include "platform/win/WinMessages.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/WinTypes.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// The class's windows get WM_LBUTTONDBLCLK in place of the second of two pen downs close in time and place
// (Messages.h: GetDoubleClickTime).
constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

struct WNDCLASSW
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // DefWindowProcW fills the area to erase with it; NULL: nothing is erased
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTW
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// What WM_WINDOWPOSCHANGED carries in lParam.
struct WINDOWPOS
{
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// A class name given as an atom (RegisterClassW's answer) instead of a text.
inline LPCWSTR MAKEINTATOM(ATOM atom)
{
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(atom));
}

// Classes.

// The topmost top-level window of the class (compared without case) whose text is `windowName` (NULL: any);
// else the window another process of this device and user published under the class (CFrameWnd publishes
// its window), reachable only by SendMessageW of WM_USER+114 and SetForegroundWindow. NULL when there is
// none.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// Copies the class name as registered (at most `capacity` - 1 characters and a NUL); answers the number
// copied, 0 for an unknown window.
int GetClassNameW(HWND window, LPWSTR name, int capacity);

// Registers a window class by its name (compared without case) and answers its atom; 0 with
// ERROR_CLASS_ALREADY_EXISTS when the name is taken, ERROR_INVALID_PARAMETER without a name or procedure.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
// Copies a registered class (its name as registered; cbClsExtra, cbWndExtra, icons, cursor and menu name
// zero); FALSE with ERROR_CLASS_DOES_NOT_EXIST for an unknown one.
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST for an unknown class; windows already made keep their procedure.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// Creation and destruction.

// Makes a window of a registered class on the calling thread. WS_CHILD windows sit in their parent's client
// area (x, y relative to it) and need a parent (NULL with ERROR_TLW_WITH_WSCHILD otherwise); other windows
// are top-level, placed on the screen, and `parent` is their owner. CW_USEDEFAULT as x places it at 0, 0; as
// width, a top-level window takes the screen's size and a child its parent's client size. `menu` is a child's
// identifier. Sends WM_NCCREATE (FALSE fails the creation), WM_CREATE (-1 fails it), then WM_SIZE and
// WM_MOVE of where the window is then (WM_CREATE may have moved it); with WS_VISIBLE the window is shown and
// wholly invalid. A failed creation destroys what was made and answers NULL (ERROR_CANNOT_FIND_WND_CLASS for
// an unknown class).
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);

// Destroys the window, its children and the top-level windows it owns, on the thread that owns them (FALSE
// with ERROR_ACCESS_DENIED from another thread). WM_DESTROY goes to the window before its children,
// WM_NCDESTROY to the children first. Its timers are killed, the messages posted to it are dropped, focus and
// capture leave it, and every thread blocked sending it a message is released with 0. Its handle is never
// valid again.
BOOL DestroyWindow(HWND window);

// TRUE for a window that exists (made and not destroyed), whichever thread owns it.
BOOL IsWindow(HWND window);

// The default handling of a message: WM_NCCREATE keeps the window text; WM_PAINT validates (BeginPaint,
// EndPaint); WM_ERASEBKGND fills the area with the class brush (1) or answers 0 without one; WM_CLOSE
// destroys the window; WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH keep and read the text; WM_WINDOWPOSCHANGED
// sends WM_MOVE and WM_SIZE for what changed; WM_CONTEXTMENU of a child goes to its parent; every other
// message answers 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls `procedure` with the message (the way a window whose procedure was replaced calls the one before).
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Family.

// A child's parent, or a top-level window's owner; NULL for neither (or an unknown window).
HWND GetParent(HWND window);
// TRUE when `window` is a child, grandchild ... of `parent`.
BOOL IsChild(HWND parent, HWND window);

// Position and size.

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

inline const HWND HWND_TOP = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0));
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<std::intptr_t>(1));
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));

// Moves and sizes the window (a child relative to its parent's client area); when either changed, sends
// WM_WINDOWPOSCHANGED (whose default handling sends WM_MOVE and WM_SIZE). With `repaint`, the window becomes
// wholly invalid.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Also changes the place among siblings: HWND_TOP, HWND_BOTTOM, or just below the window `insertAfter`
// (HWND_TOPMOST and HWND_NOTOPMOST count as HWND_TOP); SWP_SHOWWINDOW and SWP_HIDEWINDOW show and hide it.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// {0, 0, width, height}.
BOOL GetClientRect(HWND window, RECT* rect);
// The window's rectangle in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// Between a window's client coordinates and the screen's.
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Converts `count` points from one window's client coordinates to another's (NULL: the screen); answers the
// horizontal shift in its low word and the vertical one in its high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// Visibility and input.

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;

// Shows or hides the window and answers whether it was visible before. Sends WM_SHOWWINDOW when the state
// changes; a window shown becomes wholly invalid. A hidden window is not on the screen, gets no WM_PAINT and
// no pen input; hiding it takes the focus and the capture from it and its children.
BOOL ShowWindow(HWND window, int command);
// TRUE when the window and all its parents are shown.
BOOL IsWindowVisible(HWND window);
// A disabled window (and its children) gets no pen or key input. Answers whether it was disabled before;
// sends WM_ENABLE when the state changes.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Puts the window's top-level window above the others; when that changes the foreground window, the old one
// gets WM_ACTIVATE with WA_INACTIVE (lParam the new one), then the new one WA_ACTIVE (lParam the old one).
// The handle's low bit is ignored (the phone sets it to raise owned pop-ups too). From any thread; a window
// of another process (FindWindowW) is raised there.
BOOL SetForegroundWindow(HWND window);
// The topmost shown top-level window, or NULL.
HWND GetForegroundWindow();

// The topmost shown and enabled window under a point on the screen: the deepest child that contains it, or
// NULL over the bare desktop.
HWND WindowFromPoint(POINT point);

// Text (through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH).

BOOL SetWindowTextW(HWND window, LPCWSTR text);
// Copies at most `capacity` - 1 characters and a NUL; answers the number copied.
int GetWindowTextW(HWND window, LPWSTR text, int capacity);
int GetWindowTextLengthW(HWND window);

// Values a window carries.

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

// GWLP_WNDPROC replaces the procedure (later messages go to the new one), GWLP_USERDATA is the program's own,
// GWLP_ID a child's identifier; GWL_STYLE changes WS_VISIBLE and WS_DISABLED only through ShowWindow and
// EnableWindow. The answer is the previous value; 0 with ERROR_INVALID_PARAMETER for another index, and with
// ERROR_INVALID_WINDOW_HANDLE for an unknown window.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

// A child's identifier (the `menu` of CreateWindowExW), and the child of `parent` that has one.
int GetDlgCtrlID(HWND window);
HWND GetDlgItem(HWND parent, int id);

// The thread that owns the window (0 for an unknown window).
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
