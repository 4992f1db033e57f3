#pragma once

#include "base/thread/RefPtr.h"

#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <deque>
#include <vector>

class IUINotify;
class MPageRequest;
class MQZPage;

// The pages of one browser window: a back and forward history of ordinary pages and, over the current history
// page, a stack of overlay pages (internal pages: flag 3 of their request). It holds one reference on every
// page it keeps, keeps at most the settings' pagesKept pages (the oldest goes first), drops duplicates when a
// page is added, serves a reusable page again for a repeated request, and answers the neighbours of the
// current page for the sliding preview. The history is never empty and holds no page twice; an overlay page
// is never in it. Every change of the page shown is told to the shared bars (IChromeSet::OnPageShown), except
// the add of a page already in the history.
//
// UI thread. The lock guards the pages; it is never held while a sink is called.
class MPageManager
{
public:
    // One new empty page, current at index 0, no overlays.
    MPageManager();
    // Releases every overlay page and every history page.
    virtual ~MPageManager();
    MPageManager(const MPageManager&) = delete;
    MPageManager& operator=(const MPageManager&) = delete;

    // The history's commands (close page, back, forward, add page, the neighbours); -1 for any other. The
    // sink is the window's: it is given the current page and asked to redraw.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify);

    // Takes over the caller's reference; null does nothing. An overlay page goes on the stack; an ordinary
    // page clears the overlays and the pages after the current one, makes room under the length limit, drops
    // its duplicates and empty pages, and is appended as the current page. NOTE: a page already in the
    // history only becomes current; the history keeps its one reference and gives back the caller's.
    void AddPage(MQZPage* page);
    // The top overlay page goes, else the current history page (an empty page replaces the last one).
    void ClosePage();
    // Back or forward one history page; back pops the top overlay, forward does nothing over overlays.
    void Step(bool forward);
    // The history page at the index becomes current, without its auto-refresh, and the overlays go; an index
    // outside is ignored.
    void ActivateIndex(int index);
    // The first history page that may serve the request again (same request, reusable, not an overlay, not
    // expired); -1 when none, and always for a request with parameters.
    int FindCachedIndex(const MPageRequest& request);
    // Over overlays, the current history page; otherwise the page after (forward) or before it, or null.
    MQZPage* GetNeighbour(bool forward);

    MQZPage* GetCurrentPage();
    int GetIndex();
    int GetCount();
    int GetOverlayCount();
    // The page when this history holds that very object, else null.
    MQZPage* FindPage(MQZPage* page);

    // "MPageManager index i", then one line a history page, then one an overlay page (bottom first), two
    // spaces deeper: "MQZPage", "overlay" for an overlay page, "empty" for an empty one, the quoted title and
    // "-> " the quoted address.
    CString Dump();

    // The page's request carries the internal-request flag.
    static bool IsOverlayPage(MQZPage* page);

private:
    // Under the lock: the current page closes its open popup control.
    void ClosePopup();
    // Under the lock: the history page at the current index becomes the current one.
    void ShowHistoryPage();
    void TellChrome();
    // The steps of AddPage for an ordinary page not in the history.
    void CutAfterCurrent();
    void KeepUnderLimit();
    void DropDuplicatesOf(MQZPage* page);
    int IndexOf(MQZPage* page);

    zentlib::MLock m_lock;
    int m_index = 0;
    MQZPage* m_current = nullptr;
    std::vector<zentlib::RefPtr<MQZPage>> m_history;
    std::deque<zentlib::RefPtr<MQZPage>> m_overlays;
};
