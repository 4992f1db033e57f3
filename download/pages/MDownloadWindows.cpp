/*
 * Finds or creates the download window and puts local pages into it. Callers are given the
 * window's IUINotify, not the window, and pass it back to AddPage as the place for the page.
 */
#include "download/pages/MDownloadWindows.h"

#include "download/pages/MDownDetailPage.h"
#include "download/pages/MDownManPageEx.h"
#include "download/pages/MDownloadWin.h"
#include "download/pages/MNewDownPage.h"

#include "render/page/MQZPage.h"
#include "ui/window/IChromeSet.h"
#include "ui/window/MWinManager.h"

MDownloadWindows::MDownloadWindows(IDownLoadCenter* center) : m_center(center)
{
    ServiceSlot<IDownloadWindows>::Set(this);
}

MDownloadWindows::~MDownloadWindows()
{
    // The slot is cleared only if it still holds this object, so one that has taken its place
    // stays published.
    if (ServiceSlot<IDownloadWindows>::Get() == this)
        ServiceSlot<IDownloadWindows>::Set(nullptr);
}

IUINotify* MDownloadWindows::FindDownloadWindow()
{
    DisplayEngine* window = MWinManager::GetInstance().FindWindowByName(MDownloadWin::kName);
    return window ? window->GetNotify() : nullptr;
}

IUINotify* MDownloadWindows::CreateDownloadWindow()
{
    auto window = zentlib::MakeRef<MDownloadWin>();
    // Taken before the move below, which leaves window empty; the window manager then holds the
    // window.
    IUINotify* sink = window->GetNotify();
    MWinManager::GetInstance().AddWindow(std::move(window), false);
    return sink;
}

// Does nothing without a sink, so the null that FindDownloadWindow gives when there is no window
// may be passed in. The page is added first and drawn after.
void MDownloadWindows::AddPage(Page page, const CString& text, IUINotify* sink)
{
    if (!sink)
        return;
    std::unique_ptr<MLocalPage> made;
    switch (page)
    {
    case Page::kManager:
        made = std::make_unique<MDownManPageEx>(m_center);
        break;
    case Page::kNewDownload:
        made = std::make_unique<MNewDownPage>();
        break;
    case Page::kDetail:
        made = std::make_unique<MDownDetailPage>(m_center);
        break;
    }
    sink->AddPage(MLocalPage::CreatePage(std::move(made), text, sink));
    sink->Redraw(0, -1, 0);
}

void MDownloadWindows::RefreshBars()
{
    if (IChromeSet* chrome = ServiceSlot<IChromeSet>::Get())
        chrome->RefreshBars();
}
