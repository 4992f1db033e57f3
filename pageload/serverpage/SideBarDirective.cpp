#include "pageload/serverpage/PageDirectives.h"
#include "render/gfx/MUIBridge.h"

#include "base/thread/MLock.h"
#include "base/thread/RefPtr.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/ISideBarWindows.h"
#include "device/DeviceInfo.h"
#include "net/services/CDLinkList.h"
#include "net/services/MCDData.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/IDisplayZone.h"

namespace
{

constexpr const WCHAR* kSideBarItem = u"sl_side_bar";

// What the side-bar directive keeps between pages, for every window of the run. NOTE: pages of several
// windows are typeset at once on their loading threads, so the state has a lock; the lock is never held while
// the UI thread is asked for something.
class SideBarState
{
public:
    static SideBarState& Get()
    {
        static SideBarState state;
        return state;
    }

    // True only the first time in the run.
    bool TakeQuery()
    {
        MLockGuard guard(&m_lock);
        const bool first = !m_queryAsked;
        m_queryAsked = true;
        return first;
    }

    // The bar made from the item's version with the links and the value (the one kept while the version
    // stays the same), with a reference for the caller; null without a toolkit.
    zentlib::RefPtr<ISideBar> TakeBar(ISideBarWindows& windows, const CString& version,
                                      const CDLinkList& links, const CString& value)
    {
        MLockGuard guard(&m_lock);
        if (version != m_version)
        {
            m_version = version;
            DropBar();
        }
        if (!m_bar)
        {
            m_bar = windows.CreateSideBar();
            if (!m_bar)
                return nullptr;
            m_bar->SetPocketPC(IsPocketPC());
            m_bar->SetActive(false);
            m_bar->Fill(links, value);
        }
        return m_bar;
    }

    void Forget()
    {
        MLockGuard guard(&m_lock);
        DropBar();
        m_version.Empty();
        m_queryAsked = false;
    }

private:
    void DropBar() { m_bar.Reset(); }

    zentlib::MLock m_lock;
    zentlib::RefPtr<ISideBar> m_bar;
    CString m_version;
    bool m_queryAsked = false;
};

// The bar's zone (and, for a bar docked at the top or the bottom, a scroll bar of the page's own) added to
// the page.
void AddBarZones(MTypeSet& typesetter, ISideBarWindows& windows, ISideBar& bar)
{
    MQZPage* page = typesetter.GetPage();
    auto zone = windows.CreateWindowZone(&bar);
    if (windows.IsTabBarActive())
        bar.SetActive(false);
    if (bar.IsActive())
        page->SetHasSideBar(true);
    if (zone)
        typesetter.AddPageZone(std::move(zone));
    const int side = bar.GetDockSide();
    if (side != 0 && side != 3)
        return;
    page->SetSideBarScroll(true);
    if (auto scroll = windows.CreateViewScroll(0))
        typesetter.AddPageZone(std::move(scroll));
}

} // namespace

int ShowSiteBar(PageDirectiveRecord record, const CString& itemName, const CString& value)
{
    MTypeSet* typesetter = record.typesetter;
    MCDData* items = GetRunTimeContentItems();
    CDLinkList links;
    if (!typesetter || !items || !items->LoadLinkList(itemName, links))
    {
        // NOTE: posted, not sent: the page is typeset on a loading thread that the UI thread may wait for.
        if (SideBarState::Get().TakeQuery())
            MUIBridge::GetInstance().PostUrl(MCDData::kQueryCommand);
        return 0;
    }
    typesetter->SetPlainLinks(true);
    CString version;
    items->ReadItemVersion(itemName, version);
    if (ISideBarWindows* windows = ServiceSlot<ISideBarWindows>::Get())
        if (const auto bar = SideBarState::Get().TakeBar(*windows, version, links, value))
            AddBarZones(*typesetter, *windows, *bar);
    MQZPage* page = typesetter->GetPage();
    page->SetSiteBarName(itemName);
    page->SetCacheName(value);
    return 1;
}

int ShowSideBarLocalPage(PageDirectiveRecord record, const CString& text)
{
    return ShowSiteBar(record, kSideBarItem, u"ext:lp:" + text);
}

void ReleaseSideBarState()
{
    SideBarState::Get().Forget();
}
