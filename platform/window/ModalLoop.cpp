/*
 * Pumps the calling thread's messages for a modal window until a condition holds, and keeps in
 * each queue a count of the loops running on it. QuestionWaits reads those counts under the state
 * lock, so it can tell about loops on other threads as well as its own.
 */
#include "platform/window/ModalLoop.h"

#include "platform/window/detail/WindowState.h"

#include <algorithm>

namespace tovix::window
{
namespace
{

// Counts the loop in its thread's queue while it runs.
class Depth
{
public:
    Depth()
    {
        State& state = TheState();
        Lock lock(state.lock);
        m_queue = CurrentQueue(state);
        ++m_queue->modalLoops;
    }
    ~Depth()
    {
        State& state = TheState();
        Lock lock(state.lock);
        --m_queue->modalLoops;
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    // Shared ownership keeps the queue alive until the destructor, so the count falls on the queue
    // where it rose.
    std::shared_ptr<Queue> m_queue;
};

} // namespace

bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& preview, HWND only)
{
    const Depth depth;
    MSG message;
    // Tested after each dispatch, so the message that finishes the window also ends the loop. A
    // `done` that turns true while GetMessageW runs a sent message is noticed only when that call
    // returns.
    while (!done())
    {
        const BOOL got = GetMessageW(&message, only, 0, 0);
        if (got == 0)
        {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (got == -1)
            return false;
        if (preview && preview(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

bool QuestionWaits()
{
    State& state = TheState();
    Lock lock(state.lock);
    const std::shared_ptr<Queue> own = ExistingQueue(state);
    if (own && own->modalLoops > 0)
        return true;
    // another thread's loop has taken everything given to it so far (a tap on its box, say) and waits
    return std::any_of(state.queues.begin(), state.queues.end(),
                       [](const auto& entry)
                       {
                           const Queue& queue = *entry.second;
                           return queue.modalLoops > 0 && queue.waiting &&
                                  queue.changes == queue.waitingSince && queue.sent.empty();
                       });
}

} // namespace tovix::window
