#pragma once

#include "contracts/ICmdEngine.h"
#include "contracts/ICmdListener.h"

#include <vector>

// The process's ordered chain of command listeners: each command, command text or page request is offered to
// the listeners in order until one answers other than -1. The chain does not own its listeners. It is built,
// changed and dispatched on the UI thread (the thread that registered it); a command offered from another
// thread through ICmdEngine is handed to the UI thread first.
class MCmdEngine : public ICmdListener, public ICmdEngine
{
public:
    // The one chain of the process; it lives until the process ends.
    static MCmdEngine& GetInstance();

    MCmdEngine() = default;
    ~MCmdEngine() override;
    MCmdEngine(const MCmdEngine&) = delete;
    MCmdEngine& operator=(const MCmdEngine&) = delete;

    // Each answers the first listener's answer other than -1, or -1 when none takes it. The number of
    // listeners is read again before each step, so a listener added meanwhile is asked too.
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    // From another thread than the UI thread: handed over through the sink (its window sees it first), or
    // through the UI bridge without one, and answered from there.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    LRESULT OnPosted(MPageRequest* request, IUINotify* notify) override;

    // Appends the listener (or puts it first with atFront); duplicates are kept.
    void AddListener(ICmdListener* listener, bool atFront = false);
    // Removes the first occurrence, keeping the order of the rest; false when the listener is not there.
    bool RemoveListener(ICmdListener* listener);
    int GetCount() const { return static_cast<int>(m_listeners.size()); }

    // Makes the calling thread the UI thread and the chain the process's ICmdEngine; Unregister ends that.
    void Register();
    void Unregister();

private:
    template <class Call> LRESULT Dispatch(Call call);
    LRESULT HandOver(UINT command, UINT_PTR argument, IUINotify* notify);

    std::vector<ICmdListener*> m_listeners;
    DWORD m_uiThread = 0;
};
