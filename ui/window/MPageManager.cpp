/*
 * Moves one window through its pages: a history with an index, and a stack of overlays above it.
 * The current page is a raw pointer into one of these two containers, so whoever removes pages
 * must set it again before giving up the lock. Methods that change or read the pages take the lock
 * themselves, and the private helpers rely on it being held. OnCommand makes the move first and
 * only then, with the lock free, passes the resulting page to the sink. ClosePage calls Step while
 * it holds the lock, so the lock has to be re-entrant.
 */
#include "ui/window/MPageManager.h"

#include "base/thread/MUIBridge.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "ui/window/IChromeSet.h"

#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "contracts/MPageRequest.h"
#include "render/page/MQZPage.h"
#include "render/zone/ZoneDump.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace
{

// Two empty strings do not match; otherwise pages that merely lack a token or a side bar would
// count as duplicates of each other.
bool SameNonEmpty(const CString& left, const CString& right)
{
    return !left.IsEmpty() && left == right;
}

// The duplicate rules of an add: an older page goes when both are proxy pages of one page token, when it
// shows the new page's side bar, or when it has the new request's key text.
bool IsDuplicate(MQZPage& older, MQZPage& added)
{
    const MPageRequest& old = older.GetRequest();
    const MPageRequest& request = added.GetRequest();
    if (old.mode == MPageRequest::kModeProxy && request.mode == MPageRequest::kModeProxy &&
        SameNonEmpty(request.pageToken, old.pageToken))
        return true;
    if (SameNonEmpty(added.GetSiteBarName(), older.GetSiteBarName()))
        return true;
    return SameNonEmpty(request.noCacheMarker, old.noCacheMarker);
}

void DumpPage(CString& out, MQZPage& page, bool overlay)
{
    out += u"  MQZPage";
    AppendDumpFlag(out, overlay, u"overlay");
    AppendDumpFlag(out, page.IsEmpty(), u"empty");
    AppendDumpText(out, page.GetTitle());
    if (!page.GetRequest().url.IsEmpty())
    {
        out += u" ->";
        AppendDumpText(out, page.GetRequest().url);
    }
    out += u'\n';
}

} // namespace

MPageManager::MPageManager()
{
    m_history.push_back(zentlib::MakeRef<MQZPage>());
    m_current = m_history.front().Get();
}

MPageManager::~MPageManager() = default;

bool MPageManager::IsOverlayPage(MQZPage* page)
{
    return page && page->GetRequest().flags[MPageRequest::kFlagInternalRequest] != 0;
}

LRESULT MPageManager::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    assert(notify);
    switch (command)
    {
    case WindowCommand::kClosePage:
        ClosePage();
        break;
    case WindowCommand::kBack:
        // Leaving an overlay does not touch the window's load; leaving a history page cancels it,
        // even at index 0 where Step stays put.
        if (!IsOverlayPage(GetCurrentPage()))
            notify->CancelPending();
        Step(false);
        break;
    case WindowCommand::kForward:
        // Cancels only if there is a page to go forward to: at index 2 of 3 pages the load goes
        // on.
        if (!IsOverlayPage(GetCurrentPage()) && GetIndex() < GetCount() - 1)
            notify->CancelPending();
        Step(true);
        break;
    case WindowCommand::kAddPage:
        if (!argument)
            return 1;
        AddPage(ArgumentOf<WindowCommand::kAddPage>(argument));
        notify->SetPage(GetCurrentPage());
        return WindowCommand::kPageAdded;
    case WindowCommand::kNeighbourForward:
        // The pointer travels as the result without a reference; 0 means there is no neighbour.
        return reinterpret_cast<LRESULT>(GetNeighbour(true));
    case WindowCommand::kNeighbourBack:
        return reinterpret_cast<LRESULT>(GetNeighbour(false));
    default:
        return -1;
    }
    notify->SetPage(GetCurrentPage());
    // Close, back and forward all end here, but only back can ask for the start page. It is
    // posted, so it is not run inside this command.
    if (command == WindowCommand::kBack && GetCurrentPage()->IsEmpty())
        MUIBridge::GetInstance().PostCommand(WindowCommand::kStartPage, 0);
    notify->Redraw(0, -1, 0);
    return 1;
}

void MPageManager::AddPage(MQZPage* page)
{
    if (!page)
        return;
    // Declared before the guard, so it is destroyed after it: a reference still held on return is
    // given back with the lock already free.
    auto added = zentlib::RefPtr<MQZPage>::Adopt(page);
    MLockGuard guard(&m_lock);
    // Must come before the containers change, while the page that owns the popup is still held.
    ClosePopup();
    if (IsOverlayPage(page))
    {
        // The index stays as it is, so the history page underneath returns when the overlays are
        // gone.
        m_overlays.push_back(std::move(added));
        m_current = page;
        TellChrome();
        return;
    }
    // This may free the page m_current points to, so both paths below set it again.
    m_overlays.clear();
    // Checked before the cut, so going to a page already held keeps the pages after it.
    if (const int index = IndexOf(page); index >= 0)
    {
        m_index = index;
        m_current = page;
        return;
    }
    // From here m_index may be stale until the append, because the steps below can remove pages
    // before it or the current page itself.
    CutAfterCurrent();
    KeepUnderLimit();
    DropDuplicatesOf(page);
    m_history.push_back(std::move(added));
    m_index = static_cast<int>(m_history.size()) - 1;
    m_current = page;
    TellChrome();
}

void MPageManager::CutAfterCurrent()
{
    m_history.erase(m_history.begin() + m_index + 1, m_history.end());
}

void MPageManager::KeepUnderLimit()
{
    std::uint16_t limit;
    {
        UserSettings* settings = UserSettings::GetInstance();
        // Without settings the guard gets a null lock and the limit is 6.
        MLockGuard guard(settings ? settings->Lock() : nullptr);
        limit = settings ? settings->pagesKept : 6;
    }
    // Makes room for the page about to be added: with a limit of 6 and six pages held, the oldest
    // goes and the add brings the count back to six.
    if (!m_history.empty() && m_history.size() >= limit)
        m_history.erase(m_history.begin());
}

void MPageManager::DropDuplicatesOf(MQZPage* page)
{
    // Runs before the new page is appended; a page compared with itself would match on any of its
    // non-empty keys.
    std::erase_if(m_history, [page](const zentlib::RefPtr<MQZPage>& older)
                  { return older.Get()->IsEmpty() || IsDuplicate(*older.Get(), *page); });
}

void MPageManager::ClosePage()
{
    MLockGuard guard(&m_lock);
    if (!m_overlays.empty())
    {
        // Step pops just the top overlay, closes its popup and tells the bars, so nothing is left
        // to do here.
        Step(false);
        return;
    }
    ClosePopup();
    m_history.erase(m_history.begin() + m_index);
    if (m_history.empty())
        m_history.push_back(zentlib::MakeRef<MQZPage>());
    // The page before the closed one is shown: closing index 2 of A, B, C shows B. Closing index 0
    // of A, B shows B, which has moved to index 0.
    m_index = std::max(m_index - 1, 0);
    ShowHistoryPage();
    TellChrome();
}

void MPageManager::Step(bool forward)
{
    MLockGuard guard(&m_lock);
    ClosePopup();
    if (!m_overlays.empty())
    {
        if (forward)
            return;
        m_overlays.pop_back();
        if (m_overlays.empty())
            ShowHistoryPage();
        else
            m_current = m_overlays.back().Get();
    }
    else
    {
        // At either end the index stays, yet the bars are still told.
        if (!forward && m_index > 0)
            m_index--;
        else if (forward && m_index < static_cast<int>(m_history.size()) - 1)
            m_index++;
        ShowHistoryPage();
    }
    TellChrome();
}

void MPageManager::ActivateIndex(int index)
{
    MLockGuard guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_history.size()))
        return;
    // Activating the page already shown leaves its popup open; an overlay on top counts as another
    // page.
    if (m_current != m_history[static_cast<size_t>(index)].Get())
        ClosePopup();
    m_overlays.clear();
    m_index = index;
    ShowHistoryPage();
    m_current->GetRequest().autoRefreshInterval = 0;
    // Only the bars are told; unlike in OnCommand, no sink is given the page or asked to redraw.
    TellChrome();
}

int MPageManager::FindCachedIndex(const MPageRequest& request)
{
    if (request.params.GetCount() > 0)
        return -1;
    const DWORD now = GetTickCount();
    MLockGuard guard(&m_lock);
    for (size_t index = 0; index < m_history.size(); ++index)
    {
        MQZPage* page = m_history[index].Get();
        const MPageRequest& kept = page->GetRequest();
        // NOTE: the expiry is compared as a signed difference, so the tick count's wrap after 49.7 days
        // neither revives an expired page nor expires a fresh one.
        const bool fresh = static_cast<std::int32_t>(kept.expiryTick - now) > 0;
        // With now at 0xFFFFFFF0 and an expiry of 0x10, the difference is 32 and the page is still
        // fresh.
        if (kept.IsSameRequest(request) && kept.flags[MPageRequest::kFlagExpiry] && !IsOverlayPage(page) &&
            fresh)
            return static_cast<int>(index);
    }
    return -1;
}

MQZPage* MPageManager::GetNeighbour(bool forward)
{
    MLockGuard guard(&m_lock);
    if (!m_overlays.empty())
        return m_history[static_cast<size_t>(m_index)].Get();
    const int index = m_index + (forward ? 1 : -1);
    if (index < 0 || index >= static_cast<int>(m_history.size()))
        return nullptr;
    return m_history[static_cast<size_t>(index)].Get();
}

MQZPage* MPageManager::GetCurrentPage()
{
    MLockGuard guard(&m_lock);
    // The lock covers only this read. The pointer carries no reference, so it is good only while
    // the page stays in the history or the overlays.
    return m_current;
}

int MPageManager::GetIndex()
{
    MLockGuard guard(&m_lock);
    return m_index;
}

int MPageManager::GetCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_history.size());
}

int MPageManager::GetOverlayCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_overlays.size());
}

MQZPage* MPageManager::FindPage(MQZPage* page)
{
    MLockGuard guard(&m_lock);
    // Only addresses are compared and the page is not read, so a pointer to a page already dropped
    // can be asked about. Overlays are not searched.
    return page && IndexOf(page) >= 0 ? page : nullptr;
}

CString MPageManager::Dump()
{
    MLockGuard guard(&m_lock);
    CString out;
    out.Format(u"MPageManager index %d\n", m_index);
    for (const zentlib::RefPtr<MQZPage>& page : m_history)
        DumpPage(out, *page.Get(), false);
    for (const zentlib::RefPtr<MQZPage>& page : m_overlays)
        DumpPage(out, *page.Get(), true);
    return out;
}

void MPageManager::ClosePopup()
{
    if (m_current)
        m_current->CloseFocusPopup();
}

void MPageManager::ShowHistoryPage()
{
    m_current = m_history[static_cast<size_t>(m_index)].Get();
}

void MPageManager::TellChrome()
{
    // Runs under the lock, so m_current must already be set, and the bars' handler should not wait
    // on a thread that needs these pages.
    if (IChromeSet* chrome = ServiceSlot<IChromeSet>::Get())
        chrome->OnPageShown(m_current);
}

int MPageManager::IndexOf(MQZPage* page)
{
    for (size_t index = 0; index < m_history.size(); ++index)
    {
        if (m_history[index].Get() == page)
            return static_cast<int>(index);
    }
    return -1;
}
