/*
 * Keeps the focus and capture windows as two slots of a thread's queue, plus a table of pressed
 * keys per thread. SetFocus and SetCapture swap a slot through Exchange under the state lock and
 * send the change messages once that lock is released. The key table needs no lock, being
 * thread-local: NoteKeyMessage writes it as a key message is dispatched, and GetKeyState reads it.
 */
#include "platform/window/Input.h"

#include "platform/kernel/Kernel.h"
#include "platform/window/Messages.h"
#include "platform/window/detail/KeyState.h"
#include "platform/window/detail/WindowState.h"

#include <array>

using namespace tovix::window;

namespace
{

enum class Kept
{
    Focus,
    Capture,
};

// The keys each thread has seen go down and not up yet.
thread_local std::array<bool, 256> keysDown = {};

HWND& Slot(Queue& queue, Kept kept)
{
    return kept == Kept::Focus ? queue.focus : queue.capture;
}

// Puts a window of the calling thread (or NULL) in the thread's focus or capture slot; answers the previous
// one, or `failed` with the error.
bool Exchange(Kept kept, HWND window, HWND& previous)
{
    State& state = TheState();
    Lock lock(state.lock);
    if (window)
    {
        const WindowPtr found = FindOrFail(state, window);
        if (!found)
            return false;
        if (found->threadId != GetCurrentThreadId())
        {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return false;
        }
    }
    HWND& slot = Slot(*CurrentQueue(state), kept);
    previous = slot;
    slot = window;
    return true;
}

HWND Current(Kept kept)
{
    State& state = TheState();
    Lock lock(state.lock);
    const std::shared_ptr<Queue> queue = ExistingQueue(state);
    return queue ? Slot(*queue, kept) : nullptr;
}

} // namespace

HWND SetFocus(HWND window)
{
    HWND previous = nullptr;
    if (!Exchange(Kept::Focus, window, previous))
        return nullptr;
    if (previous == window)
        return previous;
    // Exchange has dropped its lock by now, which matters because SendMessageW takes the same
    // state lock. The slot already holds the new window, so GetFocus inside either handler answers
    // that one.
    if (previous)
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window)
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    return Current(Kept::Focus);
}

HWND SetCapture(HWND window)
{
    HWND previous = nullptr;
    if (!Exchange(Kept::Capture, window, previous))
        return nullptr;
    if (previous && previous != window)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    SetCapture(nullptr);
    return TRUE;
}

HWND GetCapture()
{
    return Current(Kept::Capture);
}

SHORT GetKeyState(int virtualKey)
{
    const auto index = static_cast<size_t>(virtualKey);
    // A negative key turns into a huge index and fails the range test, so it reads as up. The
    // SHORT 0x8000 is negative, so callers can test for less than zero.
    return index < keysDown.size() && keysDown[index] ? static_cast<SHORT>(0x8000) : 0;
}

namespace tovix::window
{

void NoteKeyMessage(UINT message, WPARAM key)
{
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && key < keysDown.size())
        keysDown[key] = message == WM_KEYDOWN;
}

} // namespace tovix::window
