#pragma once

#include "base/thread/MLock.h"
#include "contracts/IScriptAction.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class IScriptTask;
class IUINotify;
class MHtmlForm;
class MPageRequest;
class MQZPage;
class MWAPGoTask;
class MWapSession;
class MWapSessionRegistry;
class NameValueList;

// The script side of a page built from markup: it runs the WML tasks of the page's deck when their ids come
// as command texts, the page's "ext:script:goto:" texts and the submits of its HTML forms ("ext:script:
// clientaction:" and a field handle), and the card's events and timer, which the window's tick of once a
// second drives. Everything it opens goes to the window's sink as a page request or a command text.
//
// The tag handler fills it on the loading thread (tasks, events, timer) while the UI thread may already tick
// it; its own lock keeps the two apart, and is never held while the sink is called.
//
// NOTE: on a page fetched directly from an origin server, every address a task, goto or form opens is held to
// the page-command rule (MayRunPageCommand), as a link of the page is. And what runs without the user (the
// card's onenterforward and ontimer) never calls or sends a message before the user has said yes.
class MWapScriptAction : public IScriptAction
{
public:
    // Neither is owned; the page owns the action. Variables go to the given sessions (the process's by
    // default).
    MWapScriptAction(MQZPage* page, IUINotify* sink);
    MWapScriptAction(MQZPage* page, IUINotify* sink, MWapSessionRegistry& sessions);
    ~MWapScriptAction() override;
    MWapScriptAction(const MWapScriptAction&) = delete;
    MWapScriptAction& operator=(const MWapScriptAction&) = delete;

    // "ext:script:goto:" and an address: the address with its "$" parameters taken from the page's fields is
    // opened in direct mode; answers 1. "ext:script:clientaction:" and a field handle: the field's form is
    // submitted and 1 answered, or 0 when the page has no such field. Any other text is a task id: its task
    // runs; answers 1 also when no task has the id.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The window's tick: a pending onenterforward runs once (not on a page that a refresh task asked for
    // again), else the timer counts the elapsed milliseconds; 1 while either is set, else 0.
    int DoEvent(int elapsed, IUINotify* notify) override;

    // "onenterforward", "onenterbackward" or "ontimer" (in any case) stores the URL or task id in that event;
    // any other type is ignored.
    void SetEvent(const CString& type, const CString& url);
    // The card's timer: value in tenths of a second, at least 2000 ms; it fires once, after that much time
    // of ticks, by running the ontimer event.
    void SetTimer(const CString& name, int value);
    // Takes the task and appends it.
    void AddTask(IScriptTask* task);
    // The first task whose id is exactly id, or null. The task stays the action's.
    IScriptTask* FindTask(const CString& id);

    CString GetEvent(const CString& type);
    int GetTimerInterval();

private:
    enum class Trigger
    {
        User,     // a link, soft key or option the user activated
        Automatic // the card's onenterforward or ontimer
    };

    IUINotify* GetSink(IUINotify* given) const { return m_sink ? m_sink : given; }
    CString* FindEvent(const CString& type);
    // A copy of the task with the id (outside the lock the copy is the caller's), or null.
    std::unique_ptr<IScriptTask> CopyTask(const CString& id);
    int RunUrl(const CString& text, Trigger trigger, IUINotify* sink);
    void RunTask(const IScriptTask& task, Trigger trigger, IUINotify* sink);
    void RunEnterForward(const CString& text, IUINotify* sink);
    void OnTimerTick(int elapsed, IUINotify* sink);
    // An ontimer or onenterforward text that is no task: an http or https address loads in direct mode, as a
    // load no user action started.
    void OpenEventAddress(const CString& text, IUINotify* sink);
    void RunGoTask(const MWAPGoTask& task, Trigger trigger, IUINotify* sink);
    void RunPrevTask(const IScriptTask& task, IUINotify* sink);
    void RunRefreshTask(const IScriptTask& task, Trigger trigger, IUINotify* sink);
    void RunGoto(const CString& text, IUINotify* sink);
    void RunClientAction(MHtmlForm* form, IUINotify* sink);
    // The postfield's value with its references resolved from the page's fields, else the session.
    CString ResolvePostfield(const CString& value, const MWapSession* session);
    // Whether the page may open the address; a refused one shows the refusal in the status strip.
    bool MayOpen(const CString& address, IUINotify* sink);
    // The phone hand-off of an automatic task runs only when the user says yes.
    bool ConfirmHandOff(const CString& handOff, IUINotify* sink);
    const CString& GetPageUrl() const;

    MQZPage* m_page;
    IUINotify* m_sink;
    MWapSessionRegistry& m_sessions;
    zentlib::MLock m_lock;
    std::vector<std::unique_ptr<IScriptTask>> m_tasks;
    CString m_onEnterForward;
    CString m_onEnterBackward;
    CString m_onTimer;
    int m_timerInterval = 0;
    int m_timerCount = 0;
};

// A new action of the page with no tasks, no events and no timer.
std::unique_ptr<MWapScriptAction> CreateWapScriptAction(MQZPage* page, IUINotify* sink);
// Appends a copy of the task (a go, prev or refresh task) to the action's tasks; nothing without an action.
void BuildWapTask(MWapScriptAction* action, const IScriptTask& task);
