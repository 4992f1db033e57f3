/*
 * Makes the reference-counted bars, zones and scroll objects that a page places in its layout, and
 * asks for the tab bar's state afresh at each call.
 */
#include "ui/chrome/MSideBarWindows.h"

#include "ui/bar/MWindowZone.h"
#include "ui/chrome/MSidBarWin.h"
#include "ui/edit/MViewScroll.h"
#include "ui/window/IChromeSet.h"

#include "base/thread/ServiceSlot.h"

zentlib::RefPtr<ISideBar> MSideBarWindows::CreateSideBar()
{
    return zentlib::MakeRef<MSidBarWin>();
}

zentlib::RefPtr<IDisplayZone> MSideBarWindows::CreateWindowZone(ISideBar* bar)
{
    // The cast is not checked at run time, so a bar passed here must be one that CreateSideBar
    // made.
    return zentlib::MakeRef<MWindowZone>(static_cast<MSidBarWin*>(bar));
}

zentlib::RefPtr<IDisplayZone> MSideBarWindows::CreateViewScroll(int)
{
    // the page's scroll bar takes the window's view engine when it first paints
    return zentlib::MakeRef<MViewScroll>(nullptr);
}

bool MSideBarWindows::IsTabBarActive()
{
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    MWindowView* tabBar = chrome ? chrome->GetTabBar() : nullptr;
    return tabBar && tabBar->IsActive();
}
