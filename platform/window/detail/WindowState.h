#pragma once

// What stands behind the window calls: every window, every thread's queue and the classes, under one lock.
// A window procedure is never called with the lock held.

#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovix::window
{

struct Queue;

// A message sent from one thread to another thread's window, waiting for its answer.
struct SentMessage
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<Queue> sender;
    LRESULT result = 0;
    bool done = false;
};

struct Timer
{
    HWND window;
    UINT_PTR id;
    UINT elapse;
    ULONGLONG due; // kernel clock ticks
    TIMERPROC procedure;
};

// One thread's queue, its focus and its capture.
struct Queue
{
    DWORD threadId = 0;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    // Moves on at everything that may give a waiting GetMessageW something new.
    std::uint64_t changes = 0;
    HWND focus = nullptr;
    HWND capture = nullptr;
    UINT_PTR nextThreadTimerId = 1;
    int modalLoops = 0; // running now: a question or a choice of this thread waits for the user
    // While the thread waits for a message with nothing to take: `changes` as it began to wait.
    bool waiting = false;
    std::uint64_t waitingSince = 0;
};

// Where a window draws: its own pixels (client size, 0x00RRGGBB top-down), made on first use.
struct Surface
{
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    HDC dc = nullptr;          // GetDC's, kept for the window's life
    std::vector<HDC> paintDcs; // BeginPaint's, until EndPaint
};

struct WindowClass
{
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HBRUSH background = nullptr;
    std::u16string registeredName; // as RegisterClassW was given it
};

struct Window
{
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<Queue> queue;
    ATOM atom = 0;
    WNDPROC procedure = nullptr;
    HBRUSH background = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0; // without WS_VISIBLE and WS_DISABLED, which the flags below hold
    DWORD exStyle = 0;
    bool child = false;
    HWND parent = nullptr;      // a child's parent, a top-level window's owner
    std::vector<HWND> children; // bottom to top
    RECT rect{}; // a child's in its parent's client coordinates, a top-level window's on the screen
    std::u16string text;
    LONG_PTR userData = 0;
    int id = 0;
    bool visible = false;
    bool shownInactive = false; // shown with SW_SHOWNA or SW_SHOWNOACTIVATE (a menu, a menu bar)
    bool enabled = true;
    bool destroying = false;
    RECT invalid{}; // empty: valid
    bool erase = false;
    Surface surface;
};

using WindowPtr = std::shared_ptr<Window>;

// GetDoubleClickTime's.
constexpr UINT kDoubleClickTime = 500;

// The last pen down that may start a double tap.
struct LastPenDown
{
    HWND window = nullptr;
    ULONGLONG tick = 0;
    POINT point{}; // on the screen
};

struct State
{
    std::mutex lock;
    std::unordered_map<HWND, WindowPtr> windows;
    std::vector<HWND> topLevel; // bottom to top
    std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
    std::vector<WindowClass> classes;
    ATOM nextAtom = 0xC000;
    std::uintptr_t nextHandle = 0x10000;
    POINT pen{};
    LastPenDown lastDown;
    Surface desktop;
    void (*pumpHook)() = nullptr;
    DWORD pumpHookThread = 0;
    ULONGLONG pumpWakeAt = 0; // the hook's thread runs the hook again then, in whatever loop it waits (0: no)
};

using Lock = std::unique_lock<std::mutex>;

State& TheState();

// Everything below expects the state's lock held.

// The calling thread's queue, made on first use; it goes when the thread ends, with the thread's windows.
std::shared_ptr<Queue> CurrentQueue(State& state);
// The calling thread's queue, or null when it has none.
std::shared_ptr<Queue> ExistingQueue(State& state);
WindowPtr Find(State& state, HWND handle);
// Find, or null with ERROR_INVALID_WINDOW_HANDLE.
WindowPtr FindOrFail(State& state, HWND handle);
// Wakes a thread waiting on the queue.
void Notify(Queue& queue);
// The queue's WM_QUIT comes next (PostQuitMessage), and its thread is woken.
void Quit(Queue& queue, int exitCode);
// The window's client origin in screen coordinates.
POINT ClientOrigin(State& state, const Window& window);
int Width(const Window& window);
int Height(const Window& window);
// Shown, with every parent shown.
bool IsShown(State& state, const Window& window);
bool IsDescendant(State& state, HWND ancestor, HWND window);
// The top-level window of a window's family.
WindowPtr TopLevelOf(State& state, WindowPtr window);
// The topmost shown top-level window, or null.
WindowPtr Foreground(State& state);
// Moves the top-level windows the window owns (through itself or a child of its, and those they own in turn)
// to just above it, in their order: a window brought forward never covers a pop-up of its own (a modal
// dialog). Pop-ups shown without activation (menus, menu bars) stay where they are.
void LiftOwnedWindows(State& state, HWND owner);
// Answers a waiting sender (and wakes it).
void Complete(SentMessage& sent, LRESULT result);

// Calls the window's procedure without the lock (taken again before it returns).
LRESULT CallProcedure(Lock& lock, const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageW without the lock (taken again before it returns): a direct call on the window's own thread, a
// send from any other.
LRESULT SendUnlocked(Lock& lock, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the oldest message other threads sent to the queue; false when there is none.
bool ServeOneSent(Lock& lock, Queue& queue);

} // namespace tovix::window

namespace tovix::window
{

// Runs `call(state, window)` under the lock; `failed` (with ERROR_INVALID_WINDOW_HANDLE) for an unknown
// window.
template <typename Result, typename Call> Result WithWindow(HWND handle, Result failed, Call call)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr window = FindOrFail(state, handle);
    return window ? call(state, *window) : failed;
}

// Takes a destroyed window out of everything (lock held): the table, its parent's children or the top-level
// order, its queue's timers, posted messages, focus and capture, its surface; releases its senders with 0.
void Unlink(State& state, const WindowPtr& window);

} // namespace tovix::window
