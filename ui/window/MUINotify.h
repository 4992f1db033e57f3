#pragma once

#include "base/thread/RefPtr.h"
#include "contracts/IUINotify.h"

#include "base/thread/MEvent.h"
#include "base/thread/MLock.h"
#include "contracts/ILoadBean.h"

#include <vector>

class IBrowserWindow;

// The notification sink of a browser window: everything that works for the window (loading threads, view
// engines, local pages, listeners) reports through it. It keeps the window's status, its pending action (the
// loading thread of the page being fetched) under the action lock with the action-finished event, and hands
// commands, command texts and page requests to the UI thread through MUIBridge with the window as their
// source (lParam: the IBrowserWindow address). NOTE: the pending action, its lock and the event live here
// rather than in the window: the sink lives exactly as long as its window, and the window reaches them only
// through it.
//
// Threads: the status, AddPage, Redraw, the action operations and the three hand-offs are called from loading
// threads too; GetPage to GoHome from the UI thread. No lock is held while anything is sent to the UI thread.
class MUINotify : public IUINotify
{
public:
    // A loading thread waits this long for the previous action of the window to end.
    static constexpr DWORD kActionWait = 4000;
    // How often AddPage offers a page before it gives up.
    static constexpr int kAddPageAttempts = 10;

    // Empty status, no pending action, the event signalled (the first wait passes at once).
    explicit MUINotify(IBrowserWindow* window);
    // Cancels and releases an action still pending.
    ~MUINotify() override;

    // Only while an action is pending: INotify's status, answered 1; otherwise 0, both left alone.
    int GetStatus(CString& out, int* progress) override;

    MQZPage* GetPage() override;
    void SetPage(MQZPage* page) override;
    IViewEngine* GetViewEngine() override;
    void GetClientRect(RECT* out) override;
    // The page's revision grows first when bumpRevision is set; nothing more on an inactive window. what -1
    // asks the bridge to repaint (at once when now is set), any other what sends command 0x901 with it.
    void Redraw(int now, int what, int bumpRevision) override;
    void GoHome() override;
    // Command 0x900 with the page up to 10 times, until the history answers that it took it; an overlay page
    // is announced with 0xA0D first. NOTE: when every offer is refused, the reference handed over is
    // released.
    void AddPage(zentlib::RefPtr<MQZPage> page) override;
    // Cancels the pending action, then keeps this one with the caller's reference; answers 1. The action
    // holds a reference on the window from here to its own EndAction, also when it is cancelled before its
    // thread got to BeginWait.
    int SetPendingAction(ILoadBean* action) override;
    // The pending action, if any, is cancelled and released; then a repaint is asked for.
    void CancelPending() override;
    int HasPending() override;
    // Non-zero while an action is pending, and after its end until the end's repaint has been asked for: the
    // window may still show the load then (its status and the stop button), so it is not at rest.
    int IsSettling();
    // Waits up to kActionWait for the previous action's end (setting the
    // event again when it did not come) and refreshes the bars; answers 1.
    int BeginWait(MPageRequest* request) override;
    // The action is released when it is the pending one (then a repaint); in every case the event is set and
    // the bars are refreshed. Last, the window reference SetPendingAction took for this action is given back
    // on the UI thread (posted kReleaseWindow), or here without a view; that may delete the window and this
    // sink.
    void EndAction(ILoadBean* action, MPageRequest* request) override;
    // 1 at once without a view (MUIBridge); else the UI thread's answer.
    void PostToWindow(MPageRequest* request) override;
    LRESULT ExecuteUrl(LPCWSTR text) override;
    LRESULT SendCommand(UINT command, UINT_PTR argument) override;

private:
    // Under the action lock: the pending action := next; answers the one it held.
    zentlib::RefPtr<ILoadBean> ExchangePending(ILoadBean* next);
    // Under the action lock: whether the action held a window reference, which is then no longer its.
    bool DropHold(ILoadBean* action);
    // The window's destructor races the UI thread on the view engines, so the last release is left to it.
    void ReleaseWindow();
    LPARAM Source() const;
    static void RefreshBars();

    IBrowserWindow* const m_window;
    zentlib::MLock m_actionLock;
    zentlib::RefPtr<ILoadBean> m_pending;
    int m_unpaintedEnds = 0; // ends whose repaint has not been asked for yet
    // Identities only: the actions holding a window reference, pending or cancelled but not ended.
    std::vector<ILoadBean*> m_holds;
    zentlib::MEvent m_finished;
};
