/*
 * Carries what a browser window's workers report to the UI thread, and tracks the loading action
 * the window is waiting for. SetPendingAction stores an action and takes a window reference for
 * it, BeginWait lets the loading thread wait for the action before it, and EndAction clears the
 * action, signals the event and gives the reference back. The action lock guards the pending
 * pointer, the holds and the count of unpainted ends, and is free again before Redraw or the
 * window's release runs.
 */
#include "ui/window/MUINotify.h"

#include "base/thread/MUIBridge.h"
#include "contracts/BridgeCommand.h"
#include "contracts/WindowCommands.h"
#include "ui/window/IBrowserWindow.h"
#include "ui/window/IChromeSet.h"
#include "ui/window/MPageManager.h"

#include "base/thread/ServiceSlot.h"
#include "render/page/MQZPage.h"

#include <algorithm>

MUINotify::MUINotify(IBrowserWindow* window) : m_window(window)
{
    m_finished.Set();
}

MUINotify::~MUINotify()
{
    if (ILoadBean* action = m_pending.Get())
        action->Cancel();
}

int MUINotify::GetStatus(CString& out, int* progress)
{
    if (!HasPending())
        return 0;
    return INotify::GetStatus(out, progress);
}

MQZPage* MUINotify::GetPage()
{
    return m_window->GetPage();
}

void MUINotify::SetPage(MQZPage* page)
{
    m_window->SetPage(page);
}

IViewEngine* MUINotify::GetViewEngine()
{
    return m_window->GetViewEngine();
}

void MUINotify::GetClientRect(RECT* out)
{
    m_window->GetClientRect(out);
}

void MUINotify::Redraw(int now, int what, int bumpRevision)
{
    if (bumpRevision)
    {
        if (MQZPage* page = m_window->GetPage())
            page->BumpRevision();
    }
    if (!m_window->IsActive())
        return;
    if (what != -1)
        Send<WindowCommand::kRedrawWithMode>(what);
    else
        MUIBridge::GetInstance().Redraw(now != 0);
}

void MUINotify::GoHome()
{
    SendCommand(WindowCommand::kStartPage, 0);
}

void MUINotify::AddPage(zentlib::RefPtr<MQZPage> page)
{
    if (!page)
        return;
    if (MPageManager::IsOverlayPage(page.Get()))
        SendCommand(WindowCommand::kBeforeOverlayPage, 0);
    for (int attempt = 0; attempt < kAddPageAttempts; ++attempt)
    {
        // The history takes over the reference with the command.
        if (Send<WindowCommand::kAddPage>(page.Get()) == WindowCommand::kPageAdded)
        {
            (void)page.Detach();
            return;
        }
    }
}

int MUINotify::SetPendingAction(ILoadBean* action)
{
    if (action)
    {
        // The reference and the hold are in place before the action becomes pending, so an
        // EndAction right after the exchange finds its hold. A null action takes neither and only
        // cancels what was pending.
        m_window->AddRef();
        MLockGuard guard(&m_actionLock);
        m_holds.push_back(action);
    }
    CancelPending();
    // Another action set in between is cancelled too rather than lost.
    if (zentlib::RefPtr<ILoadBean> earlier = ExchangePending(action))
        earlier.Get()->Cancel();
    return 1;
}

void MUINotify::CancelPending()
{
    // The exchange empties the slot under the lock, so Cancel runs unlocked and a second caller
    // gets null instead of the same action. The entry in m_holds stays until that action's
    // EndAction.
    if (zentlib::RefPtr<ILoadBean> action = ExchangePending(nullptr))
        action.Get()->Cancel();
    Redraw(0, -1, 0);
}

int MUINotify::HasPending()
{
    MLockGuard guard(&m_actionLock);
    return m_pending.Get() != nullptr;
}

int MUINotify::IsSettling()
{
    MLockGuard guard(&m_actionLock);
    return m_pending.Get() != nullptr || m_unpaintedEnds > 0;
}

int MUINotify::BeginWait(MPageRequest*)
{
    if (m_finished.Wait(kActionWait) != WAIT_OBJECT_0)
        m_finished.Set();
    RefreshBars();
    return 1;
}

void MUINotify::EndAction(ILoadBean* action, MPageRequest*)
{
    zentlib::RefPtr<ILoadBean> ended;
    bool held = false;
    {
        MLockGuard guard(&m_actionLock);
        // A cancelled or replaced action no longer matches, so its late end leaves a newer pending
        // action alone; its hold is still dropped below.
        if (action && m_pending.Get() == action)
        {
            ended = std::move(m_pending);
            // Counted in the same locked step that empties m_pending, so IsSettling sees no gap
            // between the end and its repaint.
            ++m_unpaintedEnds;
        }
        held = DropHold(action);
    }
    if (ended.Get())
    {
        ended.Reset();
        Redraw(0, -1, 0);
        MLockGuard guard(&m_actionLock);
        --m_unpaintedEnds;
    }
    m_finished.Set();
    RefreshBars();
    // Must stay last: the release can delete this sink, so no member may be touched afterwards.
    if (held)
        ReleaseWindow();
}

void MUINotify::PostToWindow(MPageRequest* request)
{
    MUIBridge::GetInstance().SendPosted(request, Source());
}

LRESULT MUINotify::ExecuteUrl(LPCWSTR text)
{
    return MUIBridge::GetInstance().OpenUrl(text, Source());
}

LRESULT MUINotify::SendCommand(UINT command, UINT_PTR argument)
{
    return MUIBridge::GetInstance().SendCommand(command, argument, Source());
}

zentlib::RefPtr<ILoadBean> MUINotify::ExchangePending(ILoadBean* next)
{
    // Adopt takes over the caller's reference without adding one. After the swap held carries the
    // former action, which the receiver releases once the guard is gone.
    auto held = zentlib::RefPtr<ILoadBean>::Adopt(next);
    MLockGuard guard(&m_actionLock);
    std::swap(held, m_pending);
    return held;
}

bool MUINotify::DropHold(ILoadBean* action)
{
    const auto hold = std::find(m_holds.begin(), m_holds.end(), action);
    if (!action || hold == m_holds.end())
        return false;
    m_holds.erase(hold);
    return true;
}

void MUINotify::ReleaseWindow()
{
    IBrowserWindow* window = m_window;
    if (PostToView<WindowCommand::kReleaseWindow>(window) <= 0)
        window->Release();
}

LPARAM MUINotify::Source() const
{
    return reinterpret_cast<LPARAM>(m_window);
}

void MUINotify::RefreshBars()
{
    if (IChromeSet* chrome = ServiceSlot<IChromeSet>::Get())
        chrome->RefreshBars();
}
