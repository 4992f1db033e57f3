/*
 * Keeps the table of windows and the message queue of each thread that uses them, and passes
 * messages sent between threads. A thread's queue is made on first use and ended by a thread-local
 * owner when the thread ends, which unlinks its windows and answers the senders still waiting.
 * Handles are looked up in the table each time, since a window can go whenever the lock is
 * released. CallProcedure and SendUnlocked release it, so recheck what you read before calling
 * them.
 */
#include "platform/window/detail/WindowState.h"

#include "platform/kernel/Kernel.h"
#include "platform/window/detail/Inspect.h"
#include "platform/window/detail/Surfaces.h"

#include <algorithm>
#include <iterator>

namespace tovix::window
{
namespace
{

// Ends the thread's queue when the thread ends: its windows go (without messages: nobody is left to run
// them) and whoever waits on a message sent to it is released with 0.
void EndQueue(const std::shared_ptr<Queue>& queue)
{
    State& state = TheState();
    Lock lock(state.lock);
    // Collected first, because Unlink erases from the table this loop walks. The copied pointers
    // also keep each window alive while it is unlinked.
    std::vector<WindowPtr> owned;
    for (const auto& [handle, window] : state.windows)
    {
        if (window->threadId == queue->threadId)
            owned.push_back(window);
    }
    for (const WindowPtr& window : owned)
        Unlink(state, window);
    // Unlink has answered the messages for the windows above; this releases the senders of
    // whatever is left, who would otherwise wait forever.
    for (const std::shared_ptr<SentMessage>& sent : queue->sent)
        Complete(*sent, 0);
    queue->sent.clear();
    state.queues.erase(queue->threadId);
}

struct QueueOwner
{
    std::shared_ptr<Queue> queue;
    ~QueueOwner()
    {
        if (queue)
            EndQueue(queue);
    }
};

// Its destructor at thread end is what calls EndQueue, which takes the state's lock, so a thread
// must not end while holding it.
thread_local QueueOwner t_owner;

template <typename Item> void Erase(std::vector<Item>& items, const Item& item)
{
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

} // namespace

State& TheState()
{
    static State* state = new State; // never destroyed: threads that outlive main still end their queues
    return *state;
}

std::shared_ptr<Queue> CurrentQueue(State& state)
{
    if (!t_owner.queue)
    {
        auto queue = std::make_shared<Queue>();
        queue->threadId = GetCurrentThreadId();
        // The table lets other threads reach the queue by thread id, while t_owner gives this
        // thread its own without a lookup.
        state.queues[queue->threadId] = queue;
        t_owner.queue = queue;
    }
    return t_owner.queue;
}

std::shared_ptr<Queue> ExistingQueue(State&)
{
    return t_owner.queue;
}

WindowPtr Find(State& state, HWND handle)
{
    const auto found = state.windows.find(handle);
    return found == state.windows.end() ? nullptr : found->second;
}

WindowPtr FindOrFail(State& state, HWND handle)
{
    WindowPtr window = Find(state, handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

void Notify(Queue& queue)
{
    // A notice on a condition variable is lost when nobody waits yet; the counter still shows that
    // something changed.
    ++queue.changes;
    queue.wake.notify_all();
}

void Quit(Queue& queue, int exitCode)
{
    queue.quit = true;
    queue.quitCode = exitCode;
    Notify(queue);
}

POINT ClientOrigin(State& state, const Window& window)
{
    POINT origin{window.rect.left, window.rect.top};
    // Child rectangles are relative to the parent, so origins add up: a top-level window at (10,
    // 40), a child at (5, 5) and its child at (2, 3) give (17, 48). A top-level window's owner
    // adds nothing.
    if (window.child)
    {
        if (const WindowPtr parent = Find(state, window.parent))
        {
            const POINT parentOrigin = ClientOrigin(state, *parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

int Width(const Window& window)
{
    return window.rect.right - window.rect.left;
}

int Height(const Window& window)
{
    return window.rect.bottom - window.rect.top;
}

bool IsShown(State& state, const Window& window)
{
    if (!window.visible)
        return false;
    if (!window.child)
        return true;
    const WindowPtr parent = Find(state, window.parent);
    // A child whose parent is no longer in the table counts as not shown.
    return parent && IsShown(state, *parent);
}

bool IsDescendant(State& state, HWND ancestor, HWND handle)
{
    WindowPtr window = Find(state, handle);
    // Starts from the window's parent, so a window is not its own descendant, and stops at the
    // top-level window, so an owner is not an ancestor.
    while (window && window->child)
    {
        if (window->parent == ancestor)
            return true;
        window = Find(state, window->parent);
    }
    return false;
}

// Null goes through as null, and a child whose parent chain is broken gives null too.
WindowPtr TopLevelOf(State& state, WindowPtr window)
{
    while (window && window->child)
        window = Find(state, window->parent);
    return window;
}

WindowPtr Foreground(State& state)
{
    for (auto handle = state.topLevel.rbegin(); handle != state.topLevel.rend(); ++handle)
    {
        WindowPtr window = Find(state, *handle);
        if (window && window->visible)
            return window;
    }
    return nullptr;
}

void LiftOwnedWindows(State& state, HWND owner)
{
    std::vector<HWND>& order = state.topLevel;
    // The owner, then what it owns, then what those own in turn.
    std::vector<HWND> family{owner};
    const auto inFamily = [&](HWND handle)
    { return std::find(family.begin(), family.end(), handle) != family.end(); };
    // `family` grows while it is walked, which is how windows owned by owned windows are found.
    // The inFamily test keeps each handle in once, so the loop ends.
    for (std::size_t index = 0; index < family.size(); ++index)
    {
        for (HWND handle : order)
        {
            const WindowPtr window = Find(state, handle);
            const WindowPtr ownedBy =
                window && !window->shownInactive ? TopLevelOf(state, Find(state, window->parent)) : nullptr;
            if (ownedBy && ownedBy->handle == family[index] && !inFamily(handle))
                family.push_back(handle);
        }
    }
    const auto lifts = [&](HWND handle) { return handle != owner && inFamily(handle); };
    std::vector<HWND> lifted;
    std::copy_if(order.begin(), order.end(), std::back_inserter(lifted), lifts);
    std::erase_if(order, lifts);
    const auto place = std::find(order.begin(), order.end(), owner);
    // With the order A, D, B, C and D owned by B, lifting for B removes D and puts it back after
    // B: A, B, D, C. If the owner is not in the order, the lifted windows go on top.
    order.insert(place == order.end() ? place : place + 1, lifted.begin(), lifted.end());
}

void Complete(SentMessage& sent, LRESULT result)
{
    sent.result = result;
    sent.done = true;
    sent.sender->wake.notify_all();
}

LRESULT CallProcedure(Lock& lock, const WindowPtr& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read while the lock is held, since another thread may change the window once it is released.
    // The procedure may even destroy the window, so callers must look it up again before relying
    // on it.
    const WNDPROC procedure = window->procedure;
    const HWND handle = window->handle;
    lock.unlock();
    const LRESULT result = procedure ? procedure(handle, message, wParam, lParam) : 0;
    lock.lock();
    return result;
}

LRESULT SendUnlocked(Lock& lock, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The mutex is not recursive, so a window procedure or call that locks the state would
    // deadlock if it were still held here.
    lock.unlock();
    const LRESULT result = SendMessageW(window, message, wParam, lParam);
    lock.lock();
    return result;
}

bool ServeOneSent(Lock& lock, Queue& queue)
{
    if (queue.sent.empty())
        return false;
    const std::shared_ptr<SentMessage> sent = queue.sent.front();
    // Taken off before the procedure runs, so that a nested call serves the next message and not
    // this one again. Unlink no longer finds it either, so the Complete below is its only answer.
    queue.sent.pop_front();
    State& state = TheState();
    const WindowPtr window = Find(state, sent->window);
    // A window that is gone answers 0, so its sender is still released.
    const LRESULT result =
        window ? CallProcedure(lock, window, sent->message, sent->wParam, sent->lParam) : 0;
    Complete(*sent, result);
    return true;
}

// The caller needs a pointer of its own, not a reference to the table's entry, because the erase
// below destroys that entry while `window` is still in use.
void Unlink(State& state, const WindowPtr& window)
{
    const HWND handle = window->handle;
    state.windows.erase(handle);
    if (window->child)
    {
        if (const WindowPtr parent = Find(state, window->parent))
            Erase(parent->children, handle);
    }
    else
    {
        Erase(state.topLevel, handle);
    }
    Queue& queue = *window->queue;
    std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == handle; });
    std::erase_if(queue.posted, [&](const MSG& message) { return message.hwnd == handle; });
    std::erase_if(queue.sent,
                  [&](const std::shared_ptr<SentMessage>& sent)
                  {
                      if (sent->window != handle)
                          return false;
                      // Each sender is answered as its message is removed; dropping the message
                      // alone would leave that thread waiting.
                      Complete(*sent, 0);
                      return true;
                  });
    // With focus and capture cleared, DeliverKey falls back to the foreground window and
    // DeliverPen to the window under the point.
    if (queue.focus == handle)
        queue.focus = nullptr;
    if (queue.capture == handle)
        queue.capture = nullptr;
    ReleaseSurface(window->surface);
    // The thread may be waiting with a timer or message that has just gone, so it has to look at
    // its queue again.
    Notify(queue);
}

} // namespace tovix::window

namespace tovix::window
{

// Takes the lock itself. A message whose procedure is already running is not counted, as
// ServeOneSent removes it first.
std::size_t SendsWaitingFor(HWND window)
{
    State& state = TheState();
    Lock lock(state.lock);
    const WindowPtr found = Find(state, window);
    if (!found)
        return 0;
    return static_cast<std::size_t>(std::count_if(found->queue->sent.begin(), found->queue->sent.end(),
                                                  [&](const std::shared_ptr<SentMessage>& sent)
                                                  { return sent->window == window; }));
}

} // namespace tovix::window
