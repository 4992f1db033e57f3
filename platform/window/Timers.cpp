/*
 * Keeps timers as entries in a thread's queue and makes a WM_TIMER message only when one is asked
 * for and an entry is due. SetTimer and KillTimer edit the list under the state lock; TakeDueTimer
 * and UntilNextTimer read it without locking, so their caller must see to that.
 */
#include "platform/window/Messages.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/window/detail/MessageFilter.h"

#include <algorithm>
#include <optional>

namespace tovix::window
{
namespace
{

ULONGLONG Now()
{
    return kernel::CurrentClock().Ticks();
}

} // namespace

bool TakeDueTimer(State& state, Queue& queue, const MessageFilter& filter, bool remove, MSG& message)
{
    if (!filter.TakesNumber(WM_TIMER))
        return false;
    const ULONGLONG now = Now();
    Timer* due = nullptr;
    for (Timer& timer : queue.timers)
    {
        // The earliest due time wins, and the strict comparison leaves a tie to the entry that
        // comes first in the list.
        if (timer.due <= now && filter.TakesWindow(state, timer.window) && (!due || timer.due < due->due))
            due = &timer;
    }
    if (!due)
        return false;
    message = MadeMessage(state, due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->procedure));
    // The next period counts from now, so missed periods merge into one message: due at 1000 with
    // a period of 100 but taken at 1350, the timer is next due at 1450. Without remove it stays
    // due and is found again.
    if (remove)
        due->due = now + due->elapse;
    return true;
}

DWORD UntilNextTimer(State& state, const Queue& queue, const MessageFilter& filter)
{
    if (!filter.TakesNumber(WM_TIMER))
        return INFINITE;
    std::optional<ULONGLONG> next;
    for (const Timer& timer : queue.timers)
    {
        if (filter.TakesWindow(state, timer.window))
            next = std::min(next.value_or(timer.due), timer.due);
    }
    if (!next)
        return INFINITE;
    const ULONGLONG now = Now();
    // INFINITE means that no timer matches, so a very long wait is capped one below it. An overdue
    // timer gives 0 rather than an unsigned wrap-around.
    return *next <= now ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(*next - now, INFINITE - 1));
}

} // namespace tovix::window

using namespace tovix::window;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    State& state = TheState();
    Lock lock(state.lock);
    std::shared_ptr<Queue> queue;
    if (window)
    {
        const WindowPtr found = FindOrFail(state, window);
        if (!found)
            return 0;
        queue = found->queue;
    }
    else
    {
        queue = CurrentQueue(state);
    }
    // Setting a timer with the same window and id again restarts the existing entry with the new
    // period and procedure.
    auto same = std::find_if(queue->timers.begin(), queue->timers.end(),
                             [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    if (same == queue->timers.end())
    {
        // Without a window, an id that matches no entry is replaced by the queue's next number,
        // which the caller must keep for KillTimer.
        if (!window)
            id = queue->nextThreadTimerId++;
        queue->timers.push_back(Timer{window, id, 0, 0, nullptr});
        same = queue->timers.end() - 1;
    }
    same->elapse = std::max(elapse, 1U);
    same->due = Now() + same->elapse;
    same->procedure = procedure;
    Notify(*queue);
    // A window timer may have id 0, but returning 0 would mean failure, so 1 is returned while the
    // entry keeps 0.
    return window && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    State& state = TheState();
    Lock lock(state.lock);
    std::shared_ptr<Queue> queue;
    if (window)
    {
        const WindowPtr found = Find(state, window);
        queue = found ? found->queue : nullptr;
    }
    else
    {
        queue = ExistingQueue(state);
    }
    // With no queue there is nothing to remove, which is reported the same way as an id that is
    // not found.
    const std::size_t removed = queue ? std::erase_if(queue->timers, [&](const Timer& timer)
                                                      { return timer.window == window && timer.id == id; })
                                      : 0;
    if (removed == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
