#pragma once

#include "localpages/kit/MLocalPage.h"

#include "base/thread/ITimer.h"

#include <memory>

class MInitLink;
class MInitThread;

// The first-run check page ("ext:page:init"): the product picture, the tips, the status and the dots. Its
// first tick starts the first-run thread, whose reports it runs as they come (a timer of its own wakes it,
// its ticks serve should that timer not be had); once the thread finished it counts three seconds down and
// opens the welcome page with the outcome. Its own menu has one item, "cancel".
// Creating it tells the runtime hub that the check was shown in this run. Its going stops the thread and
// waits for it; so does StopAllChecks for every such page there is.
class MQZ6InitPageEx : public MLocalPage, public ITimerListener
{
public:
    static constexpr int kCountdownMs = 3000;
    static constexpr int kTickEvent = 1000;

    MQZ6InitPageEx();
    ~MQZ6InitPageEx() override;

    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The window's one-second tick: the first starts the thread; later ones run its reports and, once it
    // finished, count down. Answers 1.
    int DoEvent(int event, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;
    // The wake of the thread's report: runs what it reported. Answers 0, which ends the timer.
    int OnTimer(UINT interval, INT_PTR parameter) override;

    bool IsFinished() const { return m_finished; }
    bool IsSuccess() const { return m_success; }
    const CString& GetMessage() const { return m_message; }
    // Where the thread's reports wait (tests wait on it for the thread).
    MInitLink& GetLink() { return *m_link; }

    // Stops the check of every page there is and waits for its thread. UI thread: the run's stop, before the
    // runtime hub and the connection go, since a page left for another stays in the window's history.
    static void StopAllChecks();

private:
    void StopCheck();
    void StartThread();
    void Finish(bool success);
    void GoHome(IUINotify* notify);

    bool m_success = false;
    CString m_message;
    bool m_startPending = true;
    bool m_finished = false;
    int m_countdown = kCountdownMs;
    std::shared_ptr<MInitLink> m_link;
    std::unique_ptr<MInitThread> m_thread;
};
