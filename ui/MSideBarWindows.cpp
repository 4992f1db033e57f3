/*
 * Creates the side bar, window zone and scroll view behind base interfaces, and looks up whether
 * the tab bar is active.
 */
#include "ui/MSideBarWindows.h"

#include "ui/IChromeSet.h"
#include "ui/MSidBarWin.h"
#include "ui/MViewScroll.h"
#include "ui/MWindowZone.h"

#include "base/ServiceSlot.h"

ISideBar* MSideBarWindows::CreateSideBar()
{
    return new MSidBarWin;
}

IDisplayZone* MSideBarWindows::CreateWindowZone(ISideBar* bar)
{
    // The downcast is unchecked, so bar must be an MSidBarWin, as CreateSideBar makes.
    return new MWindowZone(static_cast<MSidBarWin*>(bar));
}

IDisplayZone* MSideBarWindows::CreateViewScroll(int)
{
    // the page's scroll bar takes the window's view engine when it first paints
    return new MViewScroll(nullptr);
}

bool MSideBarWindows::IsTabBarActive()
{
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    MWindowView* tabBar = chrome ? chrome->GetTabBar() : nullptr;
    return tabBar && tabBar->IsActive();
}
