// FIXME: the window calls fail visibly until the window layer is in.
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"

namespace
{

// Result{} is the zero of whichever type is asked for: a null handle, FALSE or 0. Since 0 can also
// be an ordinary answer, the last error is what tells the two apart.
template <typename Result> Result Unbuilt()
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return Result{};
}

} // namespace

ATOM RegisterClassW(const WNDCLASSW*)
{
    return Unbuilt<ATOM>();
}
BOOL UnregisterClassW(LPCWSTR, HINSTANCE)
{
    return Unbuilt<BOOL>();
}
HWND CreateWindowExW(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID)
{
    return Unbuilt<HWND>();
}
BOOL DestroyWindow(HWND)
{
    return Unbuilt<BOOL>();
}
// FALSE here reads the same as the answer for a handle that names no window.
BOOL IsWindow(HWND)
{
    return Unbuilt<BOOL>();
}
LRESULT DefWindowProcW(HWND, UINT, WPARAM, LPARAM)
{
    return Unbuilt<LRESULT>();
}
// Needs no window state, so it really calls the procedure. A null procedure gives 0 and leaves the
// last error alone.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}
HWND GetParent(HWND)
{
    return Unbuilt<HWND>();
}
BOOL IsChild(HWND, HWND)
{
    return Unbuilt<BOOL>();
}
BOOL MoveWindow(HWND, int, int, int, int, BOOL)
{
    return Unbuilt<BOOL>();
}
BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT)
{
    return Unbuilt<BOOL>();
}
// The rectangle is not written, so the caller's variable keeps what it held; the same goes for the
// points in the calls that convert coordinates.
BOOL GetClientRect(HWND, RECT*)
{
    return Unbuilt<BOOL>();
}
BOOL GetWindowRect(HWND, RECT*)
{
    return Unbuilt<BOOL>();
}
BOOL ClientToScreen(HWND, POINT*)
{
    return Unbuilt<BOOL>();
}
BOOL ScreenToClient(HWND, POINT*)
{
    return Unbuilt<BOOL>();
}
int MapWindowPoints(HWND, HWND, POINT*, UINT)
{
    return Unbuilt<int>();
}
BOOL ShowWindow(HWND, int)
{
    return Unbuilt<BOOL>();
}
BOOL IsWindowVisible(HWND)
{
    return Unbuilt<BOOL>();
}
BOOL EnableWindow(HWND, BOOL)
{
    return Unbuilt<BOOL>();
}
BOOL IsWindowEnabled(HWND)
{
    return Unbuilt<BOOL>();
}
HWND WindowFromPoint(POINT)
{
    return Unbuilt<HWND>();
}
BOOL SetWindowTextW(HWND, LPCWSTR)
{
    return Unbuilt<BOOL>();
}
// The buffer is left as it was, without even a terminator, so a caller must not read it after a
// result of 0.
int GetWindowTextW(HWND, LPWSTR, int)
{
    return Unbuilt<int>();
}
int GetWindowTextLengthW(HWND)
{
    return Unbuilt<int>();
}
LONG_PTR GetWindowLongPtrW(HWND, int)
{
    return Unbuilt<LONG_PTR>();
}
LONG_PTR SetWindowLongPtrW(HWND, int, LONG_PTR)
{
    return Unbuilt<LONG_PTR>();
}
int GetDlgCtrlID(HWND)
{
    return Unbuilt<int>();
}
HWND GetDlgItem(HWND, int)
{
    return Unbuilt<HWND>();
}
// The process id is not written either; only the thread id of 0 is returned.
DWORD GetWindowThreadProcessId(HWND, LPDWORD)
{
    return Unbuilt<DWORD>();
}

LRESULT SendMessageW(HWND, UINT, WPARAM, LPARAM)
{
    return Unbuilt<LRESULT>();
}
BOOL PostMessageW(HWND, UINT, WPARAM, LPARAM)
{
    return Unbuilt<BOOL>();
}
BOOL PostThreadMessageW(DWORD, UINT, WPARAM, LPARAM)
{
    return Unbuilt<BOOL>();
}
// There is no result to carry the failure, so the last error is its only sign.
void PostQuitMessage(int)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}
// Returns -1, the error result of GetMessage, because 0 would mean that WM_QUIT had been taken. A
// loop that tests only for nonzero goes on with an unfilled message.
BOOL GetMessageW(LPMSG, HWND, UINT, UINT)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return -1;
}
// FALSE is also the usual answer for an empty queue, and the message is not filled in.
BOOL PeekMessageW(LPMSG, HWND, UINT, UINT, UINT)
{
    return Unbuilt<BOOL>();
}
// Returns at once instead of blocking, so a loop that relies on it to sleep would spin.
BOOL WaitMessage()
{
    return Unbuilt<BOOL>();
}
LRESULT DispatchMessageW(const MSG*)
{
    return Unbuilt<LRESULT>();
}
BOOL TranslateMessage(const MSG*)
{
    return Unbuilt<BOOL>();
}
// 0 is SetTimer's failure value, so no timer id is ever handed out here.
UINT_PTR SetTimer(HWND, UINT_PTR, UINT, TIMERPROC)
{
    return Unbuilt<UINT_PTR>();
}
BOOL KillTimer(HWND, UINT_PTR)
{
    return Unbuilt<BOOL>();
}

BOOL InvalidateRect(HWND, const RECT*, BOOL)
{
    return Unbuilt<BOOL>();
}
BOOL ValidateRect(HWND, const RECT*)
{
    return Unbuilt<BOOL>();
}
BOOL GetUpdateRect(HWND, RECT*, BOOL)
{
    return Unbuilt<BOOL>();
}
BOOL UpdateWindow(HWND)
{
    return Unbuilt<BOOL>();
}
// The null device context comes with an unfilled PAINTSTRUCT.
HDC BeginPaint(HWND, LPPAINTSTRUCT)
{
    return Unbuilt<HDC>();
}
BOOL EndPaint(HWND, const PAINTSTRUCT*)
{
    return Unbuilt<BOOL>();
}
HDC GetDC(HWND)
{
    return Unbuilt<HDC>();
}
int ReleaseDC(HWND, HDC)
{
    return Unbuilt<int>();
}

// Null also stands for no earlier focus window, so only the last error shows the failure.
HWND SetFocus(HWND)
{
    return Unbuilt<HWND>();
}
HWND GetFocus()
{
    return Unbuilt<HWND>();
}
HWND SetCapture(HWND)
{
    return Unbuilt<HWND>();
}
BOOL ReleaseCapture()
{
    return Unbuilt<BOOL>();
}
HWND GetCapture()
{
    return Unbuilt<HWND>();
}
