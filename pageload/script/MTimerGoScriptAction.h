#pragma once

#include "contracts/IScriptAction.h"

#include "platform/mfc/CString.h"

class MQZPage;

// The timed jump of a page ("sleep_and_jump"): a child of the page's script action that counts the window's
// one-second tick down and then opens its target once.
class MTimerGoScriptAction : public IScriptAction
{
public:
    // What the remaining time becomes when the jump has fired.
    static constexpr int kFired = 0x0FFFFFFF;

    // Remaining time := seconds x 1000 ms (kept between 0 and kFired). NOTE: the page is given so that the
    // target is judged as the page's own links are, by where the page came from.
    MTimerGoScriptAction(const CString& target, int seconds, MQZPage* page);

    // The remaining time less the elapsed milliseconds; once it drops below 0 an http or https target is
    // posted to the window as a load no user action started (on the page's road), a command text goes to
    // ExecuteUrl, and a target the page may not run is refused with a status text; it never fires again.
    // Answers 1.
    int DoEvent(int elapsed, IUINotify* notify) override;

    int GetRemaining() const { return m_remaining; }
    const CString& GetTarget() const { return m_target; }

private:
    int m_remaining;
    CString m_target;
    MQZPage* m_page;
    bool m_fired = false;
};
