#pragma once

#include "base/thread/MEvent.h"
#include "base/thread/MLock.h"
#include "net/services/MQZDispatcher.h"
#include "platform/win/WinTypes.h"

#include <deque>
#include <functional>
#include <memory>

class IStreamReader;
class MLocalPage;

// What passes between the first-run thread and its page. The thread's reports and its store steps wait here
// until the page runs them on the UI thread (when its wake brings the UI thread round, else at its next
// tick), so they reach that page and no other, and the stores are only touched on the UI thread. Once the
// page is gone every call answers -1 at once, the thread's pauses end and its HTTP exchange is closed (an
// assignment's too, and no other server is asked), so the page can wait for the thread without a hang.
class MInitLink final : public IAssignStop
{
public:
    using Step = std::function<int(MLocalPage& page)>;

    // Thread side: waits until the page has run the step and answers its answer, or -1 once the page is gone.
    int Call(Step step);
    // Thread side: waits for up to the milliseconds (less when woken); false once the page is gone.
    bool Pause(DWORD milliseconds);
    // Any thread: ends the thread's pause, or the next one should it not pause now.
    void Wake();
    // Thread side: the exchange to close should the page go meanwhile (null: none).
    void Track(IStreamReader* exchange) override;
    // Thread side: nothing more will come.
    void End();
    bool IsDetached() const;
    bool IsStopped() const override { return IsDetached(); }

    // UI side, before the thread starts: called on the thread, under the link's lock, whenever a step comes,
    // so that the UI side runs it at once rather than at its next tick; never after Detach. It may only post.
    void SetWake(std::function<void()> wake);
    // UI side: runs the waiting steps in order.
    void RunPending(MLocalPage& page);
    // UI side: the page goes; waiting and later steps are dropped.
    void Detach();
    // True while a step waits; otherwise blocks until one comes (true) or the thread has ended (false).
    bool WaitForStep();

private:
    struct Pending
    {
        Step step;
        int answer = -1;
        bool done = false;
    };

    bool IsAnswered(const Pending& pending) const;

    mutable zentlib::MLock m_lock;
    // The thread is woken by an answer or the page's going, the UI side by a step or the thread's end.
    zentlib::MEvent m_threadWake;
    zentlib::MEvent m_uiWake;
    std::deque<std::shared_ptr<Pending>> m_pending;
    std::function<void()> m_wake;
    IStreamReader* m_exchange = nullptr;
    bool m_detached = false;
    bool m_ended = false;
};
