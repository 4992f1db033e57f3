/*
 * Moves messages between threads and windows through one queue per thread, guarded by the single
 * state lock. Posted messages wait in the queue until Take picks them for GetMessageW or
 * PeekMessageW; DispatchMessageW then calls the window's procedure. Sent messages skip that: Call
 * runs the procedure directly for a window of its own thread, or else queues a SentMessage for the
 * other thread and blocks until it is done. The waits for new input remember the queue's change
 * counter and wake when it has moved, a sent message has arrived or the time is up.
 */
#include "platform/window/Messages.h"

#include "platform/window/detail/RemoteWindows.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/window/detail/KeyState.h"
#include "platform/window/detail/MessageFilter.h"

#include <algorithm>

namespace tovix::window
{

// The handle -1 asks for messages without a window; a real one takes its descendants' messages as
// well.
bool MessageFilter::TakesWindow(State& state, HWND target) const
{
    if (!window)
        return true;
    if (window == reinterpret_cast<HWND>(-1))
        return target == nullptr;
    return target == window || IsDescendant(state, window, target);
}

bool MessageFilter::TakesNumber(UINT message) const
{
    // Both bounds at 0 let every number through; otherwise the range includes both ends, so giving
    // WM_CHAR twice takes WM_CHAR alone.
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool MessageFilter::Takes(State& state, const MSG& message) const
{
    return TakesNumber(message.message) && TakesWindow(state, message.hwnd);
}

MSG MadeMessage(State& state, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{window, message, wParam, lParam, GetTickCount(), state.pen};
}

namespace
{

enum class Taken
{
    Message,
    Quit,
    Nothing,
    FilterGone,
};

bool IsRealWindow(HWND window)
{
    return window && window != reinterpret_cast<HWND>(-1);
}

bool TakePosted(State& state, Queue& queue, const MessageFilter& filter, bool remove, MSG& message)
{
    for (auto posted = queue.posted.begin(); posted != queue.posted.end(); ++posted)
    {
        // Messages that fail the filter stay queued in their order, so a later one that passes can
        // overtake them.
        if (!filter.Takes(state, *posted))
            continue;
        message = *posted;
        if (remove)
            queue.posted.erase(posted);
        return true;
    }
    return false;
}

bool TakeQuit(State& state, Queue& queue, bool remove, MSG& message)
{
    // Quit is a flag rather than a queued entry and is not tested against the filter, so it comes
    // through a narrow one too.
    if (!queue.quit)
        return false;
    message = MadeMessage(state, nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
    if (remove)
        queue.quit = false;
    return true;
}

// The idle moment of the screen's thread: the screen may show what was drawn.
void RunPumpHook(State& state, Lock& lock)
{
    if (!state.pumpHook || state.pumpHookThread != GetCurrentThreadId())
        return;
    void (*hook)() = state.pumpHook;
    // Cleared before the call, so that a new wake time set by the hook survives. The lock is
    // dropped meanwhile because window calls made by the hook would need it.
    state.pumpWakeAt = 0;
    lock.unlock();
    hook();
    lock.lock();
}

// Milliseconds until a timer the filter takes is due or, on the hook's thread, the hook asked to run again.
DWORD UntilNextWake(State& state, const Queue& queue, const MessageFilter& filter)
{
    const DWORD timer = UntilNextTimer(state, queue, filter);
    if (!state.pumpWakeAt || state.pumpHookThread != GetCurrentThreadId())
        return timer;
    const ULONGLONG now = tovix::kernel::CurrentClock().Ticks();
    // A wake time already past gives 0, as the unsigned difference would wrap to a huge value.
    // With 16 ms to the hook's time and 50 to the timer's, the answer is 16.
    return std::min<DWORD>(timer, state.pumpWakeAt <= now ? 0 : static_cast<DWORD>(state.pumpWakeAt - now));
}

// One pass of GetMessageW, PeekMessageW and WaitMessage: runs what was sent, then takes the first message
// that passes, in the order posted, quit, paint, timer; waits for something new when `wait` says so.
Taken Take(MSG& message, const MessageFilter& filter, bool remove, bool wait)
{
    State& state = TheState();
    Lock lock(state.lock);
    const std::shared_ptr<Queue> queue = CurrentQueue(state);
    bool idleShown = false;
    for (;;)
    {
        // Tested on each pass, since the window can be destroyed while a sent message is served or
        // the thread waits.
        if (IsRealWindow(filter.window) && !Find(state, filter.window))
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return Taken::FilterGone;
        }
        // Serving one message starts the pass over, so sent messages are worked off before
        // anything posted is looked at.
        if (ServeOneSent(lock, *queue))
            continue;
        if (TakePosted(state, *queue, filter, remove, message))
            return Taken::Message;
        if (TakeQuit(state, *queue, remove, message))
            return Taken::Quit;
        if (FindPaint(state, *queue, filter, message) || TakeDueTimer(state, *queue, filter, remove, message))
            return Taken::Message;
        if (!idleShown)
        {
            idleShown = true;
            const std::uint64_t before = queue->changes;
            RunPumpHook(state, lock);
            // The hook runs with the lock released, so something may have come in; then the queue
            // is searched again before giving up or waiting. `idleShown` keeps the hook to one run
            // per wait.
            if (queue->changes != before)
                continue;
        }
        if (!wait)
            return Taken::Nothing;
        // No change can slip in unseen before the wait: the lock has been held since the queue was
        // last searched or its counter compared, and the predicate checks against `seen`.
        const std::uint64_t seen = queue->changes;
        queue->waiting = true;
        queue->waitingSince = seen;
        tovix::kernel::CurrentClock().WaitFor(lock, queue->wake, UntilNextWake(state, *queue, filter),
                                              [&] { return queue->changes != seen || !queue->sent.empty(); });
        queue->waiting = false;
        idleShown = false;
    }
}

LRESULT Call(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = FindOrFail(state, window);
    if (!found)
        return 0;
    if (found->threadId == GetCurrentThreadId())
        return CallProcedure(lock, found, message, wParam, lParam);
    const std::shared_ptr<Queue> own = CurrentQueue(state);
    auto sent = std::make_shared<SentMessage>(SentMessage{window, message, wParam, lParam, own});
    found->queue->sent.push_back(sent);
    Notify(*found->queue);
    // While it waits the thread goes on serving messages sent to it; otherwise two threads sending
    // to each other would both block for good. Posted messages are left alone here.
    while (!sent->done)
    {
        if (!ServeOneSent(lock, *own))
            own->wake.wait(lock, [&] { return sent->done || !own->sent.empty(); });
    }
    return sent->result;
}

bool Post(Queue& queue, const MSG& message)
{
    queue.posted.push_back(message);
    Notify(queue);
    return true;
}

char16_t TranslatedChar(UINT virtualKey)
{
    switch (virtualKey)
    {
    case VK_RETURN:
        return u'\r';
    case VK_BACK:
        return u'\b';
    case VK_TAB:
        return u'\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

} // namespace
} // namespace tovix::window

using namespace tovix::window;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsRemoteWindow(window))
        return SendRemote(window, message, wParam, lParam);
    return Call(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = TheState();
    Lock lock(state.lock);
    if (!window)
        return Post(*CurrentQueue(state), MadeMessage(state, nullptr, message, wParam, lParam));
    const WindowPtr found = FindOrFail(state, window);
    return found && Post(*found->queue, MadeMessage(state, window, message, wParam, lParam));
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = TheState();
    Lock lock(state.lock);
    // Only a thread that has a queue already can be posted to; none is made for it here.
    const auto found = state.queues.find(threadId);
    if (found == state.queues.end())
    {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return Post(*found->second, MadeMessage(state, nullptr, message, wParam, lParam));
}

void PostQuitMessage(int exitCode)
{
    State& state = TheState();
    Lock lock(state.lock);
    Quit(*CurrentQueue(state), exitCode);
}

BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last)
{
    switch (Take(*message, MessageFilter{window, first, last}, true, true))
    {
    case Taken::Quit:
        return FALSE;
    case Taken::FilterGone:
        // -1 counts as true in a plain while loop, so callers have to test for it apart from the
        // FALSE of WM_QUIT.
        return -1;
    default:
        return TRUE;
    }
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    const Taken taken = Take(*message, MessageFilter{window, first, last}, (remove & PM_REMOVE) != 0, false);
    return taken == Taken::Message || taken == Taken::Quit;
}

BOOL WaitMessage()
{
    State& state = TheState();
    Lock lock(state.lock);
    const std::shared_ptr<Queue> queue = CurrentQueue(state);
    // Only what changes after this counts: messages already waiting do not end the wait, though a
    // timer already due does.
    const std::uint64_t seen = queue->changes;
    for (;;)
    {
        if (ServeOneSent(lock, *queue))
            continue;
        const MessageFilter any{nullptr, 0, 0};
        if (queue->changes != seen || UntilNextTimer(state, *queue, any) == 0)
            return TRUE;
        tovix::kernel::CurrentClock().WaitFor(lock, queue->wake, UntilNextTimer(state, *queue, any),
                                              [&] { return queue->changes != seen || !queue->sent.empty(); });
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD wakeMask)
{
    if (count != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    tovix::kernel::Clock& clock = tovix::kernel::CurrentClock();
    State& state = TheState();
    Lock lock(state.lock);
    const std::shared_ptr<Queue> queue = CurrentQueue(state);
    const std::uint64_t seen = queue->changes;
    const ULONGLONG start = clock.Ticks();
    const MessageFilter any{nullptr, 0, 0};
    for (;;)
    {
        if (ServeOneSent(lock, *queue))
            continue;
        const DWORD untilTimer = (wakeMask & QS_TIMER) ? UntilNextTimer(state, *queue, any) : INFINITE;
        if (queue->changes != seen || untilTimer == 0)
            return WAIT_OBJECT_0;
        // `start` stays fixed, so serving sent messages does not stretch the limit. With 100 ms
        // allowed, 30 gone and a timer due in 50, the wait is min(70, 50) = 50.
        const ULONGLONG waited = clock.Ticks() - start;
        if (milliseconds != INFINITE && waited >= milliseconds)
            return WAIT_TIMEOUT;
        const DWORD left = milliseconds == INFINITE ? INFINITE : static_cast<DWORD>(milliseconds - waited);
        clock.WaitFor(lock, queue->wake, std::min(left, untilTimer),
                      [&] { return queue->changes != seen || !queue->sent.empty(); });
    }
}

UINT GetDoubleClickTime()
{
    return kDoubleClickTime;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (!message)
        return 0;
    // The timer's callback runs in place of a window procedure and before the state lock is taken,
    // so it can make calls that take that lock.
    if (message->message == WM_TIMER && message->lParam)
    {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                     GetTickCount());
        return 0;
    }
    // Noted before the procedure runs, so GetKeyState inside a key handler already shows this
    // message's effect.
    NoteKeyMessage(message->message, message->wParam);
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = Find(state, message->hwnd);
    if (!found || found->threadId != GetCurrentThreadId())
        return 0;
    return CallProcedure(lock, found, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || message->message != WM_KEYDOWN)
        return FALSE;
    const char16_t character = TranslatedChar(static_cast<UINT>(message->wParam));
    if (!character)
        return FALSE;
    State& state = TheState();
    Lock lock(state.lock);
    const std::shared_ptr<Queue> queue = CurrentQueue(state);
    // Put at the front so that the character is taken ahead of messages already posted, such as
    // the next key.
    queue->posted.push_front(MadeMessage(state, message->hwnd, WM_CHAR, character, message->lParam));
    Notify(*queue);
    return TRUE;
}
