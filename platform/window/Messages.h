#pragma once

// The phone's message queues: one per thread, made when the thread first uses one. Posted messages wait in
// the queue in order; a message sent to another thread's window waits until that thread has handled it;
// WM_PAINT and WM_TIMER are made when the queue has nothing else. A thread's pumping waits (GetMessageW,
// PeekMessageW, WaitMessage, and a blocked SendMessageW of its own, so also every nested modal loop built on
// them) run the messages other threads send it, whatever their filters; kernel waits (WaitForSingleObject,
// Sleep) do not.

#include "platform/kernel/LastError.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinTypes.h"

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // GetTickCount when it was posted or made
    POINT pt;   // the pen's last position on the screen
};
using LPMSG = MSG*;

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Sending.

// To a window of the calling thread: a direct call of its procedure. To another thread's window: queued for
// that thread and blocks until its procedure has answered (meanwhile the caller runs what others send it).
// A window destroyed before it handles the message releases the caller with 0; so does a window unknown at
// the call (with ERROR_INVALID_WINDOW_HANDLE), and the owning thread's end. A window of another process
// (FindWindowW) takes only WM_USER+114, answered from there (0 when it cannot be reached); any other message
// answers 0 with ERROR_ACCESS_DENIED.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posting.

// Queues the message for the window's thread and answers at once, from any thread; NULL `window` posts a
// thread message (hwnd NULL) to the calling thread. FALSE with ERROR_INVALID_WINDOW_HANDLE for an unknown
// window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// FALSE with ERROR_INVALID_THREAD_ID when the thread has no queue (it never used one, or it has ended).
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// WM_QUIT (wParam = exitCode) comes once the thread's posted messages are taken, before paints and timers.
void PostQuitMessage(int exitCode);

// Taking.
//
// Filters: `window` NULL takes messages of every window of the thread and its thread messages; a window takes
// its own messages and its descendants'; (HWND)-1 takes thread messages only. `first`..`last` bounds the
// message number (0, 0: all). WM_QUIT passes every filter. Messages that do not pass wait, in their order.
// Order: sent messages (run, never answered), posted messages in order, WM_QUIT, WM_PAINT of a shown window
// with an invalid area, then WM_TIMER of a timer that is due.

// Waits for a message that passes the filter: 0 for WM_QUIT, -1 (ERROR_INVALID_WINDOW_HANDLE) when the
// filter's window is unknown or is destroyed while the call waits, else TRUE.
BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last);
// The same without waiting: FALSE when nothing passes. PM_REMOVE takes the message; WM_PAINT stays until the
// window's area is validated, and a timer's tick stays pending under PM_NOREMOVE.
BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
// Waits until the queue has something new (running what others send meanwhile).
BOOL WaitMessage();
// Only the queue form (no handles): WAIT_OBJECT_0 once the calling thread's queue has something new posted,
// or, with QS_TIMER in `wakeMask`, while one of its timers is due (running what others send meanwhile);
// WAIT_TIMEOUT after `milliseconds` on the kernel clock. WAIT_FAILED with ERROR_INVALID_PARAMETER when
// handles are given.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
constexpr DWORD QS_MOUSE = 0x0006;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_ALLINPUT = 0x00FF;

// Two pen downs on a window whose class has CS_DBLCLKS, at most this many ms apart on the kernel clock and
// within the double-tap rectangle (SystemMetrics.h), make the second WM_LBUTTONDBLCLK; a third starts anew.
UINT GetDoubleClickTime();

// Calls the procedure of the message's window (of the calling thread) and answers its result; a WM_TIMER with
// a TIMERPROC in lParam calls that instead. 0 for a thread message or an unknown window.
LRESULT DispatchMessageW(const MSG* message);
// For WM_KEYDOWN of VK_RETURN, VK_BACK, VK_TAB and VK_ESCAPE, puts their WM_CHAR at the head of the queue (so
// it comes before the key's WM_KEYUP) and answers TRUE; other keys are FALSE. Printable characters arrive
// from the screen as WM_CHAR of their own, after their WM_KEYDOWN.
BOOL TranslateMessage(const MSG* message);

// Timers, on the kernel's clock (a test clock moves them without waiting).

// Arms timer `id` of `window` (of any thread; the timer belongs to the window's thread): WM_TIMER with wParam
// = id and lParam = `procedure` comes each `elapse` ms (0 counts as 1) once the queue is otherwise idle. At
// most one tick per timer is pending: a loop late by several periods gets one WM_TIMER, and the next period
// counts from when it was taken. Arming an id the window has already replaces that timer and starts its
// period anew. Answers `id` (1 for id 0); with NULL `window`, a new thread timer of the calling thread (hwnd
// NULL) and its id (or `id` itself when it names one already). 0 with ERROR_INVALID_WINDOW_HANDLE for an
// unknown window.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
// Ends the timer and its pending tick; FALSE with ERROR_INVALID_PARAMETER when there is none.
BOOL KillTimer(HWND window, UINT_PTR id);
